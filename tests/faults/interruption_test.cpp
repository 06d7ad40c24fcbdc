// Runs over existing outputs that end before their time: killed by a signal
// at random points, stopped by a file size limit, or crashing just before an
// output is put in place. The older outputs must stay byte for byte, and
// only a crash may leave a temporary file, under a name a user recognises,
// which no later run takes for its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

// Two million point lines make one whole run last long enough that the random delays below, drawn
// within its measured time, can land in the middle of a run.
constexpr int kLines = 2'000'000;
// Each of the five signals is sent at this many random points, so the signal test makes ten
// interrupted runs.
constexpr int kPointsPerSignal = 2;
const std::string kOlderWaypoints = "older waypoints\r\n";
const std::string kOlderTracks = "older tracks\r\n";

class InterruptionTest : public testing::Test {
 protected:
  // Converts the source once, without interruption, into whole.wpt and whole.plt in the folder's
  // root, outside out, so those files never show up in Entries; their bytes are what a finished
  // run must write, and the time taken bounds the delays.
  static void SetUpTestSuite() {
    folder = new SharedFolder;
    folder->Write("points.txt", PointLines(kLines));
    const auto start = std::chrono::steady_clock::now();
    const ConverterResult whole = RunConverter(
        {folder->Path("points.txt"), folder->Path("whole.wpt"), folder->Path("whole.plt")});
    runTime = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;
    wholeWaypoints = new std::string(ReadFile(folder->Path("whole.wpt")));
    wholeTracks = new std::string(ReadFile(folder->Path("whole.plt")));
  }
  static void TearDownTestSuite() {
    delete folder;
    delete wholeWaypoints;
    delete wholeTracks;
  }

  // Gives each run a fresh out folder holding the older outputs; the signal test calls SetUp and
  // TearDown itself around each of its runs.
  void SetUp() override {
    std::filesystem::create_directory(folder->Path("out"));
    folder->Write("out/points.wpt", kOlderWaypoints);
    folder->Write("out/points.plt", kOlderTracks);
  }
  void TearDown() override { std::filesystem::remove_all(folder->Path("out")); }

  std::vector<std::string> Arguments() const {
    return {"--yes", folder->Path("points.txt"), folder->Path("out/points.wpt"),
            folder->Path("out/points.plt")};
  }

  // Both outputs new and whole (a signal may still end the process after
  // that), or both as they were; a finished run has replaced both.
  static void ExpectWholeOrOlder(const ConverterResult& run) {
    const std::string wpt = ReadFile(folder->Path("out/points.wpt"));
    const std::string plt = ReadFile(folder->Path("out/points.plt"));
    const bool whole = wpt == *wholeWaypoints && plt == *wholeTracks;
    const bool older = wpt == kOlderWaypoints && plt == kOlderTracks;
    // Only two outcomes pass: both outputs whole, whatever the exit status, or both older with a
    // failed run. One replaced and one not, or any cut file, fails, and the message names the
    // state of each.
    EXPECT_TRUE(whole || (older && run.exitStatus != 0)) << "waypoints "
                                                         << (wpt == kOlderWaypoints   ? "older"
                                                             : wpt == *wholeWaypoints ? "new"
                                                                                      : "cut")
                                                         << ", tracks "
                                                         << (plt == kOlderTracks   ? "older"
                                                             : plt == *wholeTracks ? "new"
                                                                                   : "cut");
  }

  // Sorted, so the listing compares equal to kOnlyTheOutputs whatever order the folder yields.
  static std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static SharedFolder* folder;
  static std::chrono::steady_clock::duration runTime;
  static std::string* wholeWaypoints;
  static std::string* wholeTracks;
};
SharedFolder* InterruptionTest::folder = nullptr;
std::chrono::steady_clock::duration InterruptionTest::runTime{};
std::string* InterruptionTest::wholeWaypoints = nullptr;
std::string* InterruptionTest::wholeTracks = nullptr;

const std::vector<std::string> kOnlyTheOutputs = {"points.plt", "points.wpt"};

TEST_F(InterruptionTest, SignalsAtRandomPointsLeaveTheOlderOutputs) {
  // A fresh seed each time; it is printed in the trace so a failing sequence of delays can be
  // repeated.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> when(0.0, 1.0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
    for (int point = 0; point < kPointsPerSignal; ++point) {
      SetUp();
      // For example, a measured run of 800 ms and a draw of 0.25 give a delay of 200000
      // microseconds.
      const auto delay =
          std::chrono::duration_cast<std::chrono::microseconds>(runTime * when(random));
      Child run(ConverterCommand(Arguments()));
      std::this_thread::sleep_for(delay);
      run.Signal(signal);
      const ConverterResult result = run.Wait();
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delay.count()) +
                   " us, seed " + std::to_string(seed));
      // Either the run finished before the signal came or the signal ended it; exiting with a
      // nonzero status of its own fails.
      EXPECT_TRUE(result.exitStatus == 0 || result.signal == signal) << result.err;
      ExpectWholeOrOlder(result);
      // After a signal no temporary file may remain beside the outputs.
      EXPECT_EQ(Entries(folder->Path("out")), kOnlyTheOutputs);
      TearDown();
    }
  }
}

TEST_F(InterruptionTest, AFileSizeLimitLeavesTheOlderOutputs) {
  // The limit is set in the shell, and exec hands it on to the converter; "sh" becomes $0, so the
  // converter's command arrives whole in "$@".
  std::vector<std::string> command = {"sh", "-c", "ulimit -f 2048 && exec \"$@\"", "sh"};
  for (std::string& part : ConverterCommand(Arguments())) command.push_back(std::move(part));
  const ConverterResult result = Child(command).Wait();
  // Hitting the limit must come back as a reported write error with status 3, not as death by a
  // signal.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_TRUE(result.err.ends_with(": I/O error 112 (нет места на устройстве)\n")) << result.err;
  ExpectWholeOrOlder(result);
  EXPECT_EQ(Entries(folder->Path("out")), kOnlyTheOutputs);
}

TEST_F(InterruptionTest, ACrashBeforeReplacingLeavesARecognisableTemporaryFile) {
  // The preloaded library, passed as $0, makes the run crash before it renames;
  // verify_asan_link_order=0 lets it load ahead of the AddressSanitizer runtime in sanitized
  // builds.
  std::vector<std::string> command = {
      "sh", "-c",
      "LD_PRELOAD=\"$0\" ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" exec \"$@\"",
      CRASH_BEFORE_RENAME};
  for (std::string& part : ConverterCommand(Arguments())) command.push_back(std::move(part));
  const ConverterResult crashed = Child(command).Wait();
  EXPECT_EQ(crashed.signal, SIGKILL);
  ExpectWholeOrOlder(crashed);
  const std::vector<std::string> left = TempFilesIn(folder->Path("out"));
  // One temporary per output, each named after the output it was meant to replace.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].starts_with("points.plt.")) << left[0];
  EXPECT_TRUE(left[1].starts_with("points.wpt.")) << left[1];

  // The next run finishes beside them and leaves them to the user.
  const ConverterResult next = RunConverter(Arguments());
  EXPECT_EQ(next.exitStatus, 0) << next.err;
  ExpectWholeOrOlder(next);
  // The same temporaries are still there: the later run neither reused nor removed them.
  EXPECT_EQ(TempFilesIn(folder->Path("out")), left);
}

}  // namespace
}  // namespace tavrinok::faults

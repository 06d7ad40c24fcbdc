// Two copies of the converter at once: while one writes its outputs, a
// second one converting into any file the first holds must be refused, and
// the first one's files come out exactly as from a run on its own. The first
// copy is stopped mid-write while the second runs, so the overlap does not
// depend on timing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

// Long enough that the first copy is still writing when it is stopped.
constexpr int kLines = 100'000;

enum class Target { kWaypoints, kTracks, kSource };

struct SecondCopyCase {
  const char* name;
  Target target;
};

class SecondCopyTest : public testing::TestWithParam<SecondCopyCase> {
 protected:
  static void SetUpTestSuite() {
    folder = new SharedFolder;
    table = new std::string(PointLines(kLines));
    const std::string source = folder->Write("alone.txt", *table);
    ASSERT_EQ(
        RunConverter({source, folder->Path("alone.wpt"), folder->Path("alone.plt")}).exitStatus, 0);
  }
  static void TearDownTestSuite() {
    delete folder;
    delete table;
  }

  // Until a temporary file beside `path` holds bytes.
  static bool WaitUntilWriting(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string name = std::filesystem::path(path).filename().string() + ".";
    for (;;) {
      for (const std::string& temp : TempFilesIn(folder->path())) {
        std::error_code missing;
        if (temp.starts_with(name) && std::filesystem::file_size(folder->Path(temp), missing) > 0)
          return true;
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  static SharedFolder* folder;
  static std::string* table;
};
SharedFolder* SecondCopyTest::folder = nullptr;
std::string* SecondCopyTest::table = nullptr;

TEST_P(SecondCopyTest, IsRefusedWhileTheFirstWrites) {
  const std::string name = GetParam().name;
  const std::string source = folder->Write(name + ".txt", *table);
  const std::string wpt = folder->Path(name + ".wpt");
  const std::string plt = folder->Path(name + ".plt");
  const std::string secondSource = folder->Write(name + "-second.txt", PointLines(2));
  const Target target = GetParam().target;
  const std::string taken = target == Target::kWaypoints ? wpt
                            : target == Target::kTracks  ? plt
                                                         : source;
  const std::string secondWpt =
      target == Target::kTracks ? folder->Path(name + "-second.wpt") : taken;
  const std::string secondPlt =
      target == Target::kTracks ? taken : folder->Path(name + "-second.plt");

  Child first(ConverterCommand({"--yes", source, wpt, plt}));
  // The first copy writes its replacement of the waypoint file beside it.
  ASSERT_TRUE(WaitUntilWriting(wpt)) << "the first copy never started writing";
  ASSERT_TRUE(first.Pause()) << "the first copy ended before it could be stopped";
  const ConverterResult second = RunConverter({"--yes", secondSource, secondWpt, secondPlt});
  first.Resume();
  const ConverterResult firstResult = first.Wait();

  // Refused at the creation (the warning) or, failing that, as a sharing
  // violation; never a second writer.
  EXPECT_EQ(second.exitStatus, 3);
  const std::string reason = "файл занят, закройте его в другой программе";
  if (second.err != taken + ": I/O error 32 (" + reason + ")\n") {
    EXPECT_EQ(second.err, CannotOpen(taken, reason));
  }
  EXPECT_FALSE(std::filesystem::exists(folder->Path(name + "-second.wpt")));
  EXPECT_FALSE(std::filesystem::exists(folder->Path(name + "-second.plt")));

  EXPECT_EQ(firstResult.exitStatus, 0) << firstResult.err;
  EXPECT_EQ(firstResult.out, kReady);
  EXPECT_TRUE(ReadFile(source) == *table) << "the source changed";
  EXPECT_TRUE(ReadFile(wpt) == ReadFile(folder->Path("alone.wpt"))) << "waypoints differ";
  EXPECT_TRUE(ReadFile(plt) == ReadFile(folder->Path("alone.plt"))) << "tracks differ";
}

INSTANTIATE_TEST_SUITE_P(Faults, SecondCopyTest,
                         testing::Values(SecondCopyCase{"IntoTheWaypointFile", Target::kWaypoints},
                                         SecondCopyCase{"IntoTheTrackFile", Target::kTracks},
                                         SecondCopyCase{"IntoTheSource", Target::kSource}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::faults

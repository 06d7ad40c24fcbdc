// What the user agreed to is what the run does: a file that another program
// puts at an output's path while the question about the other output waits
// on the terminal, or saves over an output while the run writes, is asked
// about in turn and never replaced unasked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

const std::string kOlderTracks = "older tracks\r\n";
const std::string kPlanted = "planted meanwhile\r\n";
const std::string kNotes = "the user's notes\r\n";

struct QuestionCase {
  const char* name;
  bool link;  // the planted file is a link to a file elsewhere, else a file
  const char* secondAnswer;
  int exitStatus;
  bool replaced;  // else every file as it was
};

const QuestionCase kCases[] = {
    {"AFileAndNo", false, "n", 2, false},
    {"AFileAndYes", false, "д", 0, true},
    {"ALinkAndNo", true, "n", 2, false},
    // Replacing would write through the link, outside the folder.
    {"ALinkAndYes", true, "д", 3, false},
};

class QuestionTest : public testing::TestWithParam<QuestionCase> {};

// True once the child has asked `count` questions; false after 20 s.
bool Asked(const Child& run, std::size_t count) {
  for (int wait = 0; wait < 1000; ++wait) {
    const std::string err = run.ErrorSoFar();
    std::size_t asked = 0;
    for (auto at = err.find("[y/N]"); at != std::string::npos; at = err.find("[y/N]", at + 1))
      ++asked;
    if (asked >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_P(QuestionTest, AFileThatAppearsWhileTheQuestionWaitsIsAskedAbout) {
  const QuestionCase& c = GetParam();
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", PointLines(3, "PT"));
  const std::string wpt = folder.Path("a.wpt");
  const std::string plt = folder.Write("a.plt", kOlderTracks);
  const std::string notes = folder.MakeFolder("elsewhere") + "/notes.txt";
  folder.Write("elsewhere/notes.txt", kNotes);

  Child run(ConverterCommand({source, wpt, plt}), Child::Input::kTerminal);
  ASSERT_TRUE(Asked(run, 1)) << run.ErrorSoFar();
  if (c.link)
    ASSERT_EQ(symlink(notes.c_str(), wpt.c_str()), 0);
  else
    folder.Write("a.wpt", kPlanted);
  run.Type("да\n");
  ASSERT_TRUE(Asked(run, 2)) << run.ErrorSoFar();
  run.Type(std::string(c.secondAnswer) + "\n");
  const ConverterResult result = run.Wait();

  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
  EXPECT_NE(result.err.find("Файл " + wpt + " уже существует! Продолжить? [y/N]"),
            std::string::npos)
      << result.err;
  if (c.replaced) {
    EXPECT_TRUE(ReadFile(wpt).starts_with("OziExplorer Waypoint File"));
    EXPECT_TRUE(ReadFile(plt).starts_with("OziExplorer Track Point File"));
  } else {
    EXPECT_EQ(ReadFile(plt), kOlderTracks);
    if (c.link)
      EXPECT_EQ(std::filesystem::read_symlink(wpt), notes);
    else
      EXPECT_EQ(ReadFile(wpt), kPlanted);
  }
  EXPECT_EQ(ReadFile(notes), kNotes);
  EXPECT_TRUE(TempFilesIn(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, QuestionTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The track file changes under the run, just before the commit (the commit
// probe does it): saved over by an editor (a new file renamed over it), or
// made private. The commit asks again about a file that is not the one
// asked about, and keeps the mode the file has at the commit.
struct ChangeCase {
  const char* name;
  const char* probe;  // the probe's setting, given the track file
  std::vector<std::string> answers;
  int exitStatus;
  const char* tracks;  // the track file's bytes afterwards, or null for new ones
};

const ChangeCase kChangeCases[] = {
    {"SavedOverAndTheAnswerIsNo",
     "TAVRINOK_PROBE_SAVE_OVER=",
     {"д", "n"},
     2,
     "saved meanwhile\r\n"},
    {"SavedOverAndTheAnswerIsYes", "TAVRINOK_PROBE_SAVE_OVER=", {"д", "д"}, 0, nullptr},
    {"MadePrivate", "TAVRINOK_PROBE_CHMOD=", {"д"}, 0, nullptr},
};

class ChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTest, TheCommitReplacesOnlyTheFileAskedAbout) {
  const ChangeCase& c = GetParam();
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", PointLines(3, "PT"));
  const std::string wpt = folder.Path("points.wpt");
  const std::string plt = folder.Write("points.plt", kOlderTracks, 0644);
  std::vector<std::string> command = {"env", std::string("LD_PRELOAD=") + COMMIT_PROBE,
                                      "ASAN_OPTIONS=verify_asan_link_order=0", c.probe + plt};
  for (std::string& part : ConverterCommand({source, wpt, plt})) command.push_back(part);
  Child run(command, Child::Input::kTerminal);
  for (std::size_t i = 0; i < c.answers.size(); ++i) {
    ASSERT_TRUE(Asked(run, i + 1)) << run.ErrorSoFar();
    run.Type(c.answers[i] + "\n");
  }
  const ConverterResult result = run.Wait();
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
  if (c.tracks) {
    EXPECT_EQ(ReadFile(plt), c.tracks);
    EXPECT_FALSE(std::filesystem::exists(wpt));
    EXPECT_TRUE(result.err.ends_with("Файл " + plt + " оставлен как был.\n")) << result.err;
  } else {
    EXPECT_TRUE(ReadFile(plt).starts_with("OziExplorer Track Point File"));
    EXPECT_TRUE(ReadFile(wpt).starts_with("OziExplorer Waypoint File"));
  }
  EXPECT_EQ(std::filesystem::status(plt).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(TempFilesIn(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ChangeTest, testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::faults

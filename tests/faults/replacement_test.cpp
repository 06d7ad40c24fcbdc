// How outputs are put in place: all of them or none, only with consent, on
// the disk before the run says it is done, keeping what the replaced files
// were, and never touching a file the run did not make.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

const std::string kTable = PointLines(3, "PT");
const std::string kOlderWaypoints = "older waypoints\r\n";
const std::string kOlderTracks = "older tracks\r\n";

// The converter with the commit probe preloaded and `settings` for it.
ConverterResult RunProbed(const std::vector<std::string>& settings,
                          const std::vector<std::string>& arguments, As as = As::kCaller) {
  std::vector<std::string> command = {"env", std::string("LD_PRELOAD=") + COMMIT_PROBE,
                                      "ASAN_OPTIONS=verify_asan_link_order=0"};
  command.insert(command.end(), settings.begin(), settings.end());
  for (std::string& part : ConverterCommand(arguments, as)) command.push_back(std::move(part));
  return Child(command).Wait();
}

struct CommitCase {
  const char* name;
  bool waypointsExist;
  bool tracksExist;
  std::vector<std::string> (*settings)(const SharedFolder&);
  const char* answer;
  int exitStatus;
  bool replaced;                                                 // else every file as it was
  const char* reason = "File access denied (нет прав доступа)";  // of a failed run
  As as = As::kCaller;
};

const CommitCase kCommitCases[] = {
    // The track file cannot be put in place once the waypoint file is: the
    // waypoint file goes back.
    {"SecondRenameFailsOverAnOlderFile", true, true,
     [](const SharedFolder&) { return std::vector<std::string>{"TAVRINOK_PROBE_FAIL=2"}; }, "--yes",
     3, false},
    {"SecondRenameFailsForANewFile", true, false,
     [](const SharedFolder&) { return std::vector<std::string>{"TAVRINOK_PROBE_FAIL=2"}; }, "--yes",
     3, false},
    // Another program creates the track file after the run has decided that
    // neither output replaces anything.
    {"AFileAppearsAndTheAnswerIsNo", false, false,
     [](const SharedFolder& f) {
       return std::vector<std::string>{"TAVRINOK_PROBE_APPEAR=" + f.Path("points.plt")};
     },
     "--no", 2, false},
    {"AFileAppearsAndTheAnswerIsYes", false, false,
     [](const SharedFolder& f) {
       return std::vector<std::string>{"TAVRINOK_PROBE_APPEAR=" + f.Path("points.plt")};
     },
     "--yes", 0, true},
    // The file that appeared has a second name, which replacing it would split.
    {"AFileWithTwoNamesAppearsAndTheAnswerIsYes", false, false,
     [](const SharedFolder& f) {
       return std::vector<std::string>{"TAVRINOK_PROBE_APPEAR=" + f.Path("points.plt"),
                                       "TAVRINOK_PROBE_SECOND_NAME=" + f.Path("second.plt")};
     },
     "--yes", 3, false,
     "I/O error 106 (у файла есть другие имена (жёсткие ссылки), замена разделила бы их)"},
    // The file that appeared may not be written by the user, which at the
    // start would have refused it.
    {"AReadOnlyFileAppearsAndTheAnswerIsYes", false, false,
     [](const SharedFolder& f) {
       return std::vector<std::string>{"TAVRINOK_PROBE_APPEAR=" + f.Path("points.plt"),
                                       "TAVRINOK_PROBE_READ_ONLY=1"};
     },
     "--yes", 3, false, "File access denied (нет прав доступа)", As::kUnprivileged},
};

class CommitTest : public testing::TestWithParam<CommitCase> {};

TEST_P(CommitTest, PutsEveryOutputInPlaceOrNone) {
  const CommitCase& c = GetParam();
  if (c.as == As::kUnprivileged && !CanRunUnprivileged())
    GTEST_SKIP() << "cannot run the converter as an unprivileged user (setpriv as root)";
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  const std::string wpt = folder.Path("points.wpt");
  const std::string plt = folder.Path("points.plt");
  if (c.waypointsExist) folder.Write("points.wpt", kOlderWaypoints);
  if (c.tracksExist) folder.Write("points.plt", kOlderTracks);
  const ConverterResult run = RunProbed(c.settings(folder), {c.answer, source, wpt, plt}, c.as);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
  // What stood at each path before the commit: nothing, an older file, or
  // the file that appeared.
  const auto expectAsBefore = [&](const std::string& path, bool existed, const std::string& older) {
    if (existed)
      EXPECT_EQ(ReadFile(path), older) << path;
    else
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
  };
  const bool appeared = !c.tracksExist && !c.waypointsExist;
  if (c.replaced) {
    EXPECT_NE(ReadFile(wpt).find("OziExplorer Waypoint File"), std::string::npos);
    EXPECT_NE(ReadFile(plt).find("OziExplorer Track Point File"), std::string::npos);
    // Replacing the file that appeared keeps it as private as it was.
    if (appeared) {
      EXPECT_EQ(std::filesystem::status(plt).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
  } else {
    expectAsBefore(wpt, c.waypointsExist, kOlderWaypoints);
    expectAsBefore(plt, c.tracksExist || appeared, appeared ? "made meanwhile\r\n" : kOlderTracks);
  }
  if (c.exitStatus == 3) {
    EXPECT_EQ(run.err, plt + ": " + c.reason + "\n");
  }
  if (c.exitStatus == 2) {
    EXPECT_EQ(run.err, "Файл " + plt + " оставлен как был.\n");
  }
  EXPECT_TRUE(TempFilesIn(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, CommitTest, testing::ValuesIn(kCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both new files reach the disk before either takes an old one's place, the
// folder after the renames, and only then is the run done.
TEST(DurableReplacementTest, SyncsTheFilesThenRenamesThenSyncsTheFolder) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  const std::string wpt = folder.Write("points.wpt", kOlderWaypoints);
  const std::string plt = folder.Write("points.plt", kOlderTracks);
  const std::string log = folder.Path("probe.log");
  const ConverterResult run = RunProbed({"TAVRINOK_PROBE_LOG=" + log}, {"--yes", source, wpt, plt});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, kReady);
  std::vector<std::string> steps;
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);) {
    // The random part of a temporary name differs from run to run.
    const std::string suffix = ".tavrinok-tmp";
    for (auto at = line.find(suffix); at != std::string::npos; at = line.find(suffix))
      line.replace(at - 9, 9 + suffix.size(), ".TMP");
    steps.push_back(line);
  }
  const std::string at = folder.path() + "/";
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "fsync " + at + "points.wpt.TMP",
                       "fsync " + at + "points.plt.TMP",
                       "rename " + at + "points.wpt.TMP " + wpt,
                       "rename " + at + "points.plt.TMP " + plt,
                       "fsync " + folder.path(),
                       // The old files' removal too.
                       "fsync " + folder.path(),
                   }));
}

// The track file cannot be put in place, and then the waypoint file cannot
// be put back: the run says which file is new and where its old one lies,
// and fails.
TEST(UndoTest, AnOutputThatCannotBePutBackIsNamedWithItsOldFile) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  const std::string wpt = folder.Write("points.wpt", kOlderWaypoints);
  const std::string plt = folder.Write("points.plt", kOlderTracks);
  const ConverterResult run = RunProbed({"TAVRINOK_PROBE_FAIL=2,3"}, {"--yes", source, wpt, plt});
  EXPECT_EQ(run.exitStatus, 3);
  const std::vector<std::string> left = TempFilesIn(folder.path());
  ASSERT_EQ(left.size(), 1u) << run.err;
  const std::string old = folder.Path(left.front());
  EXPECT_EQ(ReadFile(old), kOlderWaypoints);
  EXPECT_EQ(run.err, plt + ": File access denied (нет прав доступа)\n" + wpt +
                         ": новый; прежний сохранён как " + old + "\n");
  EXPECT_TRUE(ReadFile(wpt).starts_with("OziExplorer Waypoint File"));
  EXPECT_EQ(ReadFile(plt), kOlderTracks);
}

// A user's own files that look like temporary files are neither taken over
// nor removed, whatever their kind.
TEST(TemporaryNamesTest, FilesTheRunDidNotMakeStay) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  folder.Write("points.wpt.tavrinok-tmp", "notes\n", 0444);
  folder.Write("points.wpt.abcdefgh.tavrinok-tmp", "more notes\n", 0644);
  mkfifo(folder.Path("points.plt.tavrinok-tmp").c_str(), 0644);
  const auto before = Snapshot(folder.path());
  const ConverterResult run =
      RunConverter({"--no", source, folder.Path("points.wpt"), folder.Path("points.plt")});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  auto after = Snapshot(folder.path());
  EXPECT_EQ(after.erase("points.wpt") + after.erase("points.plt"), 2u);
  EXPECT_EQ(after, before);
}

// Names up to the folder's limit are written, new or over an older file:
// the temporary name is shortened to fit.
TEST(TemporaryNamesTest, ATargetOf255BytesIsWritable) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  const std::string wpt = folder.Path(std::string(251, 'w') + ".wpt");
  const std::string plt = folder.Write(std::string(251, 'p') + ".plt", kOlderTracks);
  // Cyrillic names are cut at a character boundary.
  std::string cyrillic;
  while (cyrillic.size() < 250) cyrillic += "т";
  const std::string longer = folder.Write(cyrillic + ".wpt", kOlderWaypoints);
  for (const std::string& waypoints : {wpt, longer}) {
    const ConverterResult run = RunConverter({"--yes", source, waypoints, plt});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(ReadFile(waypoints).find("OziExplorer Waypoint File"), std::string::npos);
  }
  EXPECT_NE(ReadFile(plt), kOlderTracks);
  EXPECT_TRUE(TempFilesIn(folder.path()).empty());
}

// A target whose path is just short of the system's limit: the temporary
// file beside it is named relative to the folder, so its longer path is no
// obstacle.
TEST(TemporaryNamesTest, ATargetNearThePathLimitIsWritable) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  std::string deep = folder.path();
  const std::string step(200, 'd');
  while (deep.size() + step.size() + 1 + 40 < PATH_MAX - 1) deep += "/" + step;
  std::filesystem::create_directories(deep);
  std::string name(PATH_MAX - 2 - deep.size() - 1 - 4, 'w');
  const std::string wpt = deep + "/" + name + ".wpt";
  const std::string plt = deep + "/" + name + ".plt";
  ASSERT_EQ(wpt.size(), static_cast<std::size_t>(PATH_MAX - 2));
  const ConverterResult run = RunConverter({"--yes", source, wpt, plt});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(ReadFile(wpt).starts_with("OziExplorer Waypoint File"));
}

// Mode, owner, group and every extended attribute of a file.
std::map<std::string, std::string> Metadata(const std::string& path) {
  struct stat info;
  stat(path.c_str(), &info);
  std::map<std::string, std::string> kept = {
      {"mode", std::to_string(info.st_mode & 07777)},
      {"owner", std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid)},
      {"links", std::to_string(info.st_nlink)}};
  char names[4096];
  const ssize_t size = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t length = getxattr(path.c_str(), names + at, value, sizeof value);
    kept[names + at] = std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  }
  return kept;
}

struct KeepCase {
  const char* name;
  std::vector<std::string> (*prepare)(const std::string& path);  // a command, or none
  bool needsRoot;
};

const KeepCase kKeepCases[] = {
    {"Mode",
     [](const std::string& p) {
       return std::vector<std::string>{"chmod", "0604", p};
     },
     false},
    // A group that may only read, and another user who may write: the mask
    // must not become the group's bits.
    {"AccessControlList",
     [](const std::string& p) {
       return std::vector<std::string>{"sh", "-c",
                                       "chmod 0640 \"$0\" && setfacl -m u:nobody:rw \"$0\"", p};
     },
     false},
    {"UserAttribute",
     [](const std::string& p) {
       return std::vector<std::string>{"setfattr", "-n", "user.note", "-v", "keep", p};
     },
     false},
    {"OwnerAndGroup",
     [](const std::string& p) {
       return std::vector<std::string>{"chown", "4242:4343", p};
     },
     true},
};

class KeepTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepTest, TheReplacementIsWhatTheOldFileWas) {
  if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give files away";
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", kTable);
  const std::string wpt = folder.Write("points.wpt", kOlderWaypoints);
  if (Child(GetParam().prepare(wpt)).Wait().exitStatus != 0)
    GTEST_SKIP() << "this file system cannot hold " << GetParam().name;
  const auto before = Metadata(wpt);
  const ConverterResult run = RunConverter({"--yes", source, wpt, folder.Path("points.plt")});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(ReadFile(wpt), kOlderWaypoints);
  EXPECT_EQ(Metadata(wpt), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, KeepTest, testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A system error the program has no reason of its own for is reported in
// the system's words, never as one of the program's reasons.
TEST(SystemErrorTest, AFifoWhoseReaderQuitIsABrokenPipe) {
  const SharedFolder folder;
  const std::string source = folder.Write("points.txt", PointLines(20000, "T"));
  const std::string fifo = folder.Path("out.plt");
  mkfifo(fifo.c_str(), 0644);
  // The reader takes a few bytes and goes.
  Child reader({"sh", "-c", "head -c 100 < \"$0\" > /dev/null", fifo});
  ConverterResult run;
  for (int attempt = 0; attempt < 200; ++attempt) {
    run = RunConverter({"--yes", source, folder.Path("out.wpt"), fifo});
    // No reader yet: refused at once.
    if (run.err.find("этот канал никто не читает") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, fifo + ": I/O error 32 (" + strerror(EPIPE) + ")\n");
}

}  // namespace
}  // namespace tavrinok::faults

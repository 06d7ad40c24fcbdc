// A settings file that cannot be read at start or written at the end: the
// file error reaches the caller with its report text, and a file that could
// not be replaced keeps its content.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "conversion/files/file_layer.h"
#include "fault_support.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "ui/logic/main_window_logic.h"

namespace tavrinok::faults {
namespace {

const std::string kOlder = "Tavrinok initialisation file\r\n\r\nIN = /old/points.txt\r\n";

struct SettingsCase {
  const char* name;
  As as;
  std::function<std::string(const SharedFolder&)> prepare;  // gives the settings path
  bool save;                                                // else load
  int code;
};

// Another program holding the file open for writing, as this program does.
class WriterElsewhere {
 public:
  explicit WriterElsewhere(const std::string& path) : fd_(open(path.c_str(), O_WRONLY)) {
    flock(fd_, LOCK_EX);
  }
  ~WriterElsewhere() { close(fd_); }
  WriterElsewhere(const WriterElsewhere&) = delete;
  WriterElsewhere& operator=(const WriterElsewhere&) = delete;

 private:
  int fd_;
};

const SettingsCase kCases[] = {
    {"LoadWithoutReadPermission", As::kUnprivileged,
     [](const SharedFolder& f) { return f.Write("tavrinok.ini", kOlder, 0200); }, false,
     file_code::kAccessDenied},
    {"LoadWhileAnotherWrites", As::kCaller,
     [](const SharedFolder& f) { return f.Write("tavrinok.ini", kOlder); }, false,
     file_code::kSharingViolation},
    {"SaveIntoReadOnlyFolder", As::kUnprivileged,
     [](const SharedFolder& f) { return f.MakeFolder("locked", 0555) + "/tavrinok.ini"; }, true,
     file_code::kAccessDenied},
    {"SaveOverReadOnlyFile", As::kUnprivileged,
     [](const SharedFolder& f) { return f.Write("tavrinok.ini", kOlder, 0444); }, true,
     file_code::kAccessDenied},
    {"SaveWhileAnotherWrites", As::kCaller,
     [](const SharedFolder& f) { return f.Write("tavrinok.ini", kOlder); }, true,
     file_code::kSharingViolation},
    // None of these may block or read without end.
    {"LoadFromAFifo", As::kCaller,
     [](const SharedFolder& f) {
       mkfifo(f.Path("tavrinok.ini").c_str(), 0644);
       return f.Path("tavrinok.ini");
     },
     false, file_code::kNotAFile},
    {"LoadFromADevice", As::kCaller, [](const SharedFolder&) { return std::string("/dev/zero"); },
     false, file_code::kNotAFile},
    {"SaveOntoADevice", As::kCaller, [](const SharedFolder&) { return std::string("/dev/full"); },
     true, file_code::kNotAFile},
    {"SaveThroughADanglingLink", As::kCaller,
     [](const SharedFolder& f) {
       symlink("nowhere/tavrinok.ini", f.Path("tavrinok.ini").c_str());
       return f.Path("tavrinok.ini");
     },
     true, file_code::kInvalidName},
    // Saved through, the link would replace a file elsewhere with the paths.
    {"SaveThroughALinkToAFile", As::kCaller,
     [](const SharedFolder& f) {
       f.Write("elsewhere.txt", "someone's file\r\n");
       symlink("elsewhere.txt", f.Path("tavrinok.ini").c_str());
       return f.Path("tavrinok.ini");
     },
     true, file_code::kInvalidName},
    {"LoadFromAHugeFile", As::kCaller,
     [](const SharedFolder& f) {
       return f.Write("tavrinok.ini", std::string(kLargestSettings + 1, 'x'));
     },
     false, file_code::kTooLarge},
};

class SettingsFaultTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFaultTest, ReportsTheFileErrorAndKeepsTheFile) {
  const SettingsCase& c = GetParam();
  const SharedFolder folder;
  const std::string path = c.prepare(folder);
  const auto before = Snapshot(folder.path());
  const bool otherWriter = c.code == file_code::kSharingViolation;
  std::optional<WriterElsewhere> writer;
  if (otherWriter) writer.emplace(path);

  // In a child, so that it can give up root; the exit status carries the
  // code, 0 for no error at all, 255 for anything else thrown.
  const std::string expectedText = FileErrorText(c.code);
  const int code = InChild(c.as, [&] {
    try {
      if (c.save)
        SaveSettings(path, {"/new/points.txt", "/new/points.wpt", "/new/points.plt"});
      else
        LoadSettings(path);
      return 0;
    } catch (const FileError& error) {
      return error.what() == expectedText ? error.code() % 256 : 254;
    } catch (...) {
      return 255;
    }
  });

  EXPECT_EQ(code, c.code % 256);
  EXPECT_EQ(Snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaultTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Root with the user's HOME (sudo -E): what the window creates under that
// home is the user's, so that the user's own runs can still save there.
TEST(RootInAUsersHomeTest, TheSettingsAndTheirFoldersAreTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const SharedFolder folder;
  const std::string home = folder.MakeFolder("home", 0755);
  chown(home.c_str(), kNobody, kNobody);
  const std::string ini = home + "/.config/tavrinok/tavrinok.ini";
  CreateIniFolder(ini);
  SaveSettings(ini, {"/new/points.txt", "/new/points.wpt", "/new/points.plt"});
  for (const std::string& made : {home + "/.config", home + "/.config/tavrinok", ini}) {
    struct stat info;
    ASSERT_EQ(lstat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_uid, kNobody) << made;
    EXPECT_EQ(info.st_gid, kNobody) << made;
  }
  const int saved = InChild(As::kUnprivileged, [&] {
    try {
      SaveSettings(ini, {"/later/points.txt", "", ""});
      return 0;
    } catch (...) {
      return 1;
    }
  });
  EXPECT_EQ(saved, 0);
}

// The window's report names the settings file and says why, in words: a
// user's configuration folder that cannot take the program's folder, or the
// program's folder that cannot take the file.
struct ReportCase {
  const char* name;
  std::function<void(const SharedFolder&)> prepare;
  bool save;             // else load
  const char* expected;  // %1 the settings file, %2 its folder
};

class EmptyView final : public ui::MainWindowView {
 public:
  std::string PathIn(ui::PathBox) override { return {}; }
  void ShowPath(ui::PathBox, const std::string&) override {}
  void ShowLoadedPath(ui::PathBox, const std::string&) override {}
  std::optional<std::string> ChooseFile(ui::PathBox, const std::string&) override { return {}; }
  void MoveTo(int, int) override {}
};

std::string Filled(std::string text, const std::string& ini, const std::string& folder) {
  for (const auto& [mark, value] : {std::pair{"%1", ini}, std::pair{"%2", folder}})
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.replace(at, 2, value);
  return text;
}

const ReportCase kReportCases[] = {
    {"ConfigFolderReadOnly", [](const SharedFolder& f) { f.MakeFolder("config", 0555); }, true,
     "File access denied.\nФайл настроек %1 не записан: папка %2 не создаётся (нет прав "
     "доступа)."},
    {"SettingsFolderReadOnly",
     [](const SharedFolder& f) {
       f.MakeFolder("config");
       f.MakeFolder("config/tavrinok", 0555);
     },
     true, "File access denied.\nФайл настроек %1 не записан: нет прав доступа."},
    {"SettingsFileUnreadable",
     [](const SharedFolder& f) {
       f.MakeFolder("config");
       f.MakeFolder("config/tavrinok");
       f.Write("config/tavrinok/tavrinok.ini", kOlder, 0200);
     },
     false, "File access denied.\nФайл настроек %1 не прочитан: нет прав доступа."},
};

class SettingsReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(SettingsReportTest, NamesTheFileAndTheReason) {
  const ReportCase& c = GetParam();
  if (!CanRunUnprivileged()) GTEST_SKIP() << "cannot run as an unprivileged user here";
  const SharedFolder folder;
  c.prepare(folder);
  static std::string ini;
  ini = folder.Path("config/tavrinok/tavrinok.ini");
  const std::string expected = Filled(c.expected, ini, folder.Path("config/tavrinok"));
  // 0 for the expected report, 1 for another (printed), 2 for none.
  const int result = InChild(As::kUnprivileged, [&] {
    EmptyView view;
    ui::MainWindowLogic logic(view, "/unused/tavrinok", [](const std::string&) { return ini; });
    try {
      if (c.save) {
        logic.IniFileName = ini;
        logic.FormDestroy();
      } else {
        logic.FormCreate();
      }
      return 2;
    } catch (const std::exception& error) {
      if (error.what() == expected) return 0;
      std::fprintf(stderr, "report: %s\n", error.what());
      return 1;
    }
  });
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsReportTest, testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::faults

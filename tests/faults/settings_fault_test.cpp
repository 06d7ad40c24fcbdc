// A settings file that cannot be read at start or written at the end: the
// file error reaches the caller with its report text, and a file that could
// not be replaced keeps its content.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "conversion/file_layer.h"
#include "fault_support.h"
#include "settings/settings_file.h"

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

}  // namespace
}  // namespace tavrinok::faults

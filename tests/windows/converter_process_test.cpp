// The sharing rule between processes on Windows: while this test holds a
// file open the way another copy of the program or a map viewer would,
// tavrinok-convert.exe
// converting from or into it is refused or let through, and a refused run
// changes nothing. Also a table on standard input through a pipe, and file
// names outside the ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/files/wide_path_win32.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

constexpr DWORD kTimeLimitMs = 30'000;
const std::string kTable = "WPT1\t53\t12.123\t50\t25.123\t100\tLake\tPT\r\n";

// The refusal as a redirected standard error carries it: in the console's
// output code page, 866 under a Russian Wine, with the reason in brackets.
std::string Refusal(const std::string& path, const std::string& reason) {
  bool lost = false;
  return ToCodePage("Файл " + path + " открыть не удалось! (" + reason + ")\n", 866, lost);
}
const std::string kInUse = "файл занят, закройте его в другой программе";
const std::string kNotFound = "файл не найден";
const std::string kSameFile = "это исходный файл или другой файл результата";

struct Outcome {
  DWORD status = 0;
  std::string err;
};

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the converter with standard input from `input` (NUL when empty) and
// standard error captured.
Outcome RunConverter(const TempFolder& folder, const std::vector<std::string>& arguments,
                     const std::string& input = {}) {
  std::string command = std::string("\"") + CONVERTER_PATH + "\"";
  for (const std::string& a : arguments) command += " \"" + a + "\"";
  std::wstring wideCommand = Widen(command);
  const std::string errPath = folder.Path("stderr.txt");
  const HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE out = Inheritable(folder.Path("stdout.txt"), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE feed = INVALID_HANDLE_VALUE;
  if (input.empty()) {
    in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  } else {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    CreatePipe(&in, &feed, &inherit, 0);
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  Outcome outcome{~DWORD{0}, {}};
  if (CreateProcessW(nullptr, wideCommand.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    if (feed != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(feed, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
      CloseHandle(feed);
      feed = INVALID_HANDLE_VALUE;
    }
    if (WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0)
      TerminateProcess(process.hProcess, ~DWORD{0});
    GetExitCodeProcess(process.hProcess, &outcome.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  for (HANDLE h : {in, feed, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  outcome.err = ReadFile(errPath);
  return outcome;
}

enum class Held { kSource, kWaypoints, kTracks };
// Another copy reading or writing; a map viewer reading without delete
// sharing, which would keep the file from being replaced; Excel, which keeps
// a table it saved open for writing; a program that shares nothing.
enum class By { kReader, kWriter, kViewer, kExcel, kSharingNothing };

struct SharingCase {
  const char* name;
  Held held;
  By by;
  DWORD status;  // the converter's exit status
};

class SharingTest : public testing::TestWithParam<SharingCase> {};

TEST_P(SharingTest, FollowsTheRuleBetweenProcesses) {
  const SharingCase& c = GetParam();
  TempFolder folder;
  const std::string source = folder.Write("in.txt", kTable);
  const std::string waypoints = folder.Write("out.wpt", "old waypoints");
  const bool oldTracks = c.held == Held::kTracks;
  const std::string tracks =
      oldTracks ? folder.Write("out.plt", "old tracks") : folder.Path("out.plt");
  const std::string held = c.held == Held::kSource      ? source
                           : c.held == Held::kWaypoints ? waypoints
                                                        : tracks;
  std::unique_ptr<OutputFile> writer;
  std::unique_ptr<InputFile> reader;
  HANDLE other = INVALID_HANDLE_VALUE;
  if (c.by == By::kWriter)
    writer = std::make_unique<OutputFile>(held);
  else if (c.by == By::kReader)
    reader = std::make_unique<InputFile>(held);
  else if (c.by == By::kViewer)
    other = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  else
    other = CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE,
                        c.by == By::kExcel ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);

  const Outcome outcome = RunConverter(folder, {"--yes", source, waypoints, tracks});
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  if (c.status != 0) {
    EXPECT_EQ(outcome.err, Refusal(held, kInUse));
    EXPECT_EQ(ReadFile(waypoints), "old waypoints");
    if (oldTracks)
      EXPECT_EQ(ReadFile(tracks), "old tracks");
    else
      EXPECT_FALSE(std::filesystem::exists(tracks));
  }
  EXPECT_EQ(ReadFile(source), kTable);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SharingTest,
    testing::Values(SharingCase{"ASourceBeingWritten", Held::kSource, By::kWriter, 0},
                    SharingCase{"ASourceBeingRead", Held::kSource, By::kReader, 0},
                    SharingCase{"ASourceOpenInExcel", Held::kSource, By::kExcel, 0},
                    SharingCase{"ASourceSharingNothing", Held::kSource, By::kSharingNothing, 3},
                    SharingCase{"AnOutputBeingRead", Held::kWaypoints, By::kReader, 3},
                    SharingCase{"AnOutputBeingWritten", Held::kWaypoints, By::kWriter, 3},
                    SharingCase{"ATrackFileInAViewer", Held::kTracks, By::kViewer, 3}),
    [](const testing::TestParamInfo<SharingCase>& info) { return info.param.name; });

// Names that differ only in case are one file: an output spelled like the
// source in capitals, or two outputs spelled alike, is refused before
// anything is written.
TEST(FoldedNameTest, NamesThatDifferOnlyInCaseAreRefused) {
  struct Case {
    const char* waypoints;
    const char* tracks;
    const char* warned;
  };
  for (const Case& c :
       {Case{"POINTS.TXT", "p.plt", "POINTS.TXT"}, Case{"x.wpt", "X.WPT", "X.WPT"}}) {
    TempFolder folder;
    const std::string source = folder.Write("points.txt", kTable);
    const Outcome outcome =
        RunConverter(folder, {"--yes", source, folder.Path(c.waypoints), folder.Path(c.tracks)});
    EXPECT_EQ(outcome.status, 3u) << c.warned;
    EXPECT_EQ(outcome.err, Refusal(folder.Path(c.warned), kSameFile));
    EXPECT_EQ(ReadFile(source), kTable);
    EXPECT_FALSE(FileExists(folder.Path("x.wpt")));
    EXPECT_FALSE(FileExists(folder.Path("p.plt")));
  }
}

TEST(StandardInputTest, ATablePipedInConvertsLikeAFile) {
  TempFolder folder;
  const Outcome outcome =
      RunConverter(folder, {"-", folder.Path("in.wpt"), folder.Path("in.plt")}, kTable);
  EXPECT_EQ(outcome.status, 0u) << outcome.err;
  EXPECT_EQ(ReadFile(folder.Path("in.plt")),
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
            "Reserved 3\r\n0,2,255,ACTIVE LOG,0,0,2,8421376\r\n1\r\n"
            "53.202050,50.418717,0,328,,,\r\n");
}

// Kazakh letters are in no Russian code page: the wide command line and the
// W calls carry them whole; redirected, the error line is all in the
// console's code page, the letter it lacks a "?".
TEST(FileNameTest, ANameOutsideTheAnsiCodePageConverts) {
  TempFolder folder;
  const std::string source = folder.Path("қала.txt");
  OutputFile table(source);
  table.Write(kTable);
  table.Finish();
  table.Commit();
  const Outcome done =
      RunConverter(folder, {source, folder.Path("қала.wpt"), folder.Path("қала.plt")});
  EXPECT_EQ(done.status, 0u) << done.err;
  EXPECT_TRUE(FileExists(folder.Path("қала.wpt")));
  EXPECT_TRUE(FileExists(folder.Path("қала.plt")));

  const std::string missing = folder.Path("жоқ.txt");
  const Outcome refused =
      RunConverter(folder, {missing, folder.Path("a.wpt"), folder.Path("a.plt")});
  EXPECT_EQ(refused.status, 3u);
  EXPECT_EQ(refused.err, Refusal(folder.Path("жо?.txt"), kNotFound));
}

}  // namespace
}  // namespace tavrinok

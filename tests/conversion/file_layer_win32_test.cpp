// The sharing rule, the refusals and the replacement as CreateFileA's share
// modes, the system's error codes and file attributes give them on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>

#include "conversion/files/file_layer.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::FileErrorCodeOf;
using testing_support::ReadFile;
using testing_support::TempFolder;

// Another program's opening of `path`; the system's error code, or 0.
DWORD OpenFails(const std::string& path, DWORD access, DWORD share) {
  const HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(handle);
  return 0;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The names in `folder` that end like temporary files.
std::vector<std::string> TempFiles(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
    if (entry.path().filename().string().ends_with(kTempSuffix))
      names.push_back(entry.path().filename().string());
  return names;
}

void Write(OutputFile& out, const std::string& bytes) {
  out.Write(bytes);
  out.Finish();
}

const auto kYes = [](const std::string&) { return true; };

// Others may read and write a source being read, as Excel keeps a table it
// saved open for writing, but not replace it.
TEST(Win32FileLayerTest, ASourceMayBeReadAndWrittenButNotReplaced) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  InputFile in(path);
  EXPECT_EQ(OpenFails(path, GENERIC_READ, kShareAll), 0u);
  EXPECT_EQ(OpenFails(path, GENERIC_WRITE, kShareAll), 0u);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile out(path); }), 32);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile second(path); }), 0) << "readers share";
}

TEST(Win32FileLayerTest, AnOutputMayBeReadButNotWritten) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  OutputFile out(path);
  EXPECT_EQ(OpenFails(path, GENERIC_READ, kShareAll), 0u);
  EXPECT_EQ(OpenFails(path, GENERIC_WRITE, kShareAll), 32u);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile in(path); }), 0) << "read as the old file it is";
  const auto temps = TempFiles(folder);
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(OpenFails(folder.Path(temps.front()), GENERIC_WRITE, kShareAll), 32u);
  Write(out, "new");
  out.Commit();
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(Win32FileLayerTest, ARenameOverAnOpenSourceIsRefused) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  const std::string other = folder.Write("other.txt", "xyz");
  InputFile in(path);
  EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
  in.Close();
  EXPECT_EQ(ReadFile(path), "abc");
}

// What a replacement would change is refused, the file left as it was.
struct RefusalCase {
  const char* name;
  // Given the output's path; a handle held meanwhile, or none.
  std::function<HANDLE(const std::string&)> prepare;
  int code;
};

class Win32RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(Win32RefusalTest, LeavesTheFileAsItWas) {
  TempFolder folder;
  const std::string path = folder.Write("out.plt", "old");
  const HANDLE held = GetParam().prepare(path);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile out(path); }), GetParam().code);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_TRUE(TempFiles(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32RefusalTest,
                         testing::Values(
                             // Also where the system would let it be written (Wine run as root).
                             RefusalCase{"ReadOnly",
                                         [](const std::string& path) {
                                           SetFileAttributesA(path.c_str(),
                                                              FILE_ATTRIBUTE_READONLY);
                                           return INVALID_HANDLE_VALUE;
                                         },
                                         file_code::kAccessDenied},
                             RefusalCase{"SecondHardLink",
                                         [](const std::string& path) {
                                           CreateHardLinkA((path + ".bak").c_str(), path.c_str(),
                                                           nullptr);
                                           return INVALID_HANDLE_VALUE;
                                         },
                                         file_code::kOtherNames},
                             // Open without delete sharing, as a map viewer can hold it: it could
                             // not be replaced at the end.
                             RefusalCase{"HeldWithoutDeleteSharing",
                                         [](const std::string& path) {
                                           return CreateFileA(path.c_str(), GENERIC_READ,
                                                              FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                              nullptr, OPEN_EXISTING,
                                                              FILE_ATTRIBUTE_NORMAL, nullptr);
                                         },
                                         file_code::kSharingViolation}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Win32FileLayerTest, AReplacementKeepsTheAttributes) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), kept));
  OutputFile out(path);
  Write(out, "new");
  out.Commit();
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, kept);
}

// A file named like the program's temporary files is the user's, whatever
// it holds: neither a run that succeeds nor one that is dropped removes it.
TEST(Win32FileLayerTest, FilesNamedLikeTemporaryOnesAreKept) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  const std::string plain = folder.Write("out.wpt.tavrinok-tmp", "notes");
  const std::string random = folder.Write("out.wpt.k3x9q2mz.tavrinok-tmp", "notes");
  SetFileAttributesA(random.c_str(), FILE_ATTRIBUTE_READONLY);
  {
    OutputFile dropped(path);
    dropped.Write("dropped");
  }
  OutputFile out(path);
  Write(out, "new");
  out.Commit();
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadFile(plain), "notes");
  EXPECT_EQ(ReadFile(random), "notes");
  SetFileAttributesA(random.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The track file cannot be replaced once the waypoint file has been: the
// waypoint file is put back, and the user has both old files.
TEST(Win32FileLayerTest, AFailedSecondReplacementPutsTheFirstBack) {
  TempFolder folder;
  const std::string waypoints = folder.Write("out.wpt", "old waypoints");
  const std::string tracks = folder.Write("out.plt", "old tracks");
  OutputFile first(waypoints);
  OutputFile second(tracks);
  Write(first, "new waypoints");
  Write(second, "new tracks");
  // A viewer that opens the track file after the run did.
  const HANDLE viewer =
      CreateFileA(tracks.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  try {
    std::vector<std::string> oldFilesLeft;
    CommitOutputs({&first, &second}, kYes, oldFilesLeft);
    ADD_FAILURE() << "the track file was replaced while open without delete sharing";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), file_code::kSharingViolation);
    EXPECT_EQ(error.path(), tracks);
  }
  CloseHandle(viewer);
  first.Abandon();
  second.Abandon();
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), "old tracks");
  EXPECT_EQ(TempFiles(folder), std::vector<std::string>{});
}

// A track file that another program created while the run wrote is asked
// about; on no it stays and the waypoint file is put back, on yes both are
// replaced. (An old file cannot be saved over meanwhile: the run holds it.)
TEST(Win32FileLayerTest, AFileThatAppearedIsReplacedOnlyOnYes) {
  for (const bool yes : {false, true}) {
    TempFolder folder;
    const std::string waypoints = folder.Write("out.wpt", "old waypoints");
    const std::string tracks = folder.Path("out.plt");
    OutputFile first(waypoints);
    OutputFile second(tracks);
    Write(first, "new waypoints");
    Write(second, "new tracks");
    folder.Write("out.plt", "theirs");
    std::vector<std::string> asked;
    std::vector<std::string> oldFilesLeft;
    const bool done = CommitOutputs(
        {&first, &second},
        [&](const std::string& path) {
          asked.push_back(path);
          return yes;
        },
        oldFilesLeft);
    EXPECT_EQ(done, yes);
    EXPECT_EQ(asked, std::vector<std::string>{tracks});
    EXPECT_EQ(ReadFile(waypoints), yes ? "new waypoints" : "old waypoints");
    EXPECT_EQ(ReadFile(tracks), yes ? "new tracks" : "theirs");
    EXPECT_EQ(TempFiles(folder), std::vector<std::string>{});
  }
}

// Paths of 248 to 259 characters fit Windows' limit, their temporary files
// beside them do not; longer ones go through the \\?\ form as well.
TEST(Win32FileLayerTest, LongPathsAreWrittenAndReplaced) {
  for (const std::size_t length : {248u, 259u, 300u}) {
    TempFolder folder;
    const std::string base = folder.Path("");
    std::string sub = folder.Path(std::string(100, 'd'));
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    const std::string path = sub + "\\" + std::string(length - sub.size() - 5, 'n') + ".wpt";
    ASSERT_EQ(path.size(), length);
    for (const char* bytes : {"first", "second"}) {
      OutputFile out(path);
      Write(out, bytes);
      out.Commit();
      EXPECT_EQ(ReadFile(path), bytes) << length;
    }
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sub))
      entries += !entry.is_directory();
    EXPECT_EQ(entries, 1u) << "temporary or old files left beside a path of " << length;
  }
}

// A pipe as the source could not be read twice; it is refused at once.
TEST(Win32FileLayerTest, RefusesAPipeAsASourceWithoutBlocking) {
  const std::string name = "\\\\.\\pipe\\tavrinok-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE server =
      CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile in(name); }), 5);
  CloseHandle(server);
}

TEST(Win32FileLayerTest, PathsTakeEitherSlashAndAnyCase) {
  TempFolder folder;
  std::string backslashed = folder.Path("New.WPT");
  std::string slashed = folder.Path("new.wpt");
  for (char& c : slashed)
    if (c == '\\') c = '/';
  EXPECT_EQ(IdentifyPath(backslashed), IdentifyPath(slashed));
  folder.Write("new.wpt", "");
  EXPECT_EQ(IdentifyPath(backslashed), IdentifyPath(slashed));
}

// Names NTFS matches case-blind are one file, Cyrillic ones too, whether
// the file exists yet or not.
TEST(Win32FileLayerTest, NamesThatDifferInCaseAreOneFile) {
  TempFolder folder;
  for (const auto& [one, other] :
       {std::pair<std::string, std::string>{"x.wpt", "X.WPT"}, {"точки.wpt", "ТОЧКИ.WPT"}}) {
    EXPECT_TRUE(NameOneFile(folder.Path(one), folder.Path(other))) << other << ", none there";
    folder.Write(one, "");
    EXPECT_TRUE(NameOneFile(folder.Path(one), folder.Path(other)))
        << other << ", " << one << " there";
  }
  folder.Write("points.txt", "");
  EXPECT_TRUE(NameOneFile(folder.Path("points.txt"), folder.Path("POINTS.TXT")));
  EXPECT_FALSE(NameOneFile(folder.Path("points.txt"), folder.Path("points.wpt")));
}

}  // namespace
}  // namespace tavrinok

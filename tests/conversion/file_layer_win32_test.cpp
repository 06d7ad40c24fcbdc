// The sharing rule and the refusals as CreateFileA's share modes and the
// system's error codes give them on Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "conversion/file_layer.h"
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

TEST(Win32FileLayerTest, ASourceMayBeReadButNotWritten) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  InputFile in(path);
  EXPECT_EQ(OpenFails(path, GENERIC_READ, kShareAll), 0u);
  EXPECT_EQ(OpenFails(path, GENERIC_WRITE, kShareAll), 32u);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile out(path); }), 32);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile second(path); }), 0) << "readers share";
}

TEST(Win32FileLayerTest, AnOutputMayBeReadButNotWrittenNorTakenAsASource) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  OutputFile out(path);
  EXPECT_EQ(OpenFails(path, GENERIC_READ, kShareAll), 0u);
  EXPECT_EQ(OpenFails(path, GENERIC_WRITE, kShareAll), 32u);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile in(path); }), 32);
  EXPECT_EQ(OpenFails(path + ".tavrinok-tmp", GENERIC_WRITE, kShareAll), 32u);
  out.Write("new");
  out.Finish();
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

TEST(Win32FileLayerTest, AReadOnlyFileIsNotReplaced) {
  TempFolder folder;
  const std::string path = folder.Write("out.plt", "old");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  if (OpenFails(path, GENERIC_WRITE, kShareAll) == 0) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "read-only files are writable here (Wine run as root)";
  }
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile out(path); }), 5);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_FALSE(std::filesystem::exists(path + ".tavrinok-tmp"));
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

}  // namespace
}  // namespace tavrinok

// What the file layer does with what only POSIX systems have: errno, FIFOs,
// symbolic links, permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "conversion/files/file_layer.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::FileErrorCodeOf;
using testing_support::ReadFile;
using testing_support::TempFolder;

// FileCodeFromErrno turns a POSIX errno into the program's own numeric file codes. Several errno
// values share one code: EMFILE and ENFILE both give 4, EACCES and EPERM both give 5. Any errno
// without a code of its own becomes file_code::kSystemError.
TEST(FileErrorTest, SystemErrorsMapOntoTheProgramsCodes) {
  TempFolder folder;
  const std::string existingFolder = folder.Path("x");
  const std::string missingFolder = folder.Path("nowhere/x");
  // Numbers the program has no code for stay apart from its codes, even
  // where they are equal (EPIPE and the sharing violation are both 32).
  const std::pair<int, int> cases[] = {
      {ENOTDIR, 3},
      {ENAMETOOLONG, 206},
      {ELOOP, 3},
      {EINVAL, 3},
      {EMFILE, 4},
      {ENFILE, 4},
      {EACCES, 5},
      {EPERM, 5},
      {EROFS, 19},
      {EISDIR, 105},
      {ENOSPC, 112},
      {EDQUOT, 112},
      {EIO, 1117},
      {EXDEV, file_code::kSystemError},
      {EPIPE, file_code::kSystemError},
      {ECONNRESET, file_code::kSystemError},
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(FileCodeFromErrno(error, existingFolder), code);
  // ENOENT depends on the path as well as the number: a missing file in an existing folder gives
  // 2, while a path whose folder is missing gives 3.
  EXPECT_EQ(FileCodeFromErrno(ENOENT, existingFolder), 2);
  EXPECT_EQ(FileCodeFromErrno(ENOENT, missingFolder), 3);
  // ErrnoError keeps the raw errno in systemError() while code() stays kSystemError, and the
  // message quotes that errno.
  const FileError pipe = ErrnoError(EPIPE, existingFolder, "out.plt");
  EXPECT_EQ(pipe.code(), file_code::kSystemError);
  EXPECT_EQ(pipe.systemError(), EPIPE);
  EXPECT_STREQ(pipe.what(), "I/O error 32");
  // A FileError built from a program code carries systemError 0, so the sharing violation's 32 is
  // never read as EPIPE.
  EXPECT_EQ(FileError(file_code::kSharingViolation).systemError(), 0);
}

// Files the layer must refuse at once: none of them may block or be read.
TEST(FileLayerTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempFolder folder;
  const std::string fifo = folder.Path("fifo");
  // A FIFO with no writer would block an ordinary open or read, which is why it serves to test
  // refusal.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = folder.Path("dangling.wpt");
  ASSERT_EQ(symlink("nowhere/t.wpt", dangling.c_str()), 0);
  const std::string loop = folder.Path("loop.wpt");
  ASSERT_EQ(symlink("loop.wpt", loop.c_str()), 0);
  // As input, a FIFO and an endless device both give kNotAFile; as output, the FIFO gives
  // kNoReader instead of waiting for a reader.
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f(fifo); }), file_code::kNotAFile);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f("/dev/zero"); }), file_code::kNotAFile);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(fifo); }), file_code::kNoReader);
  // Both links lead to paths that cannot be opened, so each gives 3, the code for an invalid name
  // or folder.
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(dangling); }), 3);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(loop); }), 3);
  // The failed open leaves the dangling link itself in place.
  EXPECT_EQ(std::filesystem::read_symlink(dangling), "nowhere/t.wpt");
  // FileExists counts a device as existing.
  EXPECT_TRUE(FileExists("/dev/null"));
}

// Commit puts new content in place of the old file, yet the 0640 mode set on the old file must
// survive into the replacement.
TEST(FileLayerTest, TheReplacementKeepsThePermissions) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  chmod(path.c_str(), 0640);
  OutputFile out(path);
  out.Write("new");
  out.Finish();
  out.Commit();
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
}

// Output through a symbolic link writes the file the link points to, and the link stays a link. A
// dangling link whose target folder exists gets its target created.
TEST(FileLayerTest, ReplacesWhatALinkPointsTo) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("data"));
  const std::string target = folder.Write("data/real.wpt", "old");
  const std::string link = folder.Path("link.wpt");
  ASSERT_EQ(symlink("data/real.wpt", link.c_str()), 0);
  const std::string dangling = folder.Path("new.wpt");
  ASSERT_EQ(symlink("data/created.wpt", dangling.c_str()), 0);
  for (const std::string& path : {link, dangling}) {
    OutputFile out(path);
    out.Write("new");
    out.Finish();
    out.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(ReadFile(folder.Path("data/created.wpt")), "new");
}

// Rewind restarts the file already open and does not open the path again by name, so content
// renamed over the path is not seen.
TEST(FileLayerTest, RewindReadsTheOpenFileNotOneRenamedOverIt) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  InputFile in(path);
  char bytes[8];
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 3u);
  // Replaced the way editors save: the open file stays the one read.
  folder.Write("other.txt", "xyz");
  std::filesystem::rename(folder.Path("other.txt"), path);
  in.Rewind();
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 3u);
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

}  // namespace
}  // namespace tavrinok

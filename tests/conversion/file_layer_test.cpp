#include "conversion/file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

TEST(FileErrorTest, TextsFollowTheCode) {
  EXPECT_STREQ(FileError(2).what(), "File not found");
  EXPECT_STREQ(FileError(3).what(), "Invalid filename");
  EXPECT_STREQ(FileError(4).what(), "Too many open files");
  EXPECT_STREQ(FileError(5).what(), "File access denied");
  EXPECT_STREQ(FileError(32).what(), "I/O error 32");
}

TEST(FileErrorTest, SystemErrorsMapOntoTheProgramsCodes) {
  TempFolder folder;
  const std::string existingFolder = folder.Path("x");
  const std::string missingFolder = folder.Path("nowhere/x");
  const std::pair<int, int> cases[] = {
      {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},  {EINVAL, 3},    {EMFILE, 4},
      {ENFILE, 4},   {EACCES, 5},       {EPERM, 5},  {EROFS, 5},     {EISDIR, 5},
      {ENOSPC, 112}, {EDQUOT, 112},     {EIO, 1117}, {EXDEV, EXDEV},
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(FileCodeFromErrno(error, existingFolder), code);
  EXPECT_EQ(FileCodeFromErrno(ENOENT, existingFolder), 2);
  EXPECT_EQ(FileCodeFromErrno(ENOENT, missingFolder), 3);
}

TEST(FileLayerTest, OpeningFailuresCarryTheirCodes) {
  TempFolder folder;
  const auto codeOf = [](auto open) {
    try {
      open();
    } catch (const FileError& error) {
      return error.code();
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { InputFile f(folder.Path("missing.txt")); }), 2);
  EXPECT_EQ(codeOf([&] { InputFile f(folder.Path("")); }), 5);
  EXPECT_EQ(codeOf([&] { OutputFile f(folder.Path("a/b.wpt")); }), 3);
  EXPECT_EQ(codeOf([&] { OutputFile f(folder.Path("")); }), 5);
}

// Files the layer must refuse at once: none of them may block or be read.
TEST(FileLayerTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempFolder folder;
  const std::string fifo = folder.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = folder.Path("dangling.wpt");
  ASSERT_EQ(symlink("nowhere/t.wpt", dangling.c_str()), 0);
  const std::string loop = folder.Path("loop.wpt");
  ASSERT_EQ(symlink("loop.wpt", loop.c_str()), 0);
  const auto codeOf = [](auto open) {
    try {
      open();
    } catch (const FileError& error) {
      return error.code();
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { InputFile f(fifo); }), 5);
  EXPECT_EQ(codeOf([&] { InputFile f("/dev/zero"); }), 5);
  EXPECT_EQ(codeOf([&] { OutputFile f(fifo); }), ENXIO) << "a FIFO nobody reads";
  EXPECT_EQ(codeOf([&] { OutputFile f(dangling); }), 3);
  EXPECT_EQ(codeOf([&] { OutputFile f(loop); }), 3);
  EXPECT_EQ(std::filesystem::read_symlink(dangling), "nowhere/t.wpt");
}

TEST(FileLayerTest, ReplacesTheFileOnlyOnCommit) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  chmod(path.c_str(), 0640);
  const std::string temp = path + ".tavrinok-tmp";
  {
    OutputFile out(path);
    out.Write("new");
    out.Finish();
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(ReadFile(temp), "new");
    out.Commit();
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
  {
    OutputFile out(path);
    out.Write("dropped");
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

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

TEST(FileLayerTest, TakesOverATemporaryFileLeftByACrashButNotOneInUse) {
  TempFolder folder;
  const std::string path = folder.Path("out.plt");
  folder.Write("out.plt.tavrinok-tmp", "left by a crash");
  OutputFile first(path);
  try {
    OutputFile second(path);
    ADD_FAILURE() << "two writers of one file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), file_code::kSharingViolation);
  }
  first.Write("new");
  first.Finish();
  first.Commit();
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(FileLayerTest, WritesCharacterDevicesDirectly) {
  OutputFile out("/dev/null");
  out.Write("anything");
  out.Finish();
  out.Commit();
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(FileLayerTest, RewindReadsTheSameOpenFileAgain) {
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

TEST(FileLayerTest, ExistsMeansAnythingButAFolder) {
  TempFolder folder;
  EXPECT_FALSE(FileExists(folder.Path("")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(folder.Path("none")));
  EXPECT_TRUE(FileExists(folder.Write("f", "")));
  EXPECT_TRUE(FileExists("/dev/null"));
}

}  // namespace
}  // namespace tavrinok

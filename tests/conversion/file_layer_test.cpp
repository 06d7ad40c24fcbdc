#include "conversion/file_layer.h"

#include <gtest/gtest.h>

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

TEST(FileLayerTest, OpeningForWritingLeavesContentUntilTruncated) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  {
    OutputFile out(path);
    EXPECT_EQ(ReadFile(path), "old");
    out.Truncate();
    out.Write("new");
    out.Close();
  }
  EXPECT_EQ(ReadFile(path), "new");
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

#include "conversion/file_layer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::FileErrorCodeOf;
using testing_support::ReadFile;
using testing_support::TempFolder;

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

TEST(FileErrorTest, TextsFollowTheCode) {
  EXPECT_STREQ(FileError(2).what(), "File not found");
  EXPECT_STREQ(FileError(3).what(), "Invalid filename");
  EXPECT_STREQ(FileError(4).what(), "Too many open files");
  EXPECT_STREQ(FileError(5).what(), "File access denied");
  EXPECT_STREQ(FileError(32).what(), "I/O error 32");
}

TEST(FileLayerTest, OpeningFailuresCarryTheirCodes) {
  TempFolder folder;
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f(folder.Path("missing.txt")); }), 2);
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f(folder.Path("")); }), 5);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(folder.Path("a/b.wpt")); }), 3);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(folder.Path("")); }), 5);
}

TEST(FileLayerTest, ReplacesTheFileOnlyOnCommit) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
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
  {
    OutputFile out(path);
    out.Write("dropped");
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(std::filesystem::exists(temp));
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
  OutputFile out(kNullDevice);
  out.Write("anything");
  out.Finish();
  out.Commit();
  EXPECT_EQ(FileErrorCodeOf([] { InputFile in(kNullDevice); }), 5) << "a device is no table";
}

TEST(FileLayerTest, RewindReadsTheSameOpenFileAgain) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  InputFile in(path);
  char bytes[8];
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 3u);
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 0u);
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
}

TEST(FileLayerTest, IdentifiesOneFileUnderDifferentSpellings) {
  TempFolder folder;
  const std::string existing = folder.Write("a.txt", "");
  const auto identity = IdentifyPath(existing);
  ASSERT_TRUE(identity);
  EXPECT_EQ(IdentifyPath(folder.Path("./a.txt")), identity);
  EXPECT_EQ(IdentifyPath(folder.Path("new.wpt")), IdentifyPath(folder.Path("./new.wpt")));
  EXPECT_NE(IdentifyPath(folder.Path("new.wpt")), IdentifyPath(folder.Path("new.plt")));
  EXPECT_NE(IdentifyPath(folder.Path("new.wpt")), identity);
  EXPECT_FALSE(IdentifyPath(""));
}

}  // namespace
}  // namespace tavrinok

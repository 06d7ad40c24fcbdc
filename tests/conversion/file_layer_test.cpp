/*
 * Tests the file layer's behaviour on every platform. FileError texts follow the numeric code, and
 * opening failures carry codes 2, 3 or the platform's code for something that is not a file.
 * OutputFile writes into a temporary file beside the target, and only the sequence Write, Finish,
 * Commit puts that file in place of the target. An OutputFile destroyed without Commit leaves the
 * target as it was and removes its temporary file. Further tests cover refusal of a second writer,
 * direct writes to the null device, Rewind, FileExists and IdentifyPath.
 */
#include "conversion/files/file_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::FileErrorCodeOf;
using testing_support::ReadFile;
using testing_support::TempFolder;

#ifdef _WIN32
// On Windows, opening a device or folder as a table is expected to fail with kAccessDenied instead
// of kNotAFile.
constexpr const char* kNullDevice = "NUL";
constexpr int kNotAFile = file_code::kAccessDenied;
#else
constexpr const char* kNullDevice = "/dev/null";
constexpr int kNotAFile = file_code::kNotAFile;
#endif

// The names in `folder` that end like temporary files.
std::vector<std::string> TempFiles(const std::string& folder) {
  std::vector<std::string> names;
  // Only the folder's top level is scanned, and only names ending in kTempSuffix count.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(kTempSuffix))
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(FileErrorTest, TextsFollowTheCode) {
  EXPECT_STREQ(FileError(2).what(), "File not found");
  EXPECT_STREQ(FileError(3).what(), "Invalid filename");
  EXPECT_STREQ(FileError(4).what(), "Too many open files");
  EXPECT_STREQ(FileError(5).what(), "File access denied");
  // Codes 2 to 5 have fixed texts, while any other code is shown as "I/O error" followed by its
  // number.
  EXPECT_STREQ(FileError(32).what(), "I/O error 32");
}

TEST(FileLayerTest, OpeningFailuresCarryTheirCodes) {
  TempFolder folder;
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f(folder.Path("missing.txt")); }), 2);
  // Path("") names the folder itself, so opening it as a file fails as not a file rather than as
  // missing.
  EXPECT_EQ(FileErrorCodeOf([&] { InputFile f(folder.Path("")); }), kNotAFile);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(folder.Path("a/b.wpt")); }), 3);
  EXPECT_EQ(FileErrorCodeOf([&] { OutputFile f(folder.Path("")); }), kNotAFile);
}

TEST(FileLayerTest, ReplacesTheFileOnlyOnCommit) {
  TempFolder folder;
  const std::string path = folder.Write("out.wpt", "old");
  {
    OutputFile out(path);
    out.Write("new");
    out.Finish();
    // Before Commit the target still holds the old text, and the new text sits in exactly one
    // temporary file in the same folder.
    EXPECT_EQ(ReadFile(path), "old");
    const auto temps = TempFiles(folder.Path(""));
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(ReadFile(folder.Path(temps.front())), "new");
    out.Commit();
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_TRUE(TempFiles(folder.Path("")).empty());
  {
    OutputFile out(path);
    out.Write("dropped");
  }
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_TRUE(TempFiles(folder.Path("")).empty());
}

TEST(FileLayerTest, RefusesASecondWriterOfOneFile) {
  TempFolder folder;
  // The second writer is refused whether or not the file exists yet, and the first writer can
  // still commit afterwards.
  for (const bool existing : {false, true}) {
    const std::string path = folder.Path(existing ? "old.plt" : "new.plt");
    if (existing) folder.Write("old.plt", "old");
    OutputFile first(path);
    EXPECT_EQ(FileErrorCodeOf([&] { OutputFile second(path); }), file_code::kSharingViolation);
    first.Write("new");
    first.Finish();
    first.Commit();
    EXPECT_EQ(ReadFile(path), "new");
  }
}

TEST(FileLayerTest, WritesCharacterDevicesDirectly) {
  // The null device accepts the usual Write, Finish, Commit sequence without error.
  OutputFile out(kNullDevice);
  out.Write("anything");
  out.Finish();
  out.Commit();
  EXPECT_EQ(FileErrorCodeOf([] { InputFile in(kNullDevice); }), kNotAFile)
      << "a device is no table";
}

TEST(FileLayerTest, RewindReadsTheSameOpenFileAgain) {
  TempFolder folder;
  const std::string path = folder.Write("in.txt", "abc");
  InputFile in(path);
  char bytes[8];
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 3u);
  // A read at the end returns 0, and Rewind makes the next read start again at the first byte.
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 0u);
  in.Rewind();
  ASSERT_EQ(in.Read(bytes, sizeof bytes), 3u);
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST(FileLayerTest, ExistsMeansAnythingButAFolder) {
  TempFolder folder;
  // A folder does not count as an existing file, and neither does an empty path.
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
  // Spellings of one path give equal identities even for files not yet created, different names
  // give different identities, and an empty path gives none.
  EXPECT_EQ(IdentifyPath(folder.Path("./a.txt")), identity);
  EXPECT_EQ(IdentifyPath(folder.Path("new.wpt")), IdentifyPath(folder.Path("./new.wpt")));
  EXPECT_NE(IdentifyPath(folder.Path("new.wpt")), IdentifyPath(folder.Path("new.plt")));
  EXPECT_NE(IdentifyPath(folder.Path("new.wpt")), identity);
  EXPECT_FALSE(IdentifyPath(""));
}

}  // namespace
}  // namespace tavrinok

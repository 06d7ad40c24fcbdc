/*
 * Checks how the settings file is named, read and written. IniFileName swaps the executable's
 * extension for .ini. LoadSettings fills the optional fields of LoadedSettings from KEY = value
 * lines. SaveSettings rewrites the whole file as a header and three path lines. Failures raise
 * FileError with a code and a message, and each fixture case works in a per-process folder removed
 * afterwards.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  std::string executable;
  std::string ini;
};

class IniFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(IniFileNameTest, ReplacesTheExtensionOfTheFileNameOnly) {
  EXPECT_EQ(IniFileName(GetParam().executable), GetParam().ini);
}

// Only the last dot of the file name counts: "/opt/a.b.c" keeps "a.b", and a dot in a folder name,
// as in "/my.apps", is never touched.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileNameTest,
                         testing::Values(NameCase{"/usr/bin/tavrinok", "/usr/bin/tavrinok.ini"},
                                         NameCase{"/opt/Tavrinok.exe", "/opt/Tavrinok.ini"},
                                         NameCase{"/opt/a.b.c", "/opt/a.b.ini"},
                                         NameCase{"/my.apps/tavrinok", "/my.apps/tavrinok.ini"},
                                         NameCase{"tavrinok", "tavrinok.ini"}));

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel test processes apart. TearDown removes the
    // folder, so cases within one process start empty.
    folder_ = fs::temp_directory_path() / ("tavrinok-settings-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    path_ = (folder_ / "tavrinok.ini").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Binary mode writes the bytes as given, with no line-end translation.
  void WriteFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
  std::string path_;
};

struct LoadCase {
  const char* name;
  std::string content;
  LoadedSettings expected;
};

// On failure, gtest prints the case name instead of the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadSettingsTest : public SettingsFileTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, ReadsTheKnownKeys) {
  WriteFile(GetParam().content);
  const LoadedSettings loaded = LoadSettings(path_);
  const LoadedSettings& expected = GetParam().expected;
  EXPECT_EQ(loaded.source, expected.source);
  EXPECT_EQ(loaded.waypoints, expected.waypoints);
  EXPECT_EQ(loaded.tracks, expected.tracks);
  EXPECT_EQ(loaded.left, expected.left);
  EXPECT_EQ(loaded.top, expected.top);
}

// "$10" reads as hex 16. Keys ignore case, and spaces and tabs around keys and values are trimmed.
// Only the first "=" splits, so "y=z" stays whole, and an empty path value is kept as "". A lone
// CR or LF ends a line, a later key overrides an earlier one, and Ctrl-Z ends the file. Lines
// without a key or "=", unknown keys, and a non-integer or empty LEFT or TOP are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsTest,
    testing::Values(
        LoadCase{"HeaderOnly", "Tavrinok initialisation file\r\n\r\n", {}},
        LoadCase{"AllKeys",
                 "Tavrinok initialisation file\r\n\r\nIN = /a b/t.txt\r\nOUTPOINTS = /o.wpt\r\n"
                 "OUTTRACKS = /o.plt\r\nLEFT = 12\r\nTOP = $10\r\n",
                 {"/a b/t.txt", "/o.wpt", "/o.plt", 12, 16}},
        LoadCase{"KeysAnyCaseWithBlanks",
                 " in\t= x \r\n\toutPoints=y=z\r\nOuttracks =\r\n",
                 {"x", "y=z", "", std::nullopt, std::nullopt}},
        LoadCase{"LastValueWins", "IN=first\rIN=second\r", {"second", {}, {}, {}, {}}},
        LoadCase{"IgnoredLines", "IN\r\n=x\r\nINPUT=y\r\nLEFT=1.5\r\nTOP=\r\n", {}},
        LoadCase{"BareLineFeedsEndLines",
                 "Tavrinok initialisation file\nIN = x\n",
                 {"x", {}, {}, {}, {}}},
        LoadCase{"CtrlZEndsTheFile", "IN=x\r\n\x1AOUTPOINTS=y\r\n", {"x", {}, {}, {}, {}}}),
    [](const auto& info) { return info.param.name; });

// A missing file raises nothing and leaves every field empty.
TEST_F(SettingsFileTest, MissingFileLoadsNothing) {
  const LoadedSettings loaded = LoadSettings(path_);
  EXPECT_FALSE(loaded.source || loaded.waypoints || loaded.tracks || loaded.left || loaded.top);
}

// The old file is replaced whole, so LEFT and OTHER vanish. An empty track path is still written
// as "OUTTRACKS = ", and inner spaces stay.
TEST_F(SettingsFileTest, SaveWritesTheFiveLinesAndDropsEverythingElse) {
  WriteFile("Tavrinok initialisation file\r\n\r\nLEFT = 5\r\nOTHER = 1\r\nIN = old\r\n");
  SaveSettings(path_, {"/data/my points.txt", "/data/my points.wpt", ""});
  EXPECT_EQ(ReadFile(),
            "Tavrinok initialisation file\r\n\r\nIN = /data/my points.txt\r\n"
            "OUTPOINTS = /data/my points.wpt\r\nOUTTRACKS = \r\n");
}

// Load trims outer blanks, so " /lead" and "/trail\t" come back trimmed, while inner spaces and
// non-ASCII bytes survive.
TEST_F(SettingsFileTest, SavedPathsLoadAgainExceptOuterBlanks) {
  SaveSettings(path_, {"/путь/с пробелом.txt", " /lead", "/trail\t"});
  const LoadedSettings loaded = LoadSettings(path_);
  EXPECT_EQ(loaded.source, "/путь/с пробелом.txt");
  EXPECT_EQ(loaded.waypoints, "/lead");
  EXPECT_EQ(loaded.tracks, "/trail");
  EXPECT_FALSE(loaded.left || loaded.top);
}

TEST_F(SettingsFileTest, FileHeldForWritingCannotBeLoaded) {
  WriteFile("IN = x\r\n");
  // The open OutputFile holds the file for writing while the load runs.
  OutputFile writer(path_);
  try {
    LoadSettings(path_);
    FAIL() << "loaded a file held for writing";
  } catch (const FileError& error) {
    // The error carries the sharing-violation code and the message "I/O error 32".
    EXPECT_EQ(error.code(), file_code::kSharingViolation);
    EXPECT_STREQ(error.what(), "I/O error 32");
  }
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldContent) {
  WriteFile("IN = old\r\n");
  {
    // The open reader makes the save fail. It closes at the end of this scope, before the content
    // is checked.
    InputFile reader(path_);
    EXPECT_THROW(SaveSettings(path_, {"new", "new", "new"}), FileError);
  }
  EXPECT_EQ(ReadFile(), "IN = old\r\n");
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderFails) {
  try {
    // Saving into a folder that does not exist fails with the message "Invalid filename" rather
    // than creating the folder.
    SaveSettings((folder_ / "missing" / "tavrinok.ini").string(), {});
    FAIL() << "saved into a missing folder";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "Invalid filename");
  }
}

}  // namespace
}  // namespace tavrinok

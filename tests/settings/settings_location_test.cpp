/*
 * Tests where the settings file goes, in two layers. A table of cases drives ChooseIniFileName,
 * the pure choice between the name beside the executable and one under the user's config folders.
 * A fixture then runs LocateIniFile, InstalledIn and CreateIniFolder against a scratch folder. The
 * cases show the order of preference: beside the executable when its folder is usable and the
 * program is not installed, then an absolute config home, then the home folder's .config, and
 * beside the executable again when neither folder is given. The fixture points XDG_CONFIG_HOME
 * into its own folder, so the real lookup never reaches the user's own settings.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace tavrinok {
namespace {

namespace fs = std::filesystem;

// One row of the choice table: the program's state, the config-home and home values handed to
// ChooseIniFileName, and the path it must return.
struct LocationCase {
  const char* name;
  bool installed;
  bool besideUsable;
  const char* configHome;
  const char* home;
  const char* expected;
};

// GoogleTest prints a parameter through PrintTo in its failure messages, so a failing case shows
// only its name rather than the raw bytes of the struct.
void PrintTo(const LocationCase& c, std::ostream* out) {
  *out << c.name;
}

// Parameterised over LocationCase, so each row of the table below runs as a test of its own.
class ChooseIniFileNameTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ChooseIniFileNameTest, BesideTheExecutableElseTheUsersConfigFolder) {
  const LocationCase& c = GetParam();
  // The beside-the-executable name is fixed for every case, so only the flags and folders decide
  // which of the three kinds of result comes back.
  EXPECT_EQ(
      ChooseIniFileName("/usr/bin/tavrinok.ini", c.installed, c.besideUsable, c.configHome, c.home),
      c.expected);
}

// The closing lambda names each instance after its case, for example
// Cases/ChooseIniFileNameTest.BesideTheExecutableElseTheUsersConfigFolder/noHomeEither. In
// noHomeEither the folder is not usable, yet with no config home and no home the beside name is
// still returned, as nothing else is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseIniFileNameTest,
    testing::Values(
        LocationCase{"usable", false, true, "/c", "/h", "/usr/bin/tavrinok.ini"},
        LocationCase{"configHome", false, false, "/c", "/h", "/c/tavrinok/tavrinok.ini"},
        LocationCase{"noConfigHome", false, false, "", "/h", "/h/.config/tavrinok/tavrinok.ini"},
        // Relative values are invalid and ignored, as the XDG rules say.
        LocationCase{"relativeConfigHome", false, false, "c", "/h",
                     "/h/.config/tavrinok/tavrinok.ini"},
        LocationCase{"noHomeEither", false, false, "", "", "/usr/bin/tavrinok.ini"},
        // Root may write /usr/bin; an installed program still never does.
        LocationCase{"installedUsable", true, true, "/c", "/h", "/c/tavrinok/tavrinok.ini"},
        LocationCase{"installedNoConfigHome", true, true, "", "/h",
                     "/h/.config/tavrinok/tavrinok.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test gets a scratch folder with a bin subfolder to act as the executable's folder, and a
// config folder that is only named, never created.
class LocateIniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep the folder apart from other tests and from other
    // runs of this binary going on at the same time.
    folder_ =
        fs::temp_directory_path() / ("settings_location_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_ / "bin");
    // The config folder does not exist yet; LocateIniFile only builds a name in it, and
    // CreateIniFolder is what makes it. The last argument of 1 replaces any value already set.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  // remove_all also takes away the directory link made in the InstalledIn test.
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(LocateIniFileTest, WritableFolderOrExistingFileKeepsItBesideTheExecutable) {
  // bin exists and can be written to, so the name stays beside the executable even though no
  // program file is there.
  EXPECT_EQ(LocateIniFile((folder_ / "bin/tavrinok").string()),
            (folder_ / "bin/tavrinok.ini").string());
}

TEST_F(LocateIniFileTest, InstalledMeansInOneOfTheBinFoldersLinksResolved) {
  // linked is a link to bin, so the program's path only matches bin once links are resolved.
  fs::create_directory_symlink(folder_ / "bin", folder_ / "linked");
  const std::string program = (folder_ / "linked/tavrinok").string();
  EXPECT_TRUE(InstalledIn(program, (folder_ / "bin").string()));
  // The list is colon-separated; the empty entry between the two colons is passed over, and the
  // bin entry still matches.
  EXPECT_TRUE(InstalledIn(program, "/nowhere::" + (folder_ / "bin").string()));
  EXPECT_FALSE(InstalledIn(program, (folder_ / "config").string() + ":/nowhere"));
  // An empty list names no folder, so nothing counts as installed.
  EXPECT_FALSE(InstalledIn(program, ""));
}

TEST_F(LocateIniFileTest, FolderThatCannotBeWrittenToGivesTheConfigFolder) {
  const std::string expected = (folder_ / "config/tavrinok/tavrinok.ini").string();
  // The missing folder cannot be written to, so the name falls through to the config home that
  // SetUp set.
  EXPECT_EQ(LocateIniFile((folder_ / "missing/tavrinok").string()), expected);
  // CreateIniFolder creates the ini's folder together with the config folder above it, neither of
  // which existed before.
  CreateIniFolder(expected);
  EXPECT_TRUE(fs::is_directory(folder_ / "config/tavrinok"));
}

}  // namespace
}  // namespace tavrinok

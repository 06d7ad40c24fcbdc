#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace tavrinok {
namespace {

namespace fs = std::filesystem;

struct LocationCase {
  const char* name;
  bool besideUsable;
  const char* configHome;
  const char* home;
  const char* expected;
};

void PrintTo(const LocationCase& c, std::ostream* out) {
  *out << c.name;
}

class ChooseIniFileNameTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ChooseIniFileNameTest, BesideTheExecutableElseTheUsersConfigFolder) {
  const LocationCase& c = GetParam();
  EXPECT_EQ(ChooseIniFileName("/usr/bin/tavrinok.ini", c.besideUsable, c.configHome, c.home),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseIniFileNameTest,
    testing::Values(
        LocationCase{"usable", true, "/c", "/h", "/usr/bin/tavrinok.ini"},
        LocationCase{"configHome", false, "/c", "/h", "/c/tavrinok/tavrinok.ini"},
        LocationCase{"noConfigHome", false, "", "/h", "/h/.config/tavrinok/tavrinok.ini"},
        // Relative values are invalid and ignored, as the XDG rules say.
        LocationCase{"relativeConfigHome", false, "c", "/h", "/h/.config/tavrinok/tavrinok.ini"},
        LocationCase{"noHomeEither", false, "", "", "/usr/bin/tavrinok.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

class LocateIniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("settings_location_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_ / "bin");
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(LocateIniFileTest, WritableFolderOrExistingFileKeepsItBesideTheExecutable) {
  EXPECT_EQ(LocateIniFile((folder_ / "bin/tavrinok").string()),
            (folder_ / "bin/tavrinok.ini").string());
}

TEST_F(LocateIniFileTest, FolderThatCannotBeWrittenToGivesTheConfigFolder) {
  const std::string expected = (folder_ / "config/tavrinok/tavrinok.ini").string();
  EXPECT_EQ(LocateIniFile((folder_ / "missing/tavrinok").string()), expected);
  CreateIniFolder(expected);
  EXPECT_TRUE(fs::is_directory(folder_ / "config/tavrinok"));
}

}  // namespace
}  // namespace tavrinok

// The settings file on a Russian Windows: its paths are Windows-1251 bytes,
// the program's are UTF-8. The tests run with Windows-1251 as the ANSI code
// page.
#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/settings_file.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

struct PathCase {
  const char* name;
  std::string utf8;
  std::string windows1251;
};

class SettingsPathTest : public testing::TestWithParam<PathCase> {};

// Capitals followed by Ё, Ї, № or — once read as UTF-8 by mistake.
TEST_P(SettingsPathTest, ReadsAndWritesTheAnsiCodePage) {
  TempFolder folder;
  const std::string ini = folder.Path("tavrinok.ini");
  const std::string stored = "C:\\" + GetParam().windows1251 + ".txt";
  folder.Write("tavrinok.ini", "IN = " + stored + "\r\n");
  EXPECT_EQ(LoadSettings(ini).source, "C:\\" + GetParam().utf8 + ".txt");

  SaveSettings(ini, {"C:\\" + GetParam().utf8 + ".txt", "", ""});
  EXPECT_EQ(ReadFile(ini), "Tavrinok initialisation file\r\n\r\nIN = " + stored +
                               "\r\nOUTPOINTS = \r\nOUTTRACKS = \r\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, SettingsPathTest,
                         testing::Values(PathCase{"Flights", "ПОЛЁТЫ", "\xCF\xCE\xCB\xA8\xD2\xDB"},
                                         PathCase{"Kyiv", "КИЇВ", "\xCA\xC8\xAF\xC2"},
                                         PathCase{"AllTwo", "ВСЁ—2",
                                                  "\xC2\xD1\xA8\x97"
                                                  "2"},
                                         PathCase{"RouteNumberOne", "Маршрут №1",
                                                  "\xCC\xE0\xF0\xF8\xF0\xF3\xF2 \xB9"
                                                  "1"}),
                         [](const testing::TestParamInfo<PathCase>& info) {
                           return info.param.name;
                         });

TEST(SettingsSaveTest, APathTheCodePageCannotHoldIsReportedAndNothingWritten) {
  TempFolder folder;
  const std::string ini = folder.Write("tavrinok.ini", "IN = old\r\n");
  try {
    SaveSettings(ini, {"C:\\new.txt", "C:\\қала.wpt", ""});
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("C:\\қала.wpt"), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadFile(ini), "IN = old\r\n");
}

}  // namespace
}  // namespace tavrinok

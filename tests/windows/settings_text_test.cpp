// The settings file on a Russian Windows: its paths are Windows-1251 bytes,
// the program's are UTF-8. The tests run with Windows-1251 as the ANSI code
// page.
#include "settings/settings_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "conversion/files/wide_path_win32.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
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

// Notepad's encodings: the same paths saved as UTF-8, with a mark or
// without, and as UTF-16 with a mark.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t unit : Widen(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

class NotepadSettingsTest : public testing::TestWithParam<PathCase> {};

TEST_P(NotepadSettingsTest, ReadsUtf8AndUtf16) {
  TempFolder folder;
  const std::string ini = folder.Path("tavrinok.ini");
  const std::string path = "C:\\" + GetParam().utf8 + ".txt";
  const std::string text = "Tavrinok initialisation file\r\n\r\nIN = " + path + "\r\n";
  for (const std::string& bytes :
       {text, "\xEF\xBB\xBF" + text, Utf16(text, false), Utf16(text, true)}) {
    folder.Write("tavrinok.ini", bytes);
    EXPECT_EQ(LoadSettings(ini).source, path) << testing::PrintToString(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NotepadSettingsTest,
    testing::Values(PathCase{"Flights", "ПОЛЁТЫ", ""}, PathCase{"Kyiv", "КИЇВ", ""},
                    PathCase{"AllTwo", "ВСЁ—2", ""}, PathCase{"RouteNumberOne", "Маршрут №1", ""},
                    // Outside Windows-1251: saved in UTF-8, below.
                    PathCase{"Kazakh", "қала", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// A path the ANSI code page cannot hold turns the whole file into UTF-8 with
// a mark, which reads back whole; one it holds keeps the file in it.
TEST(SettingsSaveTest, APathTheCodePageCannotHoldIsKeptInUtf8) {
  TempFolder folder;
  const std::string ini = folder.Write("tavrinok.ini", "IN = old\r\n");
  SaveSettings(ini, {"C:\\ПОЛЁТЫ\\new.txt", "C:\\қала.wpt", ""});
  EXPECT_EQ(ReadFile(ini),
            "\xEF\xBB\xBFTavrinok initialisation file\r\n\r\nIN = C:\\ПОЛЁТЫ\\new.txt\r\n"
            "OUTPOINTS = C:\\қала.wpt\r\nOUTTRACKS = \r\n");
  const LoadedSettings loaded = LoadSettings(ini);
  EXPECT_EQ(loaded.source, "C:\\ПОЛЁТЫ\\new.txt");
  EXPECT_EQ(loaded.waypoints, "C:\\қала.wpt");
}

// Windows' worldwide language option makes UTF-8 the ANSI code page: then
// every path is stored as it is, without a mark, and a file written before
// the switch, in Windows-1251, still reads as it was written.
TEST(SettingsSaveTest, AUtf8CodePageStoresEveryPathAndReadsTheOldFiles) {
  for (const std::string path : {"C:\\қала.wpt", "C:\\ПОЛЁТЫ\\a.txt", "C:\\a.txt"})
    EXPECT_EQ(SettingsBytes(path, CP_UTF8), path);
  EXPECT_EQ(SettingsBytes("C:\\қала.wpt", 1251),
            "\xEF\xBB\xBF"
            "C:\\қала.wpt");
  EXPECT_EQ(SettingsText("IN = C:\\\xCF\xCE\xCB\xA8\xD2\xDB\r\n", CP_UTF8), "IN = C:\\ПОЛЁТЫ\r\n");
  EXPECT_EQ(SettingsText("IN = C:\\қала\r\n", CP_UTF8), "IN = C:\\қала\r\n");
}

// Beside the executable when its folder is writable; from a folder that is
// not, and from Program Files even when it is (to an elevated run), in the
// user's application data.
TEST(SettingsPlaceTest, BesideAWritableExecutableElseInApplicationData) {
  TempFolder folder;
  EXPECT_EQ(LocateIniFile(folder.Path("tavrinok.exe")), folder.Path("tavrinok.ini"));
  // Another copy probing the folder at the same moment, its probe open.
  for (const char* probe : {"tavrinok-write-test.tmp", "tavrinok-write-test-1.tmp"}) {
    const HANDLE other = CreateFileW(Widen(folder.Path(probe)).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LocateIniFile(folder.Path("tavrinok.exe")), folder.Path("tavrinok.ini")) << probe;
    CloseHandle(other);
  }

  const std::string roaming = folder.Path("Roaming");
  ASSERT_TRUE(CreateDirectoryW(Widen(roaming).c_str(), nullptr));
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", Widen(roaming).c_str()));
  // No one may create files in /proc, not even Wine run as root.
  const std::string ini = LocateIniFile("Z:\\proc\\tavrinok.exe");
  EXPECT_EQ(ini, roaming + "\\Tavrinok\\tavrinok.ini");
  wchar_t programs[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", programs, MAX_PATH), 0u);
  const std::string installed = Narrow(programs) + "\\Tavrinok";
  ASSERT_TRUE(CreateDirectoryW(Widen(installed).c_str(), nullptr) ||
              GetLastError() == ERROR_ALREADY_EXISTS);
  // A file an elevated run left there is not used either.
  const std::wstring left = Widen(installed + "\\tavrinok.ini");
  CloseHandle(CreateFileW(left.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  EXPECT_EQ(LocateIniFile(installed + "\\tavrinok.exe"), ini);
  DeleteFileW(left.c_str());
  RemoveDirectoryW(Widen(installed).c_str());
  CreateIniFolder(ini);
  SaveSettings(ini, {"C:\\a.txt", "", ""});
  EXPECT_EQ(LoadSettings(ini).source, "C:\\a.txt");
}

}  // namespace
}  // namespace tavrinok

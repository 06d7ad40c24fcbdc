// Whole runs over tables in UTF-8 and UTF-16: the waypoint file holds each
// character as its Windows-1251 byte, before any rule of the format applies.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conversion/formats/ozi_format.h"
#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using namespace std::string_literals;
using testing_support::ReadFile;

// ASCII text as UTF-16LE and UTF-16BE.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) out += {c, '\0'};
  return out;
}
std::string Utf16Be(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) out += {'\0', c};
  return out;
}

// The one waypoint line of a row at 53°1', 50°2' without altitude.
std::string WaypointLine(const std::string& name, const std::string& description) {
  return "1," + name + ", 53.016667,50.033333,0,0,0,3,0,65535," + description +
         ", 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n";
}

struct EncodedCase {
  std::string name;
  std::string table;
  TableEncoding requested;
  std::string waypointName;  // empty: no point at all
  std::string description;
};

class EncodedTableTest : public testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedTableTest, ConvertsTheDecodedBytes) {
  const EncodedCase& c = GetParam();
  testing_support::TempFolder folder;
  const std::string source = folder.Write("points.txt", c.table);
  const std::string waypoints = folder.Path("points.wpt");
  testing_support::ScriptedBoxes boxes;
  ConvertTable({source, waypoints, folder.Path("points.plt")}, boxes, {c.requested});
  if (c.waypointName.empty()) {
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"warning: " + NoPointsText(source)});
    EXPECT_FALSE(std::filesystem::exists(waypoints));
    return;
  }
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"information: "s + kReadyText});
  EXPECT_EQ(ReadFile(waypoints),
            std::string(WaypointHeader()) + WaypointLine(c.waypointName, c.description));
}

const std::string kRow = "W\t53\t1\t50\t2\t\tx\tP\r\n";

const EncodedCase kCases[] = {
    {"Utf8MarkOnly", "\xEF\xBB\xBF", TableEncoding::kAuto, "", ""},
    {"Utf16MarkOnly", "\xFF\xFE", TableEncoding::kAuto, "", ""},
    // The mark is not part of the first name, and a comma is still 0xD1.
    {"Utf8Mark", "\xEF\xBB\xBFWPT1\t53\t1\t50\t2\t\tОзеро, север\tP\r\n", TableEncoding::kAuto,
     "WPT1", "\xCE\xE7\xE5\xF0\xEE\xD1 \xF1\xE5\xE2\xE5\xF0"},
    {"Utf8MarkThenInvalid", "\xEF\xBB\xBFW\xFF\t53\t1\t50\t2\t\t\xE2\x82x\tP", TableEncoding::kAuto,
     "W?", "?x"},
    // A Cyrillic letter in a name is one byte, so one "-"; С (0xD1) in a
    // description is written as "C".
    {"Utf8Cyrillic", "Юг\t53\t1\t50\t2\t\t«Сосна» №2\tP", TableEncoding::kAuto, "--",
     "\xAB"
     "C\xEE\xF1\xED\xE0\xBB \xB9"
     "2"},
    {"Utf8OutsideWindows1251", "W\t53\t1\t50\t2\t\tKöln 😀\tP", TableEncoding::kAuto, "W", "K?ln ?"},
    {"Utf8BeforeCtrlZOnly", "W\t53\t1\t50\t2\t\tЁ\tP\r\n\x1A\xFF", TableEncoding::kAuto, "W",
     "\xA8"},
    {"Utf8AfterCtrlZ",
     kRow + "\x1A"
            "Озеро\t53\t1\t50\t2\r\n",
     TableEncoding::kAuto, "W", "x"},
    {"Utf16CtrlZ", "\xFF\xFE" + Utf16Le(kRow + "\x1A" + kRow), TableEncoding::kAuto, "W", "x"},
    {"Utf16OddByteCount", "\xFF\xFE" + Utf16Le("W\t53\t1\t50\t2\t\tx\tP") + "\x01",
     TableEncoding::kAuto, "W", "x"},
    {"Utf16WithoutMarkGiven", Utf16Le(kRow), TableEncoding::kUtf16Le, "W", "x"},
    {"Utf16LeWithoutMark", Utf16Le(kRow), TableEncoding::kAuto, "W", "x"},
    {"Utf16BeWithoutMark", Utf16Be(kRow), TableEncoding::kAuto, "W", "x"},
    // One cell pasted from a Windows-1251 table leaves the rest UTF-8.
    {"Utf8WithAStrayByte",
     "T\t53\t1\t50\t2\t\tЛес\r\nT\t53\t1\t50\t2\t\tПоле\r\n"
     "W\t53\t1\t50\t2\t\tОзеро \xC6\tP\r\n",
     TableEncoding::kAuto, "W", "\xCE\xE7\xE5\xF0\xEE ?"},
    {"Windows1251", "W\t53\t1\t50\t2\t\t\xC1\xF0\xEE\xE4, \xD1\xF2\xE0\xF0\xFB\xE9\tP",
     TableEncoding::kAuto, "W", "\xC1\xF0\xEE\xE4\xD1 C\xF2\xE0\xF0\xFB\xE9"},
    {"Windows1251Given", "\xEF\xBB\xBFW\t53\t1\t50\t2\t\tx\tP", TableEncoding::kWindows1251, "---W",
     "x"},
};

INSTANTIATE_TEST_SUITE_P(Tables, EncodedTableTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Lines read otherwise than their bytes stand are named, and the run tells
// the encoding it read the table in.
struct RemarkCase {
  std::string name;
  std::string table;
  TableEncoding requested;
  std::vector<RemarkedLine> remarked;
  std::optional<TableEncoding> encoding;
  std::string closingNote;
};

class RemarkedTableTest : public testing::TestWithParam<RemarkCase> {};

TEST_P(RemarkedTableTest, NamesTheLines) {
  const RemarkCase& c = GetParam();
  testing_support::TempFolder folder;
  testing_support::ScriptedBoxes boxes;
  ConvertTable(
      {folder.Write("points.txt", c.table), folder.Path("points.wpt"), folder.Path("points.plt")},
      boxes, {c.requested});
  const RunSummary& summary = boxes.summary;
  EXPECT_EQ(summary.encoding, c.encoding);
  EXPECT_EQ(summary.remarkedLines, static_cast<std::int64_t>(c.remarked.size()));
  ASSERT_EQ(summary.firstRemarked.size(), c.remarked.size());
  for (std::size_t i = 0; i < c.remarked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(summary.firstRemarked[i].lineNumber, c.remarked[i].lineNumber);
    EXPECT_EQ(summary.firstRemarked[i].what, c.remarked[i].what);
    EXPECT_EQ(summary.firstRemarked[i].cell, c.remarked[i].cell);
    EXPECT_EQ(summary.firstRemarked[i].text, c.remarked[i].text);
  }
  EXPECT_EQ(ClosingNote(summary), c.closingNote);
}

const std::string kLake = "W\t53\t1\t50\t2\t\tОзеро\tP\r\n";

const RemarkCase kRemarkCases[] = {
    {"Utf8StrayBytes",
     kLake + "W\t53\t1\t50\t2\t\t\xCE\xE7\xE5\xF0\xEE\tP\r\n" + kLake + kLake + kLake + kLake +
         "W\t53\t1\t50\t2\t\tЛес \xC6\r\n",
     TableEncoding::kAuto,
     {{2, Remark::kBytesReplaced, kName, ""}, {7, Remark::kBytesReplaced, kName, ""}},
     TableEncoding::kUtf8,
     "Строки 2, 7: байты не в UTF-8 заменены на ?.\nТаблица прочитана в кодировке UTF-8."},
    // A bad byte on a line of its own, a stray line of no point, is no remark.
    {"Utf8MarkThenInvalid",
     "\xEF\xBB\xBFW\xFF\t53\t1\t50\t2\r\n\xFF\r\n",
     TableEncoding::kAuto,
     {{1, Remark::kBytesReplaced, kName, ""}},
     TableEncoding::kUtf8,
     "Строки 1: байты не в UTF-8 заменены на ?.\nТаблица прочитана в кодировке UTF-8."},
    {"Utf16LoneSurrogate",
     Utf16Le("W\t53\t1\t50\t2\t\t") + "\x00\xD8"s + Utf16Le("\tP\r\n"),
     TableEncoding::kAuto,
     {{1, Remark::kBytesReplaced, kName, ""}},
     TableEncoding::kUtf16Le,
     "Строки 1: байты не в UTF-16LE заменены на ?.\nТаблица прочитана в кодировке UTF-16LE."},
    // A zero byte ends a number, in any encoding; the cell is named with it.
    {"ZeroByteInDegrees",
     Utf16Le("W\t5") + "\0\0"s + Utf16Le("3\t1\t50\t2\r\n"),
     TableEncoding::kAuto,
     {{1, Remark::kCutAtZeroByte, kLatDegrees,
       "5\0"
       "3"s}},
     TableEncoding::kUtf16Le,
     "Строки 1: число прочитано до нулевого байта в нём.\nТаблица прочитана в кодировке "
     "UTF-16LE."},
    {"ZeroByteInMinutesAndAltitude",
     "A\t53\t1\t50\t2.5\0"
     "5\r\nB\t53\t1\t50\t2\t1\0"
     "00\r\nC\t53\t1\t50\t2\t100\0\r\n"s,
     TableEncoding::kAuto,
     {{1, Remark::kCutAtZeroByte, kLonMinutes,
       "2.5\0"
       "5"s},
      {2, Remark::kCutAtZeroByte, kAltitude,
       "1\0"
       "00"s}},
     TableEncoding::kWindows1251,
     "Строки 1, 2: число прочитано до нулевого байта в нём."},
    {"Clean",
     kLake,
     TableEncoding::kAuto,
     {},
     TableEncoding::kUtf8,
     "Таблица прочитана в кодировке UTF-8."},
    {"CleanWindows1251",
     "W\t53\t1\t50\t2\t\t\xCE\xE7\tP\r\n",
     TableEncoding::kAuto,
     {},
     TableEncoding::kWindows1251,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Tables, RemarkedTableTest, testing::ValuesIn(kRemarkCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavrinok

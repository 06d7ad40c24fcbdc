// Tables whose heading names the columns: any order, extra columns, titles
// above, two-row headings, coordinates in any notation, text and sheets.
#include <gtest/gtest.h>

#include <string>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using testing_support::TempFolder;

// The waypoint file's fixed header, which every expected file below starts with.
const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n";
// WPT1 at 53°12.123' N 50°25.123' E, 100 m, as the fixed columns write it.
const std::string kLake =
    "1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake, 0,0,0,328,6,0,17,0,10.0,2,,,\r\n";

// One heading case: the table's text, the waypoint lines expected after kWaypointHeader, and the
// note HeadingReadingNote should give.
struct NamedCase {
  const char* what;
  std::string table;
  std::string waypoints;  // after the header
  std::string note;       // the heading line of the closing note
};

class NamedTableTest : public ::testing::TestWithParam<NamedCase> {
 protected:
  TempFolder folder;
  // Members start in declaration order, so folder exists before the two output paths are taken
  // from it; each test gets its own folder.
  std::string waypoints = folder.Path("out.wpt");
  std::string tracks = folder.Path("out.plt");
};

TEST_P(NamedTableTest, ReadsTheColumnsTheHeadingNames) {
  const NamedCase& c = GetParam();
  ScriptedBoxes boxes;
  // boxes.shown lists each message as its kind, a colon and its text, and boxes.summary holds the
  // run's counts and notes.
  ConvertTable({folder.Write("in.txt", c.table), waypoints, tracks}, boxes);
  ASSERT_EQ(boxes.shown, std::vector<std::string>{std::string("information: ") + kReadyText});
  EXPECT_EQ(boxes.summary.skippedLines, 0);
  // In kLake, 53°12.123′ is 53 + 12.123/60 = 53.20205 and 50°25.123′ is 50.418717 to six places;
  // 100 m is written as 328 feet, and rows without altitude get -777, as twoRowHeading expects.
  EXPECT_EQ(ReadFile(waypoints), kWaypointHeader + c.waypoints);
  // No row goes to the track, so its file is never created.
  EXPECT_FALSE(std::filesystem::exists(tracks));
  EXPECT_EQ(HeadingReadingNote(boxes.summary), c.note);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NamedTableTest,
    ::testing::Values(
        NamedCase{"englishShuffledWithExtras",
                  "Time\tLon\tName\tSym\tLat\tEle\tDesc\r\n"
                  "10:00\t50.4187167\tWPT1\tFlag\t53.20205\t100\tLake\r\n",
                  kLake,
                  "Столбцы по заголовку: Название, Широта, Долгота, Высота, Описание, Символ; "
                  "координаты в градусах с долями"},
        NamedCase{"russianWithTitleAndUnits",
                  "Точки маршрута\r\n\r\nНазвание\tШирота, °\tДолгота WGS84\tАбс. высота, м\t"
                  "Комментарий\r\nWPT1\t53°12,123′\tE 50 25.123\t100\tLake\r\n",
                  kLake,
                  "Столбцы по заголовку: Название, Широта, Долгота, Высота, Описание; координаты "
                  "в градусах и минутах"},
        // Merged cells over the parts, a name below them.
        NamedCase{"twoRowHeading",
                  "\tШирота\t\t\tДолгота\r\nИмя\tград\tмин\tсек\tград\tмин\tсек\r\n"
                  "WPT1\t53\t12\t07.4\t50\t25\t07\r\n",
                  "1,WPT1, 53.202056,50.418611,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n",
                  "Столбцы по заголовку: Название, Широта, Долгота; координаты в градусах, минутах "
                  "и секундах"},
        NamedCase{"southWestAndDecimalAltitude",
                  "lat (deg)\tlon (deg)\tname\taltitude\r\n12.5 ю.ш.\t-0.25\tA\t10,4\r\n",
                  "1,A, -12.500000,-0.250000,0,0,0,3,0,65535,, 0,0,0,33,6,0,17,0,10.0,2,,,\r\n",
                  "Столбцы по заголовку: Название, Широта, Долгота, Высота; координаты в градусах "
                  "с долями"}),
    [](const auto& info) { return std::string(info.param.what); });

// The P/T column sends T rows to the track and P rows to the waypoints: A is the only track point
// and B the only waypoint.
TEST(NamedTableMarkers, TheMarkerColumnSendsRowsAsTheFixedOneDoes) {
  TempFolder folder;
  ScriptedBoxes boxes;
  const std::string tracks = folder.Path("t.plt");
  ConvertTable({folder.Write("in.txt", "Name\tLat\tLon\tP/T\r\nA\t1\t2\tT\r\nB\t3\t4\tP\r\n"),
                folder.Path("t.wpt"), tracks},
               boxes);
  // Cuts the track header through its 8421376 line (9 characters with CR LF), leaving the line
  // that holds 1 and then A's point.
  EXPECT_EQ(ReadFile(tracks).substr(ReadFile(tracks).find("8421376\r\n") + 9),
            "1\r\n1.000000,2.000000,0,-777,,,\r\n");
  EXPECT_EQ(ReadFile(folder.Path("t.wpt")),
            kWaypointHeader +
                "1,B, 3.000000,4.000000,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
}

// A CSV export of many columns, the coordinates among the last.
TEST(NamedCsv, ReadsAHeadingPastTheEighthColumn) {
  TempFolder folder;
  ScriptedBoxes boxes;
  const std::string waypoints = folder.Path("o.wpt");
  // Fourteen columns with Lat and Lon thirteenth and fourteenth; the quoted Lake is written
  // without its quotes.
  ConvertTable({folder.Write("in.csv",
                             "id,time,a,b,c,d,e,f,g,Name,Desc,Ele,Lat,Lon\r\n"
                             "7,10:00,,,,,,,,WPT1,\"Lake\",100,53.20205,50.4187167\r\n"),
                waypoints, folder.Path("o.plt")},
               boxes);
  EXPECT_EQ(ReadFile(waypoints), kWaypointHeader + kLake);
}

// A row the fixed columns read makes the table one of the fixed layout,
// wherever it stands below a heading that names the columns.
TEST(NamedTableLayout, ARowOfTheFixedColumnsBelowTheHeadingWins) {
  TempFolder folder;
  ScriptedBoxes boxes;
  const std::string waypoints = folder.Path("o.wpt");
  // The last row fills the fixed columns: name, latitude degrees and minutes, longitude degrees
  // and minutes, altitude, description and P; read that way A and B give no waypoint, so only WPT1
  // is written and no heading note is given.
  ConvertTable({folder.Write("in.txt",
                             "Name\tLat\tLon\r\nA\t53.1\t50.1\r\nB\t53.2\t50.2\r\n"
                             "WPT1\t53\t12.123\t50\t25.123\t100\tLake\tP\r\n"),
                waypoints, folder.Path("o.plt")},
               boxes);
  EXPECT_EQ(ReadFile(waypoints), kWaypointHeader + kLake);
  EXPECT_EQ(HeadingReadingNote(boxes.summary), "");
}

// The notes of a table read by its heading name its encoding.
TEST(NamedTableLayout, TheNotesKeepTheTablesEncoding) {
  TempFolder folder;
  ScriptedBoxes boxes;
  ConvertTable({folder.Write("in.txt",
                             "Имя\tШирота\tДолгота\r\nОзеро\tдалеко\t50\r\n"
                             "Родник\t53.1\t50.1\r\n"),
                folder.Path("o.wpt"), folder.Path("o.plt")},
               boxes);
  // Row 2's latitude "далеко" is no coordinate and row 3 converts; the skipped text comes back as
  // Windows-1251 bytes while the summary and the closing note name UTF-8.
  ASSERT_EQ(boxes.summary.encoding, TableEncoding::kUtf8);
  EXPECT_NE(ClosingNote(boxes.summary).find("UTF-8"), std::string::npos);
  ASSERT_EQ(boxes.summary.firstSkipped.size(), 1u);
  EXPECT_EQ(boxes.summary.firstSkipped[0].text, "\xE4\xE0\xEB\xE5\xEA\xEE");  // далеко
}

// Every row below the heading that looks like a point and gives none is
// named with its reason; the rest are written.
TEST(NamedTableSkips, NameEachRowThatGivesNoPoint) {
  TempFolder folder;
  ScriptedBoxes boxes;
  const std::string table =
      "Name\tLat\tLon\r\n"
      "A\t53.1\t\r\n"       // 2: no longitude
      "B\tN 50\tN 50\r\n"   // 3: a latitude's letter for a longitude
      "C\t53 61\t50\r\n"    // 4: minutes out of range
      "D\t91\t50\r\n"       // 5: beyond the pole
      "E\tfar\t50\r\n"      // 6: no coordinate
      "\r\n"                // 7: empty, not named
      "F\t53.1\t50.1\r\n";  // 8: written
  ConvertTable({folder.Write("in.txt", table), folder.Path("o.wpt"), folder.Path("o.plt")}, boxes);
  const auto& skipped = boxes.summary.firstSkipped;
  ASSERT_EQ(skipped.size(), 5u);
  const std::pair<Field, Rejection> expected[] = {
      {kLonDegrees, Rejection::kEmpty},          {kLonDegrees, Rejection::kOtherHemisphere},
      {kLatDegrees, Rejection::kOutOfRange},     {kLatDegrees, Rejection::kBeyondRange},
      {kLatDegrees, Rejection::kNotACoordinate},
  };
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(skipped[i].lineNumber, static_cast<std::int64_t>(i + 2));
    EXPECT_EQ(skipped[i].cell, expected[i].first) << i;
    EXPECT_EQ(skipped[i].why, expected[i].second) << i;
  }
  // The skip keeps the whole offending cell, letter included.
  EXPECT_EQ(skipped[1].text, "N 50");
  EXPECT_EQ(boxes.summary.waypointsWritten, 1);
}

// A table giving no point, and the NoPointCause the summary should carry for it.
struct ReasonCase {
  const char* what;
  std::string table;
  NoPointCause reason;
};

class NoPointsReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(NoPointsReasonTest, SaysTheLikeliestReason) {
  TempFolder folder;
  ScriptedBoxes boxes;
  // In the first case 53.20205 stands in the fixed latitude-degrees column, which refuses
  // fractional degrees; the second has no line naming coordinates; rejected rows and an empty
  // table leave the cause kNone.
  ConvertTable(
      {folder.Write("in.txt", GetParam().table), folder.Path("o.wpt"), folder.Path("o.plt")},
      boxes);
  // A run with no point shows one warning box and nothing else.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].starts_with("warning: "));
  EXPECT_EQ(boxes.summary.noPointCause, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NoPointsReasonTest,
    ::testing::Values(ReasonCase{"decimalDegreesInTheFixedColumns", "A\t53.20205\t\t50.41\t\r\n",
                                 NoPointCause::kFractionalDegrees},
                      ReasonCase{"noHeading", "Lake\tnorth shore\r\nSpring\twest\r\n",
                                 NoPointCause::kNoHeading},
                      // The rejected rows tell the reason themselves.
                      ReasonCase{"rowsThatDoNotRead", "A\t53\tx\t50\t1\r\n", NoPointCause::kNone},
                      ReasonCase{"emptyTable", "", NoPointCause::kNone}),
    [](const auto& info) { return std::string(info.param.what); });

// A sheet's heading and cells go through the same reading as a text table's.
TEST(NamedSheet, ReadsLikeTheTextTable) {
  using testing_support::MakeOds;
  // Builds one string cell of the sheet's XML holding the given text.
  const auto cell = [](const std::string& text) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
           "</text:p></table:table-cell>";
  };
  const auto row = [](const std::string& cells) {
    return "<table:table-row>" + cells + "</table:table-row>";
  };
  TempFolder folder;
  // A title row above the heading, three unnamed columns and Время ninth, and both coordinates in
  // degree-and-minute forms with comma and point, expected to give the same kLake line as the text
  // table.
  const std::string sheet =
      MakeOds(row(cell("Сводка")) +
              row(cell("Долгота") + cell("Широта") + cell("Название") + cell("Высота") +
                  cell("Описание") + cell("a") + cell("b") + cell("c") + cell("Время")) +
              row(cell("50°25,123′") + cell("53 12.123") + cell("WPT1") + cell("100") +
                  cell("Lake") + cell("") + cell("") + cell("") + cell("10:00")));
  ScriptedBoxes boxes;
  const std::string waypoints = folder.Path("o.wpt");
  ConvertTable({folder.Write("in.ods", sheet), waypoints, folder.Path("o.plt")}, boxes);
  EXPECT_EQ(ReadFile(waypoints), kWaypointHeader + kLake);
}

// Columns past the eighth are read; coordinates as stored, not rounded as
// shown; a formula without a value in a column read is said.
TEST(NamedSheet, ReadsStoredCoordinatesAndSaysFormulas) {
  using testing_support::MakeXlsx;
  // An inline-string cell at the given reference, such as A1.
  const auto text = [](const char* ref, const char* text) {
    return std::string("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  };
  TempFolder folder;
  // The heading sits in A and J–M, past the eighth column; J2 and K2 use style 1, which cellXfs
  // maps to built-in format 2 (two decimals shown), yet the stored 53.20205 and 50.4187166666667
  // give kLake's 53.202050 and 50.418717; J3 holds the formula J2 with no cached value.
  const std::string sheet = MakeXlsx(
      "<row r=\"1\">" + text("A1", "Название") + text("J1", "Широта") + text("K1", "Долгота") +
          text("L1", "Высота") + text("M1", "Описание") + "</row><row r=\"2\">" +
          text("A2", "WPT1") + "<c r=\"J2\" s=\"1\"><v>53.20205</v></c>" +
          "<c r=\"K2\" s=\"1\"><v>50.4187166666667</v></c><c r=\"L2\"><v>100</v></c>" +
          text("M2", "Lake") + "</row><row r=\"3\">" + text("A3", "WPT2") +
          "<c r=\"J3\"><f>J2</f></c><c r=\"K3\"><v>50</v></c></row>",
      {}, true, {}, "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/></cellXfs>");
  ScriptedBoxes boxes;
  const std::string waypoints = folder.Path("o.wpt");
  ConvertTable({folder.Write("in.xlsx", sheet), waypoints, folder.Path("o.plt")}, boxes);
  EXPECT_EQ(ReadFile(waypoints), kWaypointHeader + kLake);
  // Only row 3 is skipped, for its latitude formula; its longitude of 50 alone does not make a
  // point.
  ASSERT_EQ(boxes.summary.firstSkipped.size(), 1u);
  EXPECT_EQ(boxes.summary.firstSkipped[0].lineNumber, 3);
  EXPECT_EQ(boxes.summary.firstSkipped[0].cell, kLatDegrees);
  EXPECT_EQ(boxes.summary.firstSkipped[0].why, Rejection::kFormulaWithoutValue);
}

}  // namespace
}  // namespace tavrinok

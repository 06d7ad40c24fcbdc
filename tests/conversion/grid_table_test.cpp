// Tables in grid coordinates: the heading's names find the columns, every
// point is written in WGS 84, the closing words name the grid and zones,
// and rows that are no point of their zone are skipped with their reason.
#include <gtest/gtest.h>

#include <string>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using testing_support::MakeOds;
using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using testing_support::TempFolder;

// Each test writes its table into a fresh temporary folder and converts it with out.wpt and
// out.plt beside it. The scripted boxes keep what the run showed and its summary, and the waypoint
// file is read back from disk.
class GridTable : public ::testing::Test {
 protected:
  // The table is written under `name` so that its extension (.txt or .ods) picks how ConvertTable
  // reads it.
  ScriptedBoxes Run(const std::string& name, const std::string& table) {
    ScriptedBoxes boxes;
    ConvertTable({folder.Write(name, table), waypoints, tracks}, boxes);
    return boxes;
  }
  // The waypoint lines, header left out.
  std::string Waypoints() const {
    const std::string file = ReadFile(waypoints);
    // The offset 10 is the length of "magellan\r\n", so the result starts at the first waypoint
    // line.
    return file.substr(file.find("magellan\r\n") + 10);
  }
  // The folder is declared before the two paths because members are built in declaration order,
  // and their initializers call folder.Path.
  TempFolder folder;
  std::string waypoints = folder.Path("out.wpt");
  std::string tracks = folder.Path("out.plt");
};

// Two points of Gauss–Krüger zone 7 near Moscow, WGS 84 as PROJ gives it
// (EPSG:28407 with EPSG:5044), rounded to six decimals.
const std::string kZone7Points =
    "1,A, 55.743704,37.612862,0,0,0,3,0,65535,first, 0,0,0,492,6,0,17,0,10.0,2,,,\r\n"
    "2,B, 55.939336,37.177757,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n";
// This is the datum note expected when every point read lies in Gauss–Krüger zone 7.
const char* const kZone7Words =
    "Координаты пересчитаны из СК-42, проекция Гаусса–Крюгера, зона 7, в WGS 84.";

// Each case gives the same two points, A and B, under a different heading, so every case must
// yield kZone7Points.
struct HeadingCase {
  const char* what;
  std::string table;
  std::string columns;  // the heading line of the closing note
};

// The fixture's Run and Waypoints are combined with a parameter, so each heading case gets its own
// folder.
class GridHeadingTest : public GridTable, public ::testing::WithParamInterface<HeadingCase> {};

// Neither table has tracks, so no track file may appear. The heading note always lists its columns
// as Название, X, Y, then Зона, Высота and Описание where present, whatever their order in the
// table; wordsTitleShuffled, for one, puts Описание first.
TEST_P(GridHeadingTest, ReadsTheColumnsByName) {
  const ScriptedBoxes boxes = Run("in.txt", GetParam().table);
  EXPECT_EQ(boxes.summary.skippedLines, 0);
  EXPECT_EQ(Waypoints(), kZone7Points);
  EXPECT_FALSE(std::filesystem::exists(tracks));
  EXPECT_EQ(DatumNote(boxes.summary), kZone7Words);
  EXPECT_EQ(HeadingReadingNote(boxes.summary), "Столбцы по заголовку: " + GetParam().columns);
}

// The cases differ in how a number is written: "6203410,25" with a decimal comma, "6 181 000" with
// spaces, and in unitsAndZone a Y of 386250.5 without the millions, which the zone column's 7
// supplies. The byte-coded heading must name the same five columns as the latin one.
INSTANTIATE_TEST_SUITE_P(
    Headings, GridHeadingTest,
    ::testing::Values(
        HeadingCase{"latin",
                    "Name\tX\tY\tAlt\tDesc\r\nA\t6181000\t7413000\t150\tfirst\r\n"
                    "B\t6203410,25\t7386250,5\r\n",
                    "Название, X, Y, Высота, Описание"},
        HeadingCase{"cyrillicCp1251",
                    "\xC8\xEC\xFF\t\xD5\t\xD3\t\xC2\xFB\xF1\xEE\xF2\xE0\t\xCE\xEF\xE8\xF1\xE0\xED"
                    "\xE8\xE5\r\nA\t6181000\t7413000\t150\tfirst\r\nB\t6203410.25\t7386250.5\r\n",
                    "Название, X, Y, Высота, Описание"},
        HeadingCase{"unitsAndZone",
                    "Точка\tx, м\tY (м)\tЗона\tВысота\tОписание\r\n"
                    "A\t6 181 000\t7413000\t7\t150\tfirst\r\nB\t6203410.25\t386250.5\t7\r\n",
                    "Название, X, Y, Зона, Высота, Описание"},
        // A zone column between X and Y, and an altitude that reads as
        // minutes: the fixed columns would give a point of 6181000 degrees.
        HeadingCase{"zoneAmongTheFixedColumns",
                    "Точка\tX\tЗона\tY\tВысота\tОписание\r\nA\t6181000\t7\t413000\t150\tfirst\r\n"
                    "B\t6203410.25\t7\t386250.5\r\n",
                    "Название, X, Y, Зона, Высота, Описание"},
        HeadingCase{"wordsTitleShuffled",
                    "Точки с карты\r\n\r\nОписание\tВосток\tСевер (СК-42)\tИмя\tВысота\r\n"
                    "first\t7413000\t6181000\tA\t150\r\n\t7386250.5\t6203410.25\tB\r\n",
                    "Название, X, Y, Высота, Описание"},
        HeadingCase{"twoRows",
                    "\tКоординаты СК-42\r\nПункт\tX\tY\tВысота\tОписание\r\n"
                    "A\t6181000\t7413000\t150\tfirst\r\nB\t6203410.25\t7386250.5\r\n",
                    "Название, X, Y, Высота, Описание"}),
    [](const auto& info) { return std::string(info.param.what); });

// The fixed columns would read this row as 6181000° 7' and 413000° 12'.
TEST_F(GridTable, AHeadingOfXAndYOutweighsTheFixedColumns) {
  // The Y of 413000 has no millions, so the zone cell's 7 supplies them and gives A's place in
  // kZone7Points. There is no description column, so the description is empty. The altitude 12 is
  // written as 39, as 150 becomes 492, which is metres turned into feet.
  Run("in.txt", "Точка\tX\tЗона\tY\tВысота\r\nA\t6181000\t7\t413000\t12\r\n");
  EXPECT_EQ(Waypoints(),
            "1,A, 55.743704,37.612862,0,0,0,3,0,65535,, 0,0,0,39,6,0,17,0,10.0,2,,,\r\n");
}

// Both "37N" and "37 s" must be read, whatever the case and spacing. The same easting and northing
// give 55.77° north in one hemisphere and -34.51° in the other, and the note lists both zones.
TEST_F(GridTable, ReadsUtmWithItsHemisphere) {
  const ScriptedBoxes boxes = Run("in.txt",
                                  "Name\tUTM zone\tEasting\tNorthing\r\nN\t37N\t413000\t6181000\r\n"
                                  "S\t37 s\t413000\t6181000\r\n");
  EXPECT_EQ(boxes.summary.skippedLines, 0);
  EXPECT_EQ(Waypoints(),
            "1,N, 55.766836,37.613337,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n"
            "2,S, -34.508974,38.052235,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(DatumNote(boxes.summary), "Координаты пересчитаны из UTM, зоны 37N, 37S, в WGS 84.");
}

// UTM is named only in the title line above the heading. The hemisphere comes from its own column,
// and its letter must give the same point as 37N, with the note in the singular "зона".
TEST_F(GridTable, UtmNamedInATitleWithAHemisphereColumn) {
  const ScriptedBoxes boxes = Run("in.txt",
                                  "Точки, UTM (WGS 84)\r\nИмя\tЗона\tПолушарие\tВосток\tСевер\r\n"
                                  "N\t37\tС\t413000\t6181000\r\n");
  EXPECT_EQ(boxes.summary.skippedLines, 0);
  EXPECT_EQ(Waypoints(),
            "1,N, 55.766836,37.613337,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(DatumNote(boxes.summary), "Координаты пересчитаны из UTM, зона 37N, в WGS 84.");
}

// Numbers come from the float cells' office:value, and the result must match the tab-separated
// latin case exactly.
TEST_F(GridTable, ReadsASpreadsheet) {
  auto cell = [](const char* text) {
    return std::string("<table:table-cell office:value-type=\"string\"><text:p>") + text +
           "</text:p></table:table-cell>";
  };
  auto number = [](const char* value) {
    return std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value +
           "\"><text:p>" + value + "</text:p></table:table-cell>";
  };
  auto row = [](const std::string& cells) {
    return "<table:table-row>" + cells + "</table:table-row>";
  };
  const std::string sheet = MakeOds(
      row(cell("Name") + cell("X") + cell("Y") + cell("Alt") + cell("Desc")) +
      row(cell("A") + number("6181000") + number("7413000") + number("150") + cell("first")) +
      row(cell("B") + number("6203410.25") + number("7386250.5")));
  const ScriptedBoxes boxes = Run("in.ods", sheet);
  EXPECT_EQ(Waypoints(), kZone7Points);
  EXPECT_EQ(DatumNote(boxes.summary), kZone7Words);
}

// `row` holds the X, Y and optional Zone cells after the name B, and `cell` is the text the
// summary must keep for that row.
struct RefusalCase {
  const char* what;
  std::string row;
  Rejection why;
  std::string cell;
};

class GridRefusalTest : public GridTable, public ::testing::WithParamInterface<RefusalCase> {};

// One good row keeps the run going; the bad one is named with its cell.
TEST_P(GridRefusalTest, SkipsTheRowWithItsReason) {
  const RefusalCase& c = GetParam();
  const ScriptedBoxes boxes =
      Run("in.txt", "Name\tX\tY\tZone\r\nA\t6181000\t7413000\r\nB\t" + c.row + "\r\n");
  ASSERT_EQ(boxes.summary.skippedLines, 1);
  EXPECT_EQ(boxes.summary.firstSkipped[0].lineNumber, 3);
  EXPECT_EQ(boxes.summary.firstSkipped[0].why, c.why);
  EXPECT_EQ(boxes.summary.firstSkipped[0].text, c.cell);
  EXPECT_EQ(boxes.summary.waypointsWritten, 1);
}

// Spaces between thousands are read but commas are not. In "swapped" the 6181000 in Y would put
// zone 6 far from its meridian, so the Y cell is named. "noZone" and "gridLabel" have no millions
// and no zone, so the easting is too short.
INSTANTIATE_TEST_SUITE_P(
    Rows, GridRefusalTest,
    ::testing::Values(
        RefusalCase{"gridLabel", "6181000\t13000", Rejection::kShortEasting, "13000"},
        RefusalCase{"kilometres", "6181.0\t7413.0", Rejection::kShortNorthing, "6181.0"},
        RefusalCase{"degrees", "55.743704\t37.612862", Rejection::kShortNorthing, "55.743704"},
        RefusalCase{"noZone", "6181000\t413000", Rejection::kShortEasting, "413000"},
        RefusalCase{"zonesDisagree", "6181000\t7413000\t8", Rejection::kZonesDisagree, "8"},
        RefusalCase{"zone61", "6181000\t413000\t61", Rejection::kZoneOutOfRange, "61"},
        RefusalCase{"millions61", "6181000\t61413000", Rejection::kMillionsOutOfRange, "61413000"},
        RefusalCase{"notAZone", "6181000\t413000\t7N", Rejection::kNotAZone, "7N"},
        RefusalCase{"tooFarWest", "6181000\t7000000", Rejection::kEastingTooFar, "7000000"},
        RefusalCase{"swapped", "7413000\t6181000", Rejection::kFarFromMeridian, "6181000"},
        RefusalCase{"thousandsCommas", "6,181,000\t7413000", Rejection::kNorthingNotANumber,
                    "6,181,000"},
        RefusalCase{"notANumber", "6181000\t74l3000", Rejection::kEastingNotANumber, "74l3000"},
        RefusalCase{"noY", "6181000\t\t7", Rejection::kEastingEmpty, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// A zone with no hemisphere letter and no hemisphere column rejects the only row. With no points
// at all, the last box shown is the no-points warning.
TEST_F(GridTable, UtmNeedsItsHemisphere) {
  const ScriptedBoxes boxes =
      Run("in.txt", "Name\tUTM Zone\tEasting\tNorthing\r\nA\t37\t413000\t6181000\r\n");
  ASSERT_EQ(boxes.summary.skippedLines, 1);
  EXPECT_EQ(boxes.summary.firstSkipped[0].why, Rejection::kNoHemisphere);
  EXPECT_EQ(boxes.shown.back(), "warning: " + NoPointsText(folder.Path("in.txt")));
}

// A local grid's metres would give points kilometres away.
TEST_F(GridTable, RefusesAnotherGridNamedInTheHeading) {
  // The МСК-50 named in the X heading rejects the row as another grid, and no zone is recorded.
  // The skipped-lines note then says which grids are read, rather than asking for full metres.
  const ScriptedBoxes boxes = Run("in.txt", "Name\tX (МСК-50)\tY\r\nA\t6181000\t2213000\r\n");
  ASSERT_EQ(boxes.summary.skippedLines, 1);
  EXPECT_EQ(boxes.summary.firstSkipped[0].why, Rejection::kOtherGrid);
  EXPECT_FALSE(boxes.summary.gridZones.Any());
  EXPECT_EQ(boxes.shown.back(), "warning: " + NoPointsText(folder.Path("in.txt")));
  EXPECT_EQ(SkippedLinesNote(boxes.summary),
            "Пропущены строки: 2 — числа в них не читаются. Читаются только СК-42 (проекция "
            "Гаусса–Крюгера) и UTM.");
}

TEST_F(GridTable, TheClosingNoteSaysWhatWasRead) {
  const ScriptedBoxes boxes =
      Run("in.txt",
          "Name\tX\tY\r\nA\t6181000\t7413000\r\nB\t6181000\t13413000\r\nC\t7413000\t6181000\r\n"
          "D\t6181\t7413\r\n");
  EXPECT_EQ(ClosingNote(boxes.summary),
            "Столбцы по заголовку: Название, X, Y\n"
            "Координаты пересчитаны из СК-42, проекция Гаусса–Крюгера, зоны 7, 13, в WGS 84.\n"
            "Пропущены строки: 4, 5 — числа в них не читаются. Нужны полные координаты в метрах, "
            "а не подписи сетки или километры; градусы читаются из столбцов «Широта» и «Долгота». "
            "Есть точки дальше 5° от осевого меридиана зоны: "
            "не перепутаны ли X и Y?");
}

}  // namespace
}  // namespace tavrinok

// Tables typed off SK-42 maps: the heading or the user's choice makes every
// point WGS 84, written as values; other tables stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using testing_support::TempFolder;

// Moscow, the sign of a -0 degree, Chukotka west of 180 and a point on it.
const std::string kPoints =
    "MSK\t55\t45.348\t37\t37.038\t150\tMoscow\tPT\r\n"
    "S\t-0\t30\t-0\t30\r\n"
    "C\t66\t0\t-169\t45\r\n"
    "E\t45\t0\t180\t0\r\n";
// The four rows of kPoints after the shift from SK-42. Minutes are folded into degrees first, so
// 55° 45.348' is 55.7558 before the shift. The 150 in the Moscow altitude cell is written as 492,
// which is 150 m in feet, and rows without an altitude get -777.
const std::string kMoved =
    "55.755843,37.615425,0,492,,,\r\n"
    "-0.500818,-0.501045,0,-777,,,\r\n"
    "65.999807,-169.746595,0,-777,,,\r\n"
    "44.999764,-179.997993,0,-777,,,\r\n";
const std::string kAsTyped =
    "55.755800,37.617300,0,492,,,\r\n"
    "-0.500000,-0.500000,0,-777,,,\r\n"
    "66.000000,-169.750000,0,-777,,,\r\n"
    "45.000000,180.000000,0,-777,,,\r\n";

// what names the instance and heading goes before kPoints, empty for no heading row. datum is the
// user's choice, with kAuto leaving it to the heading, and moved is whether the run must shift the
// points and report it.
struct DatumCase {
  const char* what;
  std::string heading;
  Datum datum;
  bool moved;
};

class Sk42TableTest : public ::testing::TestWithParam<DatumCase> {
 protected:
  // Writes the table to in.txt in a temporary folder and converts it into out.wpt and out.plt,
  // returning the boxes so that the summary the run filled in can be checked.
  ScriptedBoxes Run(const std::string& table, Datum datum) {
    ScriptedBoxes boxes;
    ConversionOptions options;
    options.datum = datum;
    ConvertTable({folder.Write("in.txt", table), waypoints, tracks}, boxes, options);
    return boxes;
  }
  TempFolder folder;
  std::string waypoints = folder.Path("out.wpt");
  std::string tracks = folder.Path("out.plt");
};

TEST_P(Sk42TableTest, MovesThePointsTheHeadingOrTheUserSays) {
  const DatumCase& c = GetParam();
  const ScriptedBoxes boxes = Run(c.heading + kPoints, c.datum);
  // A heading row is not counted among the skipped lines.
  EXPECT_EQ(boxes.summary.skippedLines, 0);
  EXPECT_EQ(boxes.summary.movedFromSk42, c.moved);
  const std::string track = ReadFile(tracks);
  // The 9 skips that marker line and its CR LF. The count before the points is one higher when a
  // heading row is present, yet only the four points follow.
  EXPECT_EQ(track.substr(track.find("8421376\r\n") + 9),
            std::to_string(4 + !c.heading.empty()) + "\r\n" + (c.moved ? kMoved : kAsTyped));
  const std::string waypoint = ReadFile(waypoints);
  // Only MSK reaches the waypoint file. Its marker PT makes it both a point and a track point,
  // while the other rows have no marker and so are track points only.
  EXPECT_EQ(waypoint.substr(waypoint.find("magellan\r\n") + 10),
            std::string(c.moved ? "1,MSK, 55.755843,37.615425" : "1,MSK, 55.755800,37.617300") +
                ",0,0,0,3,0,65535,Moscow, 0,0,0,492,6,0,17,0,10.0,2,,,\r\n");
}

// With kAuto, the heading turns the shift on in both encodings. An explicit kWgs84 overrides a
// heading that names SK-42, and kSk42 moves a table that has no heading at all.
INSTANTIATE_TEST_SUITE_P(
    Tables, Sk42TableTest,
    ::testing::Values(
        // Широта (СК-42), Windows-1251, in a coordinate cell.
        DatumCase{"cp1251", "N\t\xD8\xE8\xF0\xEE\xF2\xE0 (\xD1\xCA-42)\tM\tL\tM\r\n", Datum::kAuto,
                  true},
        DatumCase{"utf8", "Имя\tШирота\tМинуты\tДолгота\tМинуты\tВысота\tПулково 1942\r\n",
                  Datum::kAuto, true},
        DatumCase{"overridden", "N\tLat SK42\tM\tL\tM\r\n", Datum::kWgs84, false},
        DatumCase{"unmarked", "N\tLat\tM\tLon\tM\tAlt\tWGS 84\r\n", Datum::kAuto, false},
        DatumCase{"noHeading", "", Datum::kAuto, false},
        DatumCase{"given", "", Datum::kSk42, true}),
    [](const auto& info) { return std::string(info.param.what); });

// Moved, a point beyond a pole or past 180 degrees would land somewhere
// plausible; it is refused instead.
TEST_F(Sk42TableTest, SkipsPointsOffTheGlobe) {
  // After the heading row, A lies exactly on the pole and is kept. B (-90.5), C (90 and one
  // minute) and F (-180 and half a minute) fall off the globe once read, D has 61 minutes, and E
  // has longitude 397.
  const ScriptedBoxes boxes =
      Run("N\tSK-42\tM\tL\tM\r\nA\t90\t0\t0\t0\t\tpole\tP\r\nB\t-90\t30\t0\t0\t\t\tP\r\n"
          "C\t$5A\t1\t0\t0\t\t\tPT\r\nD\t53\t61\t0\t0\t\t\tP\r\n"
          "E\t53\t0\t397\t0\t\t\tP\r\nF\t53\t0\t-180\t0.5\t\t\tT\r\n",
          Datum::kAuto);
  // The skipped rows add no shown message; only the ready notice appears, and the skips are
  // reported through the summary alone.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{std::string("information: ") + kReadyText});
  const RunSummary& summary = boxes.summary;
  EXPECT_TRUE(summary.movedFromSk42);
  ASSERT_EQ(summary.skippedLines, 5);
  EXPECT_EQ(summary.firstSkipped[0].lineNumber, 3);
  EXPECT_EQ(summary.firstSkipped[0].why, Rejection::kNoWgs84Place);
  EXPECT_EQ(summary.firstSkipped[0].cell, kLatDegrees);
  // The refused cell's text joins degrees and minutes as typed, to six decimals: -90 and 30
  // minutes gives -90.500000.
  EXPECT_EQ(summary.firstSkipped[0].text, "-90.500000");
  EXPECT_EQ(summary.firstSkipped[1].text, "$5A.016667");  // 90 degrees, as typed
  EXPECT_EQ(summary.firstSkipped[2].why, Rejection::kOutOfRange);
  // E and F are refused by their longitude, 397 and -180 less half a minute.
  for (const std::size_t i : {3, 4}) {
    EXPECT_EQ(summary.firstSkipped[i].why, Rejection::kNoWgs84Place);
    EXPECT_EQ(summary.firstSkipped[i].cell, kLonDegrees);
  }
  EXPECT_EQ(summary.firstSkipped[3].text, "397.000000");
  EXPECT_EQ(summary.firstSkipped[4].text, "-180.008333");
  // Rejected points keep their numbers used up, as any rejected row.
  const std::string waypoint = ReadFile(waypoints);
  // Only A is written, moved off the exact pole. B, C, D and E carry a P too, but they are
  // refused.
  EXPECT_EQ(waypoint.substr(waypoint.find("magellan\r\n") + 10),
            "1,A, 89.998701,-76.301258,0,0,0,3,0,65535,pole, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
  // The note names the heading cell that turned the shift on and lists every skipped line.
  EXPECT_EQ(ClosingNote(summary),
            "Координаты пересчитаны из СК-42 в WGS 84: так сказано в ячейке «SK-42» (строка 1, "
            "столбец 2).\nПропущены строки: 3, 4, 5, 6, 7 — числа в них не читаются или точки вне "
            "земного шара.");
}

}  // namespace
}  // namespace tavrinok

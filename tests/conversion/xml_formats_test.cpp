/*
 * Tests the GPX and KML writers and the text helpers they use. Document reads each line as a run
 * would, gathers the bounds for GPX and the track's shape for KML, and then drives a writer
 * through Begin, one Waypoint, each TrackPoint and End into a MemorySink, so that whole files can
 * be compared. Further tests cover XML escaping and the widening of Windows-1251, undoing a
 * spreadsheet's quotes, and decimal altitudes in millimetres. Others cover writing huge texts in
 * pieces, the range check on latitude and longitude, and the table name taken from a path.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "conversion/formats/gpx_format.h"
#include "conversion/formats/kml_format.h"
#include "conversion/formats/xml_text.h"
#include "conversion/text/cell_quotes.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::MemorySink;

// A row's point, as the run reads it.
const Categories kNoCategories;

Point PointOf(const std::string& line, TextEncoding encoding = TextEncoding::kWindows1251) {
  static std::string kept;
  // The line is copied into a static string, which stays alive after the call until the next
  // PointOf replaces it.
  kept = line;
  Row row;
  row.cells = SplitLine(kept);
  row.encoding = encoding;
  Point point;
  static PointReader reader;
  // Read returning true means the row was refused, and every line given here must be readable.
  EXPECT_FALSE(reader.Read(row, Classify(row.cells), point)) << line;
  return point;
}

const std::string kGpxStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tavrinok 1.1\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
const std::string kKmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n  <name>points</name>\n"
    "  <Style id=\"waypoint\"><IconStyle><color>ff00a5ff</color></IconStyle></Style>\n"
    "  <Style id=\"track\"><IconStyle><color>ff0000ff</color></IconStyle>"
    "<LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";

// A file of the waypoint, if any, and the track points, with the bounds or
// the track's shape a run would find for them.
template <typename Writer>
std::string Document(const std::string& waypoint, const std::vector<std::string>& track) {
  // Bounds gather every point, the waypoint included, for GPX's metadata. The shape counts the
  // track points and notes whether some have an altitude and some lack one, for KML.
  Bounds bounds;
  TrackShape shape;
  std::vector<Point> points;
  for (const std::string& line : track) {
    points.push_back(PointOf(line));
    bounds.Add(points.back());
    (points.back().millimetres ? shape.someWithAltitude : shape.someWithout) = true;
  }
  shape.points = static_cast<std::int64_t>(track.size());
  MemorySink sink;
  std::optional<Point> first;
  if (!waypoint.empty()) bounds.Add(*(first = PointOf(waypoint)));
  // A lambda called at once picks the constructor, since the two writers take different arguments;
  // if constexpr drops the branch for the other writer.
  Writer writer = [&] {
    if constexpr (std::is_same_v<Writer, GpxWriter>)
      return GpxWriter(sink, "points", bounds);
    else
      return KmlWriter(sink, "points", shape, kNoCategories);
  }();
  writer.Begin();
  if (first) writer.Waypoint(PointOf(waypoint), 1);
  for (const std::string& line : track) writer.TrackPoint(PointOf(line));
  writer.End();
  return sink.bytes;
}

// 53° 12.123' is 53.202050 and 50° 25.123' is 50.418717, and the comma in the description passes
// through untouched.
const std::string kWaypoint = "WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tP";
// T1 is -0.5 at longitude 180, which the writers put out as -180. T2 reads 053 as 53 and the
// hexadecimal $1F as 31, with altitude -5.
const std::vector<std::string> kTrack = {"T1\t-0\t30\t180\t0", "T2\t053\t0\t$1F\t0\t-5"};

TEST(GpxWriterTest, WritesMetadataWaypointsThenOneTrack) {
  EXPECT_EQ(Document<GpxWriter>(kWaypoint, kTrack),
            kGpxStart +
                "  <metadata><name>points</name><bounds minlat=\"-0.500000\" "
                "minlon=\"-180.000000\" maxlat=\"53.202050\" maxlon=\"50.418717\"/></metadata>\n"
                "  <wpt lat=\"53.202050\" lon=\"50.418717\"><ele>100</ele><name>WPT1</name>"
                "<desc>Lake,north</desc></wpt>\n"
                "  <trk>\n    <name>points</name>\n    <trkseg>\n"
                "      <trkpt lat=\"-0.500000\" lon=\"-180.000000\"></trkpt>\n"
                "      <trkpt lat=\"53.000000\" lon=\"31.000000\"><ele>-5</ele></trkpt>\n"
                "    </trkseg>\n  </trk>\n"
                "</gpx>\n");
}

TEST(KmlWriterTest, WritesStylesAndAFolderForEachKind) {
  // KML puts longitude before latitude. The waypoint has an altitude and so is absolute, while the
  // track, one of whose points lacks an altitude, is clamped to the ground.
  EXPECT_EQ(Document<KmlWriter>(kWaypoint, kTrack),
            kKmlStart +
                "  <Folder><name>Точки</name>\n"
                "  <Placemark><name>WPT1</name><description>Lake,north</description>"
                "<styleUrl>#waypoint</styleUrl><Point><altitudeMode>absolute</altitudeMode>"
                "<coordinates>50.418717,53.202050,100</coordinates></Point></Placemark>\n"
                "  </Folder>\n"
                "  <Folder><name>Трек</name>\n"
                "  <Placemark><name>points</name><styleUrl>#track</styleUrl><LineString>"
                "<tessellate>1</tessellate><altitudeMode>clampToGround</altitudeMode>"
                "<coordinates>\n"
                "    -180.000000,-0.500000\n"
                "    31.000000,53.000000,-5\n"
                "  </coordinates></LineString></Placemark>\n"
                "  </Folder>\n"
                "</Document>\n</kml>\n");
}

// Heights are above sea level; without one a point lies on the ground, and
// so does a track that lacks some: drawn above sea level it would dive to 0
// at every point without a height.
struct HeightCase {
  std::string name;
  std::vector<std::string> track;
  std::string geometry;
};

class KmlHeightTest : public testing::TestWithParam<HeightCase> {};

TEST_P(KmlHeightTest, FollowTheAltitudesGiven) {
  const std::string kml = Document<KmlWriter>("", GetParam().track);
  const std::size_t start = kml.find("<styleUrl>#track</styleUrl>");
  ASSERT_NE(start, std::string::npos) << kml;
  const std::size_t end = kml.find("</Placemark>", start);
  // 27 is the length of the track's styleUrl element, so the substring is the geometry alone, up
  // to </Placemark>.
  EXPECT_EQ(kml.substr(start + 27, end - start - 27), GetParam().geometry);
}

// A cell of x gives no altitude, and 1234,5 with a comma reads as 1234.5.
INSTANTIATE_TEST_SUITE_P(
    Tracks, KmlHeightTest,
    testing::Values(HeightCase{"AllAltitudes",
                               {"T\t53\t0\t50\t0\t120", "T\t53\t1\t50\t0\t1234,5"},
                               "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\n"
                               "    50.000000,53.000000,120\n    50.000000,53.016667,1234.5\n"
                               "  </coordinates></LineString>"},
                    HeightCase{"NoAltitudes",
                               {"T\t53\t0\t50\t0", "T\t53\t1\t50\t0\tx"},
                               "<LineString><tessellate>1</tessellate><altitudeMode>clampToGround"
                               "</altitudeMode><coordinates>\n"
                               "    50.000000,53.000000\n    50.000000,53.016667\n"
                               "  </coordinates></LineString>"},
                    HeightCase{"SomeAltitudes",
                               {"T\t53\t0\t50\t0\t120", "T\t53\t1\t50\t0"},
                               "<LineString><tessellate>1</tessellate><altitudeMode>clampToGround"
                               "</altitudeMode><coordinates>\n"
                               "    50.000000,53.000000,120\n    50.000000,53.016667\n"
                               "  </coordinates></LineString>"},
                    // KML has no line of one point.
                    HeightCase{"OnePointWithAltitude",
                               {"T\t53\t0\t50\t0\t0.125"},
                               "<Point><altitudeMode>absolute</altitudeMode>"
                               "<coordinates>50.000000,53.000000,0.125</coordinates></Point>"},
                    HeightCase{"OnePointWithout",
                               {"T\t53\t0\t50\t0"},
                               "<Point><coordinates>50.000000,53.000000</coordinates></Point>"}),
    [](const auto& info) { return info.param.name; });

TEST(KmlWriterTest, NamesAOnePointTrackAfterTheTrack) {
  // A one-point track is written as a Point under the track's name, after the waypoint folder is
  // closed.
  const std::string kml = Document<KmlWriter>(kWaypoint, {"T\t53\t0\t50\t0"});
  EXPECT_NE(kml.find("  </Folder>\n  <Folder><name>Трек</name>\n  <Placemark><name>points</name>"
                     "<styleUrl>#track</styleUrl><Point>"),
            std::string::npos)
      << kml;
  EXPECT_TRUE(kml.ends_with("</Point></Placemark>\n  </Folder>\n</Document>\n</kml>\n"));
}

// A long track is cut into LineStrings of at most kLineStringPoints, each
// starting at the point the one before ends with; none is lost.
TEST(KmlWriterTest, CutsALongTrackIntoPiecesThatMeet) {
  // The first count just fits in one LineString. Pieces share their ends, so 2k + 51 points take
  // k, then k - 1 new ones, then the 52 left, three pieces in all.
  for (const std::int64_t count : {kLineStringPoints, 2 * kLineStringPoints + 51}) {
    SCOPED_TRACE(count);
    MemorySink sink;
    KmlWriter writer(sink, "t", {count, false, true}, kNoCategories);
    writer.Begin();
    Point point = PointOf("T\t0\t0\t0\t0");
    for (std::int64_t i = 0; i < count; ++i) {
      // The point's longitude carries its index, so each written line tells which point it is: i =
      // 123 is written as 0.000123.
      point.longitude.microdegrees = i;
      writer.TrackPoint(point);
    }
    writer.End();
    std::vector<std::vector<std::int64_t>> pieces;
    std::size_t at = 0;
    while ((at = sink.bytes.find("<coordinates>\n", at)) != std::string::npos) {
      pieces.emplace_back();
      at += 14;
      // Coordinate lines start with four spaces, and the closing tag, indented by two, ends the
      // piece.
      for (std::size_t end; (end = sink.bytes.find('\n', at)) != std::string::npos &&
                            sink.bytes.compare(at, 4, "    ") == 0;
           at = end + 1)
        pieces.back().push_back(std::stoll(sink.bytes.substr(at + 6, 6)));
    }
    const bool cut = count > kLineStringPoints;
    EXPECT_EQ(sink.bytes.find("<MultiGeometry>") != std::string::npos, cut);
    ASSERT_EQ(pieces.size(), cut ? 3u : 1u);
    std::int64_t next = 0;
    for (const auto& piece : pieces) {
      EXPECT_LE(static_cast<std::int64_t>(piece.size()), kLineStringPoints);
      // The first piece starts at 0, and each later one at the last point of the piece before.
      EXPECT_EQ(piece.front(), next == 0 ? 0 : next - 1);
      for (std::size_t i = 1; i < piece.size(); ++i) ASSERT_EQ(piece[i], piece[i - 1] + 1);
      next = piece.back() + 1;
    }
    // next ends one past the last index, so every point was written.
    EXPECT_EQ(next, count);
  }
}

TEST(XmlWritersTest, LeaveOutEmptyNamesDescriptionsAndAltitudes) {
  MemorySink gpx, kml;
  // The name is a space and trims to nothing, the altitude likewise, and the description ""
  // unquotes to empty, so all three are left out.
  const Point point = PointOf(" \t1\t0\t2\t0\t \t\"\"\tP");
  // Waypoint is called without Begin, so each sink holds that one element, and KML opens the
  // waypoint folder along with it.
  GpxWriter(gpx, "x", {}).Waypoint(point, 1);
  KmlWriter(kml, "x", {}, kNoCategories).Waypoint(point, 1);
  EXPECT_EQ(gpx.bytes, "  <wpt lat=\"1.000000\" lon=\"2.000000\"></wpt>\n");
  EXPECT_EQ(kml.bytes,
            "  <Folder><name>Точки</name>\n  <Placemark><styleUrl>#waypoint</styleUrl><Point>"
            "<coordinates>2.000000,1.000000</coordinates></Point></Placemark>\n");
}

// Names and descriptions as typed, without the quoting the spreadsheet
// added; the waypoint file's description rule is the same one.
TEST(XmlWritersTest, WriteNamesAndDescriptionsWithoutTheSpreadsheetsQuotes) {
  MemorySink gpx;
  // Doubled quotes inside a quoted cell become one quote, which is then escaped as &quot;.
  GpxWriter(gpx, "x", {})
      .Waypoint(PointOf("\"Камень \"\"Три брата\"\"\"\t1\t0\t2\t0\t\t\"a \"\"b\"\"\"\tP",
                        TextEncoding::kUtf8),
                1);
  EXPECT_EQ(gpx.bytes,
            "  <wpt lat=\"1.000000\" lon=\"2.000000\"><name>Камень &quot;Три брата&quot;</name>"
            "<desc>a &quot;b&quot;</desc></wpt>\n");
}

struct XmlTextCase {
  std::string name;
  std::string text;
  TextEncoding encoding;
  std::string xml;
};

class XmlTextTest : public testing::TestWithParam<XmlTextCase> {};

TEST_P(XmlTextTest, EscapesAndReplaces) {
  std::string out;
  AppendXmlText(out, GetParam().text, GetParam().encoding);
  EXPECT_EQ(out, GetParam().xml);
}

using enum TextEncoding;

// Control bytes become '?' except TAB, and 0x7F is kept. U+FFFE and U+FFFF are replaced while
// U+FFFD stays. Windows-1251 text is turned into UTF-8, with its byte 0x98 becoming '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlTextTest,
    testing::Values(
        XmlTextCase{"Markup", "a&b<c>d\"e'f", kUtf8, "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        XmlTextCase{"ControlBytes", std::string("a\0b\x01\x1F\t\x7F", 7), kUtf8, "a?b??\t\x7F"},
        XmlTextCase{"NonCharacters", "a\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", kUtf8,
                    "a??\xEF\xBF\xBD"},
        XmlTextCase{"Utf8Kept", "Қала Сад 😀", kUtf8, "Қала Сад 😀"},
        XmlTextCase{"Windows1251Widened", "\xD1\xE0\xE4 \xB9\x98\xA0&", kWindows1251,
                    "Сад №?\u00A0&amp;"},
        XmlTextCase{"Windows1251Controls", std::string("\x01\xC0\0", 3), kWindows1251, "?А?"}),
    [](const auto& info) { return info.param.name; });

// С takes two bytes in UTF-8 and № three, so 6000 bytes in become 15000 out. The leading < checks
// that the text is appended, not written over.
TEST(XmlTextTest, WidensLongWindows1251TextWhole) {
  // Two- and three-byte characters across the pieces the text is widened in.
  std::string text;
  std::string xml;
  for (int i = 0; i < 3000; ++i) {
    text += "\xD1\xB9";
    xml += "С№";
  }
  std::string out = "<";
  AppendXmlText(out, text, kWindows1251);
  EXPECT_EQ(out, "<" + xml);
}

struct QuoteCase {
  std::string cell;
  std::string text;
};

class UnquotedCellTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(UnquotedCellTest, IsTheTextAsTyped) {
  // The buffer starts with leftovers, which must not leak into the result.
  std::string buffer = "left over";
  EXPECT_EQ(UnquotedCell(GetParam().cell, buffer), GetParam().text) << GetParam().cell;
}

// Only a cell that both starts and ends with a quote is unquoted, with its doubled quotes made
// single. A lone quote gives empty, while "x and 5" stay as typed.
INSTANTIATE_TEST_SUITE_P(Cells, UnquotedCellTest,
                         testing::Values(QuoteCase{"plain", "plain"},
                                         QuoteCase{"\"Say \"\"hi\"\"\"", "Say \"hi\""},
                                         QuoteCase{"\"a\"", "a"}, QuoteCase{"\"", ""},
                                         QuoteCase{"\"\"", ""}, QuoteCase{"\"\"\"\"", "\""},
                                         QuoteCase{"a\"\"\"b", "a\"\"b"}, QuoteCase{"5\"", "5\""},
                                         QuoteCase{"\"x", "\"x"}, QuoteCase{"", ""}));

struct DecimalAltitudeCase {
  std::string cell;
  std::optional<std::int64_t> millimetres;
  std::string written;  // in GPX and KML
};

class DecimalAltitudeTest : public testing::TestWithParam<DecimalAltitudeCase> {};

TEST_P(DecimalAltitudeTest, ReadsDecimalMetres) {
  const auto millimetres = DecimalMillimetres(GetParam().cell);
  EXPECT_EQ(millimetres, GetParam().millimetres) << GetParam().cell;
  if (!millimetres) return;
  std::string out;
  AppendAltitude(out, *millimetres);
  EXPECT_EQ(out, GetParam().written);
}

// Millimetres are rounded from the fourth decimal on: 12.3456 m is 12345.6 mm, so 12346. Written
// back, trailing zeros are dropped, so 8848000 mm is 8848. A letter after the digits refuses the
// cell even past the third decimal.
INSTANTIATE_TEST_SUITE_P(
    Cells, DecimalAltitudeTest,
    testing::Values(
        DecimalAltitudeCase{"1234.5", 1234500, "1234.5"},
        DecimalAltitudeCase{"1234,5", 1234500, "1234.5"},
        DecimalAltitudeCase{"-0,25", -250, "-0.25"}, DecimalAltitudeCase{"+3.001", 3001, "3.001"},
        DecimalAltitudeCase{"12.3456", 12346, "12.346"},
        // Halves beyond the third decimal go to the even neighbour.
        DecimalAltitudeCase{"0.0005", 0, "0"}, DecimalAltitudeCase{"0.0015", 2, "0.002"},
        DecimalAltitudeCase{"0.00051", 1, "0.001"}, DecimalAltitudeCase{".5", 500, "0.5"},
        DecimalAltitudeCase{"7.", 7000, "7"}, DecimalAltitudeCase{"8848", 8848000, "8848"},
        DecimalAltitudeCase{"-0.0", 0, "0"}, DecimalAltitudeCase{"", std::nullopt, ""},
        DecimalAltitudeCase{".", std::nullopt, ""}, DecimalAltitudeCase{"-", std::nullopt, ""},
        DecimalAltitudeCase{"1.2.3", std::nullopt, ""},
        DecimalAltitudeCase{"1,2.3", std::nullopt, ""},
        DecimalAltitudeCase{"1e3", std::nullopt, ""}, DecimalAltitudeCase{"12 m", std::nullopt, ""},
        DecimalAltitudeCase{"1.23x", std::nullopt, ""},
        DecimalAltitudeCase{"1.2345x", std::nullopt, ""},
        DecimalAltitudeCase{"9999999999999", std::nullopt, ""}));

TEST(XmlTextTest, WritesAltitudesOfBothKinds) {
  // An integer cell by the waypoint file's rule, hexadecimal included.
  EXPECT_EQ(PointOf("A\t1\t0\t2\t0\t$FFFFFFFF").millimetres, -1000);
  const Point decimal = PointOf("A\t1\t0\t2\t0\t12,5");
  EXPECT_EQ(decimal.millimetres, 12500);
  EXPECT_FALSE(decimal.metres);
}

// A text too long to be held twice goes out in pieces, cut where no
// character or forbidden character is split: the same bytes as in one
// piece, and never much of it held at once.
TEST(XmlTextTest, WritesHugeTextsInPiecesAsInOne) {
  // Each unit is repeated past 300000 bytes. The quotes, multibyte characters, the noncharacter
  // and the markup set something that must not be split at every place a piece could end.
  const struct {
    std::string unit;
    TextEncoding encoding;
  } cases[] = {
      {"\"\"", kUtf8},
      {"a\"\"", kUtf8},
      {"Қала ", kUtf8},
      {"Ж😀", kUtf8},
      {"\xEF\xBF\xBF&", kUtf8},
      {"\xD1\xB9\"\"", kWindows1251},
      {"x\x01<\"", kWindows1251},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.unit));
    std::string text;
    while (text.size() < 300000) text += c.unit;
    std::string whole = "<p>";
    AppendElement(whole, "desc", text, c.encoding);
    MemorySink sink;
    std::string buffer = "<p>";
    WriteElement(sink, buffer, "desc", text, c.encoding);
    // Whatever stays unflushed must be under 1 MiB.
    EXPECT_LT(buffer.size(), 1u << 20);
    // What reached the sink, followed by what is still buffered after <p>, must equal the element
    // built in one go.
    EXPECT_EQ(sink.bytes + buffer, whole);
  }
}

struct GlobeCase {
  std::string line;
  std::optional<Field> offCell;
};

class OffTheGlobeTest : public testing::TestWithParam<GlobeCase> {};

TEST_P(OffTheGlobeTest, HoldsOnlyLatitudesAndLongitudesOnTheGlobe) {
  const auto refusal = OffTheGlobe(PointOf(GetParam().line));
  EXPECT_EQ(refusal.has_value(), GetParam().offCell.has_value()) << GetParam().line;
  if (refusal) {
    EXPECT_EQ(refusal->cell, *GetParam().offCell);
    EXPECT_EQ(refusal->why, Rejection::kOffTheGlobe);
  }
}

// Exactly ±90 and ±180 pass. A ten-thousandth of a minute past either is refused, and so are -91,
// $FFFFFF00 (-256 by the integer rule) and the smallest int32, each naming its cell.
INSTANTIATE_TEST_SUITE_P(Points, OffTheGlobeTest,
                         testing::Values(GlobeCase{"A\t90\t0\t180\t0", std::nullopt},
                                         GlobeCase{"A\t-90\t0\t-180\t0", std::nullopt},
                                         GlobeCase{"A\t90\t0.0001\t0\t0", kLatDegrees},
                                         GlobeCase{"A\t-91\t0\t0\t0", kLatDegrees},
                                         GlobeCase{"A\t0\t0\t180\t0.0001", kLonDegrees},
                                         GlobeCase{"A\t0\t0\t$FFFFFF00\t0", kLonDegrees},
                                         GlobeCase{"A\t-2147483648\t0\t0\t0", kLatDegrees}));

// A name's folder ends at / or \, and only the last extension is removed. A name that is just a
// leading dot and a word stays whole, and a Windows-1251 name comes back as UTF-8.
TEST(TableNameTest, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(TableName("/home/u/points.txt"), "points");
  EXPECT_EQ(TableName("C:\\data\\my.points.txt"), "my.points");
  EXPECT_EQ(TableName("маршрут.txt"), "маршрут");
  EXPECT_EQ(TableName("\xEC\xE0\xF0\xF8\xF0\xF3\xF2.txt"), "маршрут");  // Windows-1251
  EXPECT_EQ(TableName(".hidden"), ".hidden");
}

}  // namespace
}  // namespace tavrinok

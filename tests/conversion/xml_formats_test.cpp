#include <gtest/gtest.h>

#include <string>

#include "conversion/formats/gpx_format.h"
#include "conversion/formats/kml_format.h"
#include "conversion/formats/xml_text.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::MemorySink;

// A row's point, as the run reads it.
Point PointOf(const std::string& line, TextEncoding encoding = TextEncoding::kWindows1251) {
  static std::string kept;
  kept = line;
  Row row;
  row.cells = SplitLine(kept);
  row.encoding = encoding;
  Point point;
  static PointReader reader;
  EXPECT_FALSE(reader.Read(row, Classify(row.cells), point)) << line;
  return point;
}

template <typename Writer>
std::string Document(const std::string& waypoint, const std::string& track1,
                     const std::string& track2) {
  MemorySink sink;
  Writer writer(sink, "points");
  writer.Begin();
  if (!waypoint.empty()) writer.Waypoint(PointOf(waypoint), 1);
  writer.TrackPoint(PointOf(track1));
  writer.TrackPoint(PointOf(track2));
  writer.End();
  return sink.bytes;
}

TEST(GpxWriterTest, WritesWaypointsThenOneTrack) {
  EXPECT_EQ(Document<GpxWriter>("WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tP",
                                "T1\t-0\t30\t180\t0", "T2\t053\t0\t$1F\t0\t-5"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"Tavrinok 1.1\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
            "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
            "  <wpt lat=\"53.202050\" lon=\"50.418717\"><ele>100</ele><name>WPT1</name>"
            "<desc>Lake,north</desc></wpt>\n"
            "  <trk>\n    <name>points</name>\n    <trkseg>\n"
            "      <trkpt lat=\"-0.500000\" lon=\"-180.000000\"></trkpt>\n"
            "      <trkpt lat=\"53.000000\" lon=\"31.000000\"><ele>-5</ele></trkpt>\n"
            "    </trkseg>\n  </trk>\n"
            "</gpx>\n");
}

TEST(KmlWriterTest, WritesPlacemarksThenOneLineString) {
  EXPECT_EQ(Document<KmlWriter>("WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tP",
                                "T1\t-0\t30\t180\t0", "T2\t053\t0\t$1F\t0\t-5"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
            "<Document>\n  <name>points</name>\n"
            "  <Placemark><name>WPT1</name><description>Lake,north</description><Point>"
            "<altitudeMode>relativeToGround</altitudeMode>"
            "<coordinates>50.418717,53.202050,100</coordinates></Point></Placemark>\n"
            "  <Placemark><name>points</name><LineString>"
            "<altitudeMode>relativeToGround</altitudeMode><coordinates>\n"
            "    -180.000000,-0.500000\n"
            "    31.000000,53.000000,-5\n"
            "  </coordinates></LineString></Placemark>\n"
            "</Document>\n</kml>\n");
}

TEST(XmlWritersTest, LeaveOutEmptyNamesDescriptionsAndAltitudes) {
  MemorySink gpx, kml;
  const Point point = PointOf(" \t1\t0\t2\t0\t \t\"\"\tP");
  GpxWriter(gpx, "x").Waypoint(point, 1);
  KmlWriter(kml, "x").Waypoint(point, 1);
  EXPECT_EQ(gpx.bytes, "  <wpt lat=\"1.000000\" lon=\"2.000000\"></wpt>\n");
  EXPECT_EQ(kml.bytes,
            "  <Placemark><Point><coordinates>2.000000,1.000000</coordinates></Point>"
            "</Placemark>\n");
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

TEST(XmlTextTest, ReducesDoubledQuotesOfADescription) {
  std::string out;
  AppendXmlText(out, UnquotedDescription("\"Say \"\"hi\"\"\""), kUtf8, true);
  EXPECT_EQ(out, "Say &quot;hi&quot;");
}

// A text too long to be held twice goes out in pieces, cut where no
// character, doubled quote or forbidden character is split: the same bytes
// as in one piece, and never much of it held at once.
TEST(XmlTextTest, WritesHugeTextsInPiecesAsInOne) {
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
    AppendElement(whole, "desc", text, c.encoding, true);
    MemorySink sink;
    std::string buffer = "<p>";
    WriteElement(sink, buffer, "desc", text, c.encoding, true);
    EXPECT_LT(buffer.size(), 1u << 20);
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

INSTANTIATE_TEST_SUITE_P(Points, OffTheGlobeTest,
                         testing::Values(GlobeCase{"A\t90\t0\t180\t0", std::nullopt},
                                         GlobeCase{"A\t-90\t0\t-180\t0", std::nullopt},
                                         GlobeCase{"A\t90\t0.0001\t0\t0", kLatDegrees},
                                         GlobeCase{"A\t-91\t0\t0\t0", kLatDegrees},
                                         GlobeCase{"A\t0\t0\t180\t0.0001", kLonDegrees},
                                         GlobeCase{"A\t0\t0\t$FFFFFF00\t0", kLonDegrees},
                                         GlobeCase{"A\t-2147483648\t0\t0\t0", kLatDegrees}));

TEST(TableNameTest, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(TableName("/home/u/points.txt"), "points");
  EXPECT_EQ(TableName("C:\\data\\my.points.txt"), "my.points");
  EXPECT_EQ(TableName("маршрут.txt"), "маршрут");
  EXPECT_EQ(TableName("\xEC\xE0\xF0\xF8\xF0\xF3\xF2.txt"), "маршрут");  // Windows-1251
  EXPECT_EQ(TableName(".hidden"), ".hidden");
}

}  // namespace
}  // namespace tavrinok

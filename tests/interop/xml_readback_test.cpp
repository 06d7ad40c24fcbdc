// The GPX and KML files of every interop table, read back by gpsbabel: the
// same points at the same coordinates and altitudes as the waypoint and
// track files it reads from the same table; GDAL reads the same points,
// names and altitudes from them; the GPX valid against the GPX 1.1 schema,
// the KML well-formed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
#include "gdal_reader.h"
#include "gpsbabel_reader.h"
#include "scripted_boxes.h"
#include "test_support.h"

namespace tavrinok::interop {
namespace {

namespace fs = std::filesystem;

bool Xmllint(const std::string& arguments) {
  return std::system(("xmllint --nonet --noout " + arguments + " 2>&1").c_str()) == 0;
}

// Same places; the waypoint file's feet and the metres come back as the same
// altitude, and an empty cell as none.
void ExpectSamePoints(const std::vector<ReadBackPoint>& xml,
                      const std::vector<ReadBackPoint>& ozi) {
  ASSERT_EQ(xml.size(), ozi.size());
  for (std::size_t i = 0; i < xml.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    EXPECT_NEAR(xml[i].latitude, ozi[i].latitude, 1e-6);
    EXPECT_NEAR(xml[i].longitude, ozi[i].longitude, 1e-6);
    ASSERT_EQ(xml[i].metres.has_value(), ozi[i].metres.has_value());
    if (xml[i].metres) {
      EXPECT_EQ(std::lround(*xml[i].metres * 3.28), std::lround(*ozi[i].metres / 0.3048));
    }
  }
}

// Two readers of one file agree: places, names, descriptions, and the
// heights that both read (gpsbabel gives one decimal).
void ExpectSameReading(const std::vector<ReadBackPoint>& gdal,
                       const std::vector<ReadBackPoint>& gpsbabel) {
  ASSERT_EQ(gdal.size(), gpsbabel.size());
  for (std::size_t i = 0; i < gdal.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    EXPECT_NEAR(gdal[i].latitude, gpsbabel[i].latitude, 1e-6);
    EXPECT_NEAR(gdal[i].longitude, gpsbabel[i].longitude, 1e-6);
    EXPECT_EQ(gdal[i].name, gpsbabel[i].name);
    EXPECT_EQ(gdal[i].description, gpsbabel[i].description);
    if (gdal[i].metres) {
      ASSERT_TRUE(gpsbabel[i].metres.has_value());
      EXPECT_NEAR(*gdal[i].metres, *gpsbabel[i].metres, 0.05);
    }
  }
}

struct XmlCase {
  const char* table;
  char separator;
};

class XmlReadBack : public testing::TestWithParam<XmlCase> {
 protected:
  void Convert(const std::string& waypoints, const std::string& tracks) {
    testing_support::ScriptedBoxes boxes({}, Answer::kYes);
    ConvertTable({fs::path(TAVRINOK_INTEROP_TABLES) / GetParam().table, folder.Path(waypoints),
                  folder.Path(tracks)},
                 boxes, {.decimalSeparator = GetParam().separator});
    ASSERT_EQ(boxes.shown.back(), std::string("information: ") + kReadyText);
  }
  std::vector<ReadBackPoint> Read(const std::string& format, const std::string& name,
                                  bool track) const {
    const std::string path = folder.Path(name);
    return fs::exists(path) ? ReadXml(format, path, track) : std::vector<ReadBackPoint>{};
  }
  std::vector<ReadBackPoint> ReadOzi(const std::string& name, bool track) const {
    const std::string path = folder.Path(name);
    if (!fs::exists(path)) return {};
    return track ? ReadTrack(path) : ReadWaypoints(path);
  }

  testing_support::TempFolder folder;
};

TEST_P(XmlReadBack, HoldsWhatTheOziFilesHold) {
  ASSERT_TRUE(fs::exists(GpsbabelPath())) << "gpsbabel is needed (Debian package gpsbabel)";
  ASSERT_TRUE(fs::exists(TAVRINOK_GPX_SCHEMA))
      << TAVRINOK_GPX_SCHEMA << " is missing: set TAVRINOK_GPX_SCHEMA to the GPX 1.1 schema";
  Convert("points.wpt", "points.plt");
  Convert("points.gpx", "points.gpx");
  Convert("points.kml", "points.kml");
  Convert("waypoints.gpx", "track.kml");

  EXPECT_TRUE(Xmllint("--schema " TAVRINOK_GPX_SCHEMA " " + folder.Path("points.gpx")));
  EXPECT_TRUE(Xmllint(folder.Path("points.kml")));
  const auto waypoints = ReadOzi("points.wpt", false);
  const auto track = ReadOzi("points.plt", true);
  ASSERT_FALSE(waypoints.empty() && track.empty());
  for (const auto& [format, name] : {std::pair{"gpx", "points.gpx"}, {"kml", "points.kml"}}) {
    SCOPED_TRACE(name);
    ExpectSamePoints(Read(format, name, false), waypoints);
    ExpectSamePoints(Read(format, name, true), track);
  }
  ExpectSamePoints(Read("gpx", "waypoints.gpx", false), waypoints);
  ExpectSamePoints(Read("kml", "track.kml", true), track);
  ASSERT_TRUE(HaveOgrinfo()) << "ogrinfo is needed (Debian package gdal-bin)";
  for (const auto& [format, name] : {std::pair{"gpx", "points.gpx"}, {"kml", "points.kml"}}) {
    for (const bool isTrack : {false, true}) {
      SCOPED_TRACE(std::string(name) + (isTrack ? " track" : " waypoints"));
      ExpectSameReading(ReadWithGdal(folder.Path(name), isTrack), Read(format, name, isTrack));
    }
  }
  // The names and descriptions are the table's own, not the waypoint file's.
  const auto named = Read("gpx", "points.gpx", false);
  const auto placemarks = Read("kml", "points.kml", false);
  for (std::size_t i = 0; i < named.size() && i < placemarks.size(); ++i) {
    EXPECT_EQ(named[i].name, placemarks[i].name);
    EXPECT_EQ(named[i].description, placemarks[i].description);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, XmlReadBack,
    testing::Values(XmlCase{"points-crlf.txt", '.'}, XmlCase{"points-quoted-lf.txt", '.'},
                    XmlCase{"comma-crlf.txt", ','}, XmlCase{"track-crlf.txt", '.'},
                    XmlCase{"points-utf8.txt", '.'}, XmlCase{"points-utf16be.txt", '.'},
                    XmlCase{"line-ends.txt", '.'}),
    [](const auto& info) {
      std::string name = fs::path(info.param.table).stem();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The table's Cyrillic text comes back whole from GPX and KML, commas and
// С included, whichever encoding the table was saved in.
TEST(XmlText, ComesBackAsTheTableHoldsIt) {
  testing_support::TempFolder folder;
  for (const char* table : {"points-crlf.txt", "points-utf8.txt", "points-utf16le.txt"}) {
    SCOPED_TRACE(table);
    testing_support::ScriptedBoxes boxes;
    const std::string gpx = folder.Path(std::string(table) + ".gpx");
    ConvertTable({fs::path(TAVRINOK_INTEROP_TABLES) / table, gpx, gpx}, boxes);
    const auto points = ReadXml("gpx", gpx, false);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[1].description, "Стоянка, у родника");
  }
}

// What the formats hold beyond the waypoint file: names with quotes as
// typed, decimal heights, a waypoint on the ground, read the same by both
// readers, in a GPX the schema takes.
TEST(XmlFeatures, ReadBackAsWritten) {
  ASSERT_TRUE(HaveOgrinfo()) << "ogrinfo is needed (Debian package gdal-bin)";
  testing_support::TempFolder folder;
  const std::string table =
      folder.Write("features.txt",
                   "\"Камень \"\"Три брата\"\"\"\t53\t0\t50\t0\t1234,5\t\"у \"\"реки\"\"\"\tP\r\n"
                   "Родник\t53\t1\t50\t2\t\tлес\tP\r\n"
                   "T1\t53\t2\t50\t3\t0.25\r\nT2\t53\t3\t50\t4\t-12\r\n");
  for (const char* name : {"f.gpx", "f.kml"}) {
    SCOPED_TRACE(name);
    testing_support::ScriptedBoxes boxes;
    ConvertTable({table, folder.Path(name), folder.Path(name)}, boxes);
    ASSERT_EQ(boxes.shown.back(), std::string("information: ") + kReadyText);
    const auto waypoints = ReadWithGdal(folder.Path(name), false);
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(waypoints[0].name, "Камень \"Три брата\"");
    EXPECT_EQ(waypoints[0].description, "у \"реки\"");
    EXPECT_EQ(waypoints[0].metres, 1234.5);
    EXPECT_EQ(waypoints[1].name, "Родник");
    EXPECT_FALSE(waypoints[1].metres);
    const auto track = ReadWithGdal(folder.Path(name), true);
    ASSERT_EQ(track.size(), 2u);
    EXPECT_EQ(track[0].metres, 0.25);
    EXPECT_EQ(track[1].metres, -12);
    const std::string format = std::string(name).substr(2);
    ExpectSameReading(waypoints, ReadXml(format, folder.Path(name), false));
    ExpectSameReading(track, ReadXml(format, folder.Path(name), true));
  }
  EXPECT_TRUE(Xmllint("--schema " TAVRINOK_GPX_SCHEMA " " + folder.Path("f.gpx")));
}

// A track far longer than one LineString may hold: libxml2 reads the KML
// without being told to accept huge texts, and GDAL finds every point once,
// in order.
TEST(XmlFeatures, LongTrackStaysReadable) {
  ASSERT_TRUE(HaveOgrinfo()) << "ogrinfo is needed (Debian package gdal-bin)";
  testing_support::TempFolder folder;
  constexpr int kPoints = 250001;
  std::string rows;
  for (int i = 0; i < kPoints; ++i)
    rows += "T\t" + std::to_string(i / 60000) + "\t" + std::to_string(i % 60000 / 1000.0) +
            "\t50\t0\t" + std::to_string(i % 3000) + "\r\n";
  const std::string table = folder.Write("long.txt", rows);
  testing_support::ScriptedBoxes boxes;
  ConvertTable({table, folder.Path("long.kml"), folder.Path("long.kml")}, boxes);
  ASSERT_EQ(boxes.shown.back(), std::string("information: ") + kReadyText);
  EXPECT_TRUE(Xmllint(folder.Path("long.kml")));
  const auto track = ReadWithGdal(folder.Path("long.kml"), true);
  ASSERT_EQ(track.size(), static_cast<std::size_t>(kPoints));
  for (int i = 0; i < kPoints; i += 49999) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(track[i].latitude, i / 60000 + i % 60000 / 1000.0 / 60, 1e-6);
    EXPECT_EQ(track[i].metres, i % 3000);
  }
}

// Symbols and categories from a heading's columns: GDAL finds each GPX
// waypoint's <sym> and <type>, and each KML category as a folder of its
// own holding its waypoints; the GPX still valid against the schema.
TEST(XmlFeatures, CategoriesReadBackAsGroups) {
  ASSERT_TRUE(HaveOgrinfo()) << "ogrinfo is needed (Debian package gdal-bin)";
  testing_support::TempFolder folder;
  const std::string table = folder.Write("groups.txt",
                                         "Название\tШирота\tДолгота\tСимвол\tГруппа\r\n"
                                         "W1\t53.1\t50.1\tFlag, Blue\tРодник\r\n"
                                         "W2\t53.2\t50.2\t\tПик\r\n"
                                         "W3\t53.3\t50.3\r\n"
                                         "W4\t53.4\t50.4\tFlag, Red\tРодник\r\n");
  struct Expected {
    const char* name;
    const char* symbol;
    const char* category;
  };
  const std::vector<Expected> inTable = {{"W1", "Flag, Blue", "Родник"},
                                         {"W2", "", "Пик"},
                                         {"W3", "", ""},
                                         {"W4", "Flag, Red", "Родник"}};
  // The waypoints without a category, then each category's folder.
  const std::vector<Expected> inFolders = {
      {"W3", "", ""}, {"W1", "", "Родник"}, {"W4", "", "Родник"}, {"W2", "", "Пик"}};
  for (const char* name : {"g.gpx", "g.kml"}) {
    SCOPED_TRACE(name);
    testing_support::ScriptedBoxes boxes;
    ConvertTable({table, folder.Path(name), folder.Path(name)}, boxes);
    ASSERT_EQ(boxes.shown.back(), std::string("information: ") + kReadyText);
    const auto& expected = std::string(name) == "g.gpx" ? inTable : inFolders;
    const auto waypoints = ReadWithGdal(folder.Path(name), false);
    ASSERT_EQ(waypoints.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(waypoints[i].name, expected[i].name);
      EXPECT_EQ(waypoints[i].symbol, expected[i].symbol) << expected[i].name;
      EXPECT_EQ(waypoints[i].category, expected[i].category) << expected[i].name;
    }
  }
  EXPECT_TRUE(Xmllint("--schema " TAVRINOK_GPX_SCHEMA " " + folder.Path("g.gpx")));
}

}  // namespace
}  // namespace tavrinok::interop

// The GPX and KML files of every interop table, read back by gpsbabel: the
// same points at the same coordinates and altitudes as the waypoint and
// track files it reads from the same table; the GPX valid against the GPX
// 1.1 schema, the KML well-formed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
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

}  // namespace
}  // namespace tavrinok::interop

// Grid coordinates to WGS 84 against PROJ run now, over the whole of one
// zone of each grid: Gauss–Krüger zone 7 through EPSG's definition of the
// zone and EPSG:5044 (cct), UTM zone 37 north and south with cs2cs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/datums/grid_zones.h"
#include "grid_reference_points.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::GridReference;
using testing_support::GroundMetres;
using testing_support::ReadFile;
using testing_support::TempFolder;

constexpr double kMillimetre = 0.001;

// Northings from the equator nearly to the pole, eastings across the
// zone and beyond its edges.
std::vector<GridReference> Sweep(Grid grid, int zone, bool south) {
  std::vector<GridReference> points;
  const double millions = grid == Grid::kGaussKruger ? zone * 1e6 : 0;
  for (double northing = 100000.25; northing < 9950000; northing += 350000)
    for (double offset = -495000.5; offset < 496000; offset += 55000)
      points.push_back({grid, zone, south, northing, millions + 500000 + offset, 0, 0});
  return points;
}

// The command's output, empty when it could not be run.
std::string RunOn(const std::string& command, const std::vector<GridReference>& points) {
  const TempFolder folder;
  std::ostringstream input;
  input.precision(17);
  for (const auto& p : points) input << p.easting << ' ' << p.northing << " 0 0\n";
  const std::string in = folder.Write("in.txt", input.str());
  const std::string out = folder.Path("out.txt");
  if (std::system((command + " < '" + in + "' > '" + out + "'").c_str()) != 0) return {};
  return ReadFile(out);
}

std::string FirstLine(const std::string& command) {
  const TempFolder folder;
  const std::string out = folder.Path("out.txt");
  if (std::system((command + " > '" + out + "'").c_str()) != 0) return {};
  const std::string text = ReadFile(out);
  return text.substr(0, text.find('\n'));
}

std::string GaussKrugerZone7Command() {
  std::string zone = FirstLine("projinfo EPSG:28407 -o PROJ -q --single-line");
  zone = zone.substr(0, zone.find(" +units"));
  std::string shift = FirstLine("projinfo -k operation EPSG:5044 -o PROJ -q --single-line");
  shift = shift.substr(shift.find("+step"));
  return "cct -d 12 +proj=pipeline +step +inv " + zone +
         " +step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1 " + shift;
}

// PROJ's latitude and longitude into the points; false when PROJ did not run.
bool ReadProj(const std::string& output, std::vector<GridReference>& points) {
  std::istringstream lines(output);
  for (auto& p : points) {
    if (!(lines >> p.latitude >> p.longitude)) return false;
    lines.ignore(1000, '\n');
  }
  return true;
}

TEST(GridProjTest, AgreesOverWholeZones) {
  struct Zone {
    Grid grid;
    int zone;
    bool south;
    std::string command;
  };
  const Zone zones[] = {{Grid::kGaussKruger, 7, false, GaussKrugerZone7Command()},
                        {Grid::kUtm, 37, false, "cs2cs -f %.12f EPSG:32637 EPSG:4326"},
                        {Grid::kUtm, 37, true, "cs2cs -f %.12f EPSG:32737 EPSG:4326"}};
  for (const Zone& z : zones) {
    std::vector<GridReference> points = Sweep(z.grid, z.zone, z.south);
    ASSERT_TRUE(ReadProj(RunOn(z.command, points), points))
        << "cs2cs, cct and projinfo (proj-bin) are needed: " << z.command;
    const double meridian = 6.0 * z.zone - (z.grid == Grid::kUtm ? 183 : 3);
    for (const GridReference& p : points) {
      SCOPED_TRACE(testing::Message() << p);
      const GridCoordinates c{p.northing, p.easting,
                              z.grid == Grid::kUtm ? std::optional<int>(z.zone) : std::nullopt,
                              z.south};
      const GridPoint ours = GridToWgs84(z.grid, c);
      if (ours.refusal == GridRefusal::kNone) {
        EXPECT_LE(GroundMetres(p.latitude, p.longitude, ours.wgs84.latitude, ours.wgs84.longitude),
                  kMillimetre);
      } else if (p.easting < 100000) {
        EXPECT_EQ(ours.refusal, GridRefusal::kShortEasting);
      } else {
        // Else refused only for being more than 5 degrees out, by PROJ's
        // longitude too (give or take the datum shift).
        EXPECT_EQ(ours.refusal, GridRefusal::kFarFromMeridian);
        EXPECT_GT(std::fabs(std::remainder(p.longitude - meridian, 360.0)), 4.99);
      }
    }
  }
}

}  // namespace
}  // namespace tavrinok

// The transformation against PROJ's own EPSG:5044 pipeline, run with cct.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/datums/pulkovo_1942.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

// A millimetre on the ground.
constexpr double kTolerance = 1e-8;

std::vector<GeodeticDegrees> Points() {
  std::vector<GeodeticDegrees> points;
  // Russia and its neighbours, from Kaliningrad over the 180th meridian to
  // Chukotka, off the whole degrees.
  for (double lat = 41.37; lat < 82; lat += 1)
    for (double lon = 19.71; lon < 191; lon += 2)
      points.push_back({lat, lon > 180 ? lon - 360 : lon});
  // The equator, the poles and the 180th meridian, also typed beyond it.
  for (double lon : {-200.0, -180.0, -179.9999, -90.0, 0.0, 0.0001, 45.0, 179.9999, 180.0, 190.0})
    for (double lat : {0.0, -0.0001, 0.0001, 89.9, -89.9, 90.0, -90.0})
      points.push_back({lat, lon});
  return points;
}

// Empty when PROJ could not be run.
std::vector<GeodeticDegrees> ProjResults(const std::vector<GeodeticDegrees>& points) {
  const TempFolder folder;
  std::ostringstream input;
  input.precision(17);
  for (const auto& p : points) input << p.latitude << ' ' << p.longitude << " 0 0\n";
  const std::string in = folder.Write("in.txt", input.str());
  const std::string pipeline = folder.Path("pipeline.txt");
  const std::string out = folder.Path("out.txt");
  if (std::system(("projinfo -k operation EPSG:5044 -o PROJ -q --single-line > '" + pipeline + "'")
                      .c_str()) != 0)
    return {};
  const std::string command = "cct -d 12 " +
                              ReadFile(pipeline).substr(0, ReadFile(pipeline).find('\n')) + " < '" +
                              in + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<GeodeticDegrees> results;
  std::istringstream lines(ReadFile(out));
  for (GeodeticDegrees r; lines >> r.latitude >> r.longitude;) {
    results.push_back(r);
    lines.ignore(1000, '\n');
  }
  return results;
}

// Longitudes of 180 and -180 are the same meridian.
double LongitudeDifference(double a, double b) {
  const double d = std::fabs(a - b);
  return std::fmin(d, 360 - d);
}

TEST(Pulkovo1942ProjTest, AgreesWithinAMillimetre) {
  const std::vector<GeodeticDegrees> points = Points();
  const std::vector<GeodeticDegrees> proj = ProjResults(points);
  ASSERT_EQ(proj.size(), points.size()) << "cct and projinfo (proj-bin) are needed";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const GeodeticDegrees ours = Pulkovo1942ToWgs84(points[i]);
    SCOPED_TRACE(testing::Message() << points[i].latitude << ' ' << points[i].longitude);
    EXPECT_NEAR(ours.latitude, proj[i].latitude, kTolerance);
    EXPECT_LE(LongitudeDifference(ours.longitude, proj[i].longitude), kTolerance);
  }
}

}  // namespace
}  // namespace tavrinok

// Grid coordinates to WGS 84: against PROJ's digits kept from one run, and
// the zone rules that refuse what cannot be a point of the zone.
#include "conversion/datums/grid_zones.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "grid_reference_points.h"

namespace tavrinok {
namespace {

using testing_support::GridReference;
using testing_support::GroundMetres;

// Filled by including the .inc file; each entry gives a grid, northing, easting, zone, hemisphere
// flag and the latitude and longitude PROJ gave, as the loop below reads them.
const std::vector<GridReference> kReferencePoints = {
#include "grid_reference_points.inc"
};

// Tolerance for the GroundMetres distance, taken as metres, so 0.001 is the millimetre of the
// test's name.
constexpr double kMillimetre = 0.001;

// The Gauss–Krüger zone from the easting's millions, UTM's from its column.
// One test for the lot: each point is a few microseconds.
TEST(GridReferenceTest, AgreesWithProjWithinAMillimetre) {
  for (const GridReference& p : kReferencePoints) {
    SCOPED_TRACE(testing::Message() << p);
    // The zone starts empty so that a Gauss–Krüger point must take it from the easting's leading
    // millions; only UTM is given its zone, since its easting carries none.
    GridCoordinates c{p.northing, p.easting, std::nullopt, p.south};
    if (p.grid == Grid::kUtm) c.zone = p.zone;
    const GridPoint point = GridToWgs84(p.grid, c);
    // ASSERT ends the whole test at the first refused point, so no distance is measured from a
    // point that was not converted.
    ASSERT_EQ(point.refusal, GridRefusal::kNone);
    EXPECT_EQ(point.zone, p.zone);
    // The streamed coordinates show our point when the distance check fails, while SCOPED_TRACE
    // above already shows the reference point.
    EXPECT_LE(GroundMetres(p.latitude, p.longitude, point.wgs84.latitude, point.wgs84.longitude),
              kMillimetre)
        << point.wgs84.latitude << ' ' << point.wgs84.longitude;
  }
}

// One rule case: what becomes the test's name, and zone is checked only when refusal is kNone, so
// refused rows carry 0.
struct ZoneCase {
  const char* what;
  Grid grid;
  GridCoordinates coordinates;
  GridRefusal refusal;
  int zone;
};

class GridZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(GridZoneTest, ReadsTheZoneOrRefuses) {
  const ZoneCase& c = GetParam();
  const GridPoint point = GridToWgs84(c.grid, c.coordinates);
  EXPECT_EQ(point.refusal, c.refusal);
  if (c.refusal == GridRefusal::kNone) {
    EXPECT_EQ(point.zone, c.zone);
  }
}

// Short names keep each row of the table on one line; in the rows an easting of 7413000 holds zone
// 7 in its millions and 413000 within the zone, while 413000 alone has no millions, so its zone
// can only come from the zone column.
constexpr Grid kGk = Grid::kGaussKruger;
constexpr Grid kUtm = Grid::kUtm;
using enum GridRefusal;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rules, GridZoneTest,
    ::testing::Values(
        ZoneCase{"millions",                  kGk,  {6181000, 7413000, {}, false},   kNone, 7},
        ZoneCase{"zone column agrees",        kGk,  {6181000, 7413000, 7, false},    kNone, 7},
        ZoneCase{"zone column alone",         kGk,  {6181000, 413000, 7, false},     kNone, 7},
        ZoneCase{"two-digit zone",            kGk,  {6181000, 12413000, {}, false},  kNone, 12},
        ZoneCase{"zone column disagrees",     kGk,  {6181000, 7413000, 8, false},    kZonesDisagree, 0},
        ZoneCase{"no zone anywhere",          kGk,  {6181000, 413000, {}, false},    kShortEasting, 0},
        ZoneCase{"grid label",                kGk,  {6181000, 13000, 7, false},      kShortEasting, 0},
        ZoneCase{"kilometres",                kGk,  {6181.0, 7413.0, {}, false},     kShortNorthing, 0},
        ZoneCase{"millions 61",               kGk,  {6181000, 61413000, {}, false},  kMillionsOutOfRange, 0},
        ZoneCase{"negative easting",          kGk,  {6181000, -7413000, {}, false},  kMillionsOutOfRange, 0},
        ZoneCase{"zone 0",                    kUtm, {6181000, 413000, 0, false},     kZoneOutOfRange, 0},
        ZoneCase{"zone 61",                   kGk,  {6181000, 413000, 61, false},    kZoneOutOfRange, 0},
        ZoneCase{"500 km west",               kGk,  {6181000, 7000000, {}, false},   kEastingTooFar, 0},
        ZoneCase{"UTM easting with millions", kUtm, {6181000, 7413000, 37, false},   kEastingTooFar, 0},
        ZoneCase{"X and Y swapped",           kGk,  {7413000, 6181000, {}, false},   kFarFromMeridian, 0},
        ZoneCase{"beyond the pole",           kGk,  {10200000, 7500000, {}, false},  kFarFromMeridian, 0},
        ZoneCase{"UTM near the equator",      kUtm, {5000, 413000, 37, false},       kNone, 37},
        ZoneCase{"UTM short in the south",    kUtm, {5000, 413000, 37, true},        kShortNorthing, 0},
        ZoneCase{"UTM short easting",         kUtm, {6181000, 13000, 37, false},     kShortEasting, 0}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) {
      // Test names keep only the letters and digits of what, so "zone column agrees" becomes
      // zonecolumnagrees; gtest accepts only such characters and underscores, and the names must
      // stay distinct.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });
// clang-format on

}  // namespace
}  // namespace tavrinok

#include "conversion/datums/grid_zones.h"

#include <cmath>

#include "conversion/datums/transverse_mercator.h"

namespace tavrinok {
namespace {

constexpr double kZoneMillions = 1000000;
constexpr double kFalseEasting = 500000;
constexpr double kUtmSouthFalseNorthing = 10000000;
constexpr double kMaxEastingOffset = 500000;
constexpr double kMaxDegreesFromMeridian = 5;
// A full coordinate in metres has at least six digits before the point;
// the labels along a map's grid (13000, the 13 of a kilometre line) and
// kilometres (6181.0) have fewer. Only a UTM northing north of the equator
// is small near it.
constexpr double kShortestFull = 100000;
constexpr int kZones = 60;

bool Short(double metres) {
  return std::fabs(metres) < kShortestFull;
}

GridRefusal ReadZone(Grid grid, const GridCoordinates& c, int& zone, double& easting) {
  if (!(grid == Grid::kUtm && !c.south) && Short(c.northing)) return GridRefusal::kShortNorthing;
  if (Short(c.easting)) return GridRefusal::kShortEasting;
  easting = c.easting;
  if (grid == Grid::kGaussKruger && std::fabs(c.easting) >= kZoneMillions) {
    const double millions = std::floor(c.easting / kZoneMillions);
    easting -= millions * kZoneMillions;
    if (c.zone && *c.zone != millions) return GridRefusal::kZonesDisagree;
    if (millions < 1 || millions > kZones) return GridRefusal::kMillionsOutOfRange;
    zone = static_cast<int>(millions);
    return GridRefusal::kNone;
  }
  // A Gauss–Krüger easting without its millions needs the zone column.
  if (!c.zone) return GridRefusal::kShortEasting;
  if (*c.zone < 1 || *c.zone > kZones) return GridRefusal::kZoneOutOfRange;
  zone = *c.zone;
  return GridRefusal::kNone;
}

}  // namespace

GridPoint GridToWgs84(Grid grid, const GridCoordinates& c) {
  GridPoint point;
  double easting = 0;
  point.refusal = ReadZone(grid, c, point.zone, easting);
  if (point.refusal != GridRefusal::kNone) return point;
  const double east = easting - kFalseEasting;
  if (std::fabs(east) >= kMaxEastingOffset) {
    point.refusal = GridRefusal::kEastingTooFar;
    return point;
  }
  const bool utm = grid == Grid::kUtm;
  const double north = utm && c.south ? c.northing - kUtmSouthFalseNorthing : c.northing;
  const MeridianDegrees onGrid = (utm ? kUtm : kGaussKruger).Inverse({north, east});
  if (!(std::fabs(onGrid.longitude) <= kMaxDegreesFromMeridian)) {
    point.refusal = GridRefusal::kFarFromMeridian;
    return point;
  }
  // Zone 1 of Gauss–Krüger is centred on 3 degrees east, of UTM on 177 west.
  const double meridian = 6.0 * point.zone - (utm ? 183 : 3);
  const double longitude = std::remainder(meridian + onGrid.longitude, 360.0);
  point.wgs84 = utm ? GeodeticDegrees{onGrid.latitude, longitude}
                    : Pulkovo1942ToWgs84({onGrid.latitude, longitude});
  return point;
}

}  // namespace tavrinok

// Points written as rectangular grid coordinates in metres: Gauss–Krüger in
// SK-42 (6-degree zones, the zone number as the millions of the easting, as
// on Soviet and Russian topographic maps) and UTM in WGS 84.
#pragma once

#include <optional>

#include "conversion/datums/pulkovo_1942.h"

namespace tavrinok {

enum class Grid { kGaussKruger, kUtm };

struct GridCoordinates {
  double northing = 0;      // X
  double easting = 0;       // Y; in Gauss–Krüger, the zone's millions included or not
  std::optional<int> zone;  // from a zone column; Gauss–Krüger can do without
  bool south = false;       // UTM's false northing of 10 000 000 m
};

// Why grid coordinates give no point. Short values are grid labels or
// kilometres, where a full coordinate in metres is needed; a Gauss–Krüger
// easting without its zone's millions is short without a zone column.
enum class GridRefusal {
  kNone,
  kShortNorthing,
  kShortEasting,
  kZoneOutOfRange,      // the zone column's, not 1 to 60
  kMillionsOutOfRange,  // the easting's millions, not 1 to 60
  kZonesDisagree,       // the zone column and the easting's millions
  kEastingTooFar,       // 500 km or more from the false easting
  kFarFromMeridian,     // more than 5 degrees of longitude, as with X and Y swapped
};

struct GridPoint {
  GridRefusal refusal = GridRefusal::kNone;
  int zone = 0;
  GeodeticDegrees wgs84;
};

// The point in WGS 84, unrounded, with the zone it was read in.
GridPoint GridToWgs84(Grid grid, const GridCoordinates& coordinates);

}  // namespace tavrinok

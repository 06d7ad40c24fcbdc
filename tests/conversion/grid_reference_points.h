// Points of every zone of both grids with PROJ's WGS 84 for them, shared by
// the fixed comparison and the live one.
#pragma once

#include <cmath>
#include <ostream>

#include "conversion/datums/grid_zones.h"

namespace tavrinok::testing_support {

struct GridReference {
  Grid grid;
  int zone;
  bool south;
  double northing;
  double easting;  // Gauss–Krüger: the zone's millions included
  double latitude;
  double longitude;
};

inline std::ostream& operator<<(std::ostream& out, const GridReference& p) {
  return out << (p.grid == Grid::kUtm ? "UTM " : "GK ") << p.zone << (p.south ? "S" : "") << " X "
             << p.northing << " Y " << p.easting;
}

// Metres on the ground between two nearby points, on a sphere of the
// Earth's size: enough to hold a millimetre.
inline double GroundMetres(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kMetresPerDegree = 6371000 * 3.14159265358979323846 / 180;
  double dLon = std::fabs(lon1 - lon2);
  dLon = std::fmin(dLon, 360 - dLon) * std::cos(lat1 * 3.14159265358979323846 / 180);
  return kMetresPerDegree * std::hypot(lat1 - lat2, dLon);
}

}  // namespace tavrinok::testing_support

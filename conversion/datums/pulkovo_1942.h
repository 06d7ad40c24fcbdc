// Soviet and Russian topographic maps are drawn in the Pulkovo 1942 datum
// (SK-42); the files this program writes are WGS 84, about 100-130 m away.
#pragma once

namespace tavrinok {

struct GeodeticDegrees {
  double latitude = 0;
  double longitude = 0;
};

// EPSG:5044, the parameters of GOST R 51794-2008, at height 0: geodetic on the
// Krassovsky 1940 ellipsoid to geocentric, a seven-parameter Helmert
// transformation in the coordinate-frame convention, geodetic on WGS 84.
// Latitudes lie within +-90; the longitude comes back within (-180, 180].
GeodeticDegrees Pulkovo1942ToWgs84(GeodeticDegrees sk42);

}  // namespace tavrinok

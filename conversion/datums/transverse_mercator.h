// Rectangular grid coordinates back to latitude and longitude: the
// transverse Mercator projection of Gauss–Krüger and UTM, inverted with
// Krüger's series in the third flattening to its sixth power, which holds
// to well under a millimetre within thousands of kilometres of the meridian.
#pragma once

#include <array>

#include "conversion/datums/ellipsoids.h"

namespace tavrinok {

struct GridOffset {
  double north = 0;  // metres from the equator, false northing taken off
  double east = 0;   // metres from the central meridian, false easting taken off
};

// Latitude, and longitude from the central meridian, in degrees on the
// projection's ellipsoid.
struct MeridianDegrees {
  double latitude = 0;
  double longitude = 0;
};

class TransverseMercator {
 public:
  constexpr TransverseMercator(const Ellipsoid& ellipsoid, double scale);
  MeridianDegrees Inverse(GridOffset offset) const;

 private:
  static constexpr int kOrder = 6;
  // Metres of the grid per radian of the sphere the ellipse is mapped to.
  double radius_;
  // Grid to the conformal sphere, and conformal latitude to geodetic.
  std::array<double, kOrder> toSphere_;
  std::array<double, kOrder> toGeodetic_;
};

constexpr TransverseMercator::TransverseMercator(const Ellipsoid& e, double scale)
    : radius_(0), toSphere_(), toGeodetic_() {
  const double n = e.f / (2 - e.f);
  const double n2 = n * n;
  radius_ = scale * e.a / (1 + n) * (1 + n2 * (1.0 / 4 + n2 * (1.0 / 64 + n2 * (1.0 / 256))));
  // Krüger's beta coefficients, to n^6.
  toSphere_ = {
      n * (1.0 / 2 +
           n * (-2.0 / 3 +
                n * (37.0 / 96 + n * (-1.0 / 360 + n * (-81.0 / 512 + n * (96199.0 / 604800)))))),
      n2 * (1.0 / 48 +
            n * (1.0 / 15 + n * (-437.0 / 1440 + n * (46.0 / 105 + n * (-1118711.0 / 3870720))))),
      n2 * n * (17.0 / 480 + n * (-37.0 / 840 + n * (-209.0 / 4480 + n * (5569.0 / 90720)))),
      n2 * n2 * (4397.0 / 161280 + n * (-11.0 / 504 + n * (-830251.0 / 7257600))),
      n2 * n2 * n * (4583.0 / 161280 + n * (-108847.0 / 3991680)),
      n2 * n2 * n2 * (20648693.0 / 638668800)};
  // The conformal latitude to the geodetic one, to n^6.
  toGeodetic_ = {
      n * (2 +
           n * (-2.0 / 3 + n * (-2 + n * (116.0 / 45 + n * (26.0 / 45 + n * (-2854.0 / 675)))))),
      n2 * (7.0 / 3 + n * (-8.0 / 5 + n * (-227.0 / 45 + n * (2704.0 / 315 + n * (2323.0 / 945))))),
      n2 * n * (56.0 / 15 + n * (-136.0 / 35 + n * (-1262.0 / 105 + n * (73814.0 / 2835)))),
      n2 * n2 * (4279.0 / 630 + n * (-332.0 / 35 + n * (-399572.0 / 14175))),
      n2 * n2 * n * (4174.0 / 315 + n * (-144838.0 / 6237)),
      n2 * n2 * n2 * (601676.0 / 22275)};
}

// Gauss–Krüger on Krassovsky 1940 (scale 1) and UTM on WGS 84.
inline constexpr TransverseMercator kGaussKruger{kKrassovsky1940, 1.0};
inline constexpr TransverseMercator kUtm{kWgs84, 0.9996};

}  // namespace tavrinok

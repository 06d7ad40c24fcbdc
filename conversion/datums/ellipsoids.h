// The two ellipsoids of the datums this program reads.
#pragma once

namespace tavrinok {

struct Ellipsoid {
  double a;  // semi-major axis, m
  double f;  // flattening
  double E2() const { return f * (2 - f); }
  double B() const { return a * (1 - f); }
};
constexpr Ellipsoid kKrassovsky1940{6378245.0, 1 / 298.3};
constexpr Ellipsoid kWgs84{6378137.0, 1 / 298.257223563};

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

}  // namespace tavrinok

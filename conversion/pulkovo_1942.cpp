#include "conversion/pulkovo_1942.h"

#include <cmath>

namespace tavrinok {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600;

struct Ellipsoid {
  double a;  // semi-major axis, m
  double f;  // flattening
  double E2() const { return f * (2 - f); }
  double B() const { return a * (1 - f); }
};
constexpr Ellipsoid kKrassovsky1940{6378245.0, 1 / 298.3};
constexpr Ellipsoid kWgs84{6378137.0, 1 / 298.257223563};

// GOST R 51794-2008, SK-42 to WGS 84 (EPSG:5044), coordinate-frame rotations.
constexpr double kTx = 23.57;
constexpr double kTy = -140.95;
constexpr double kTz = -79.8;
constexpr double kRx = 0 * kRadiansPerArcSecond;
constexpr double kRy = -0.35 * kRadiansPerArcSecond;
constexpr double kRz = -0.79 * kRadiansPerArcSecond;
constexpr double kScale = 1 - 0.22e-6;

struct Geocentric {
  double x;
  double y;
  double z;
};

Geocentric ToGeocentric(GeodeticDegrees point, const Ellipsoid& e) {
  const double phi = point.latitude * kRadiansPerDegree;
  const double lambda = point.longitude * kRadiansPerDegree;
  const double sinPhi = std::sin(phi);
  const double cosPhi = std::cos(phi);
  const double n = e.a / std::sqrt(1 - e.E2() * sinPhi * sinPhi);
  return {n * cosPhi * std::cos(lambda), n * cosPhi * std::sin(lambda), n * (1 - e.E2()) * sinPhi};
}

// The linearised rotation EPSG defines for the method. In the coordinate-frame
// convention the angles rotate the axes, not the point: the signs are the
// opposite of the position-vector form that +towgs84 strings use.
Geocentric Helmert(const Geocentric& p) {
  return {kTx + kScale * (p.x + kRz * p.y - kRy * p.z),
          kTy + kScale * (-kRz * p.x + p.y + kRx * p.z),
          kTz + kScale * (kRy * p.x - kRx * p.y + p.z)};
}

// Bowring's closed form: exact on the ellipsoid, and for points tens of metres
// off it (as these are) its error is far below a micrometre.
GeodeticDegrees ToGeodetic(const Geocentric& c, const Ellipsoid& e) {
  const double b = e.B();
  const double secondE2 = e.E2() / (1 - e.E2());
  const double p = std::sqrt(c.x * c.x + c.y * c.y);
  const double theta = std::atan2(c.z * e.a, p * b);
  const double s = std::sin(theta);
  const double k = std::cos(theta);
  const double phi = std::atan2(c.z + secondE2 * b * s * s * s, p - e.E2() * e.a * k * k * k);
  return {phi / kRadiansPerDegree, std::atan2(c.y, c.x) / kRadiansPerDegree};
}

}  // namespace

GeodeticDegrees Pulkovo1942ToWgs84(GeodeticDegrees sk42) {
  return ToGeodetic(Helmert(ToGeocentric(sk42, kKrassovsky1940)), kWgs84);
}

}  // namespace tavrinok

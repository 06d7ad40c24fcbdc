#include "conversion/datums/pulkovo_1942.h"

#include <cmath>

#include "conversion/datums/ellipsoids.h"

namespace tavrinok {
namespace {

constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600;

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

struct Angles {
  double sinPhi;
  double cosPhi;
  double sinLambda;
  double cosLambda;
};

Angles AnglesOf(const GeodeticDegrees& point) {
  const double phi = point.latitude * kRadiansPerDegree;
  const double lambda = point.longitude * kRadiansPerDegree;
  return {std::sin(phi), std::cos(phi), std::sin(lambda), std::cos(lambda)};
}

Geocentric ToGeocentric(const Angles& t, const Ellipsoid& e) {
  const double n = e.a / std::sqrt(1 - e.E2() * t.sinPhi * t.sinPhi);
  return {n * t.cosPhi * t.cosLambda, n * t.cosPhi * t.sinLambda, n * (1 - e.E2()) * t.sinPhi};
}

// The linearised rotation EPSG defines for the method. In the coordinate-frame
// convention the angles rotate the axes, not the point: the signs are the
// opposite of the position-vector form that +towgs84 strings use.
Geocentric Helmert(const Geocentric& p) {
  return {kTx + kScale * (p.x + kRz * p.y - kRy * p.z),
          kTy + kScale * (-kRz * p.x + p.y + kRx * p.z),
          kTz + kScale * (kRy * p.x - kRx * p.y + p.z)};
}

// atan(u) for |u| < kSmallAngle, to far below a micrometre on the ground.
constexpr double kSmallAngle = 1e-3;
double SmallAtan(double u) {
  const double u2 = u * u;
  return u * (1 - u2 * (1.0 / 3 - u2 * (1.0 / 5)));
}

// Degrees of the direction (x, y), given a direction `near` (in degrees, with
// its sine and cosine) it lies close to. The shift turns every direction by
// well under a thousandth of a radian but near the poles, so the difference
// is a short series instead of a full arc tangent, and the degrees read from
// the table are kept as they are.
double DirectionDegrees(double x, double y, double near, double sinNear, double cosNear) {
  const double across = y * cosNear - x * sinNear;
  const double along = x * cosNear + y * sinNear;
  if (along > 0 && std::fabs(across) < kSmallAngle * along)
    return near + SmallAtan(across / along) / kRadiansPerDegree;
  return std::atan2(y, x) / kRadiansPerDegree;
}

// Bowring's closed form: exact on the ellipsoid, and for points tens of
// metres off it (as these are) its error is far below a micrometre.
GeodeticDegrees ToGeodetic(const Geocentric& c, const Ellipsoid& e, const GeodeticDegrees& near,
                           const Angles& nearAngles) {
  const double b = e.B();
  const double secondE2 = e.E2() / (1 - e.E2());
  const double p = std::sqrt(c.x * c.x + c.y * c.y);
  // The parametric latitude's sine and cosine, without the angle.
  const double za = c.z * e.a;
  const double pb = p * b;
  const double r = std::sqrt(za * za + pb * pb);
  const double s = za / r;
  const double k = pb / r;
  const double phiY = c.z + secondE2 * b * s * s * s;
  const double phiX = p - e.E2() * e.a * k * k * k;
  const double latitude =
      DirectionDegrees(phiX, phiY, near.latitude, nearAngles.sinPhi, nearAngles.cosPhi);
  const double longitude =
      DirectionDegrees(c.x, c.y, near.longitude, nearAngles.sinLambda, nearAngles.cosLambda);
  // Within (-180, 180], as the arc tangent gives it.
  return {latitude,
          longitude > 180 || longitude <= -180 ? std::remainder(longitude, 360.0) : longitude};
}

}  // namespace

GeodeticDegrees Pulkovo1942ToWgs84(GeodeticDegrees sk42) {
  const Angles angles = AnglesOf(sk42);
  return ToGeodetic(Helmert(ToGeocentric(angles, kKrassovsky1940)), kWgs84, sk42, angles);
}

}  // namespace tavrinok

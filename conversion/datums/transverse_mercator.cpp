#include "conversion/datums/transverse_mercator.h"

#include <cmath>
#include <complex>

namespace tavrinok {
namespace {

// Sum of c[j] sin(2(j+1) z) for complex z, by Clenshaw's recurrence: one
// sine and cosine of 2z instead of one per term, both from the one sine
// and cosine of its real part and hyperbolic ones of its imaginary part.
template <std::size_t N>
std::complex<double> SineSeries(const std::array<double, N>& c, std::complex<double> z) {
  const double sinX = std::sin(2 * z.real());
  const double cosX = std::cos(2 * z.real());
  const double sinhY = std::sinh(2 * z.imag());
  const double coshY = std::cosh(2 * z.imag());
  const std::complex<double> twoCos{2 * cosX * coshY, -2 * sinX * sinhY};
  std::complex<double> b1 = 0;
  std::complex<double> b2 = 0;
  for (auto j = c.size(); j-- > 0;) {
    const std::complex<double> b0 = twoCos * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return b1 * std::complex<double>{sinX * coshY, cosX * sinhY};
}

// The same for a real angle.
template <std::size_t N>
double SineSeries(const std::array<double, N>& c, double x) {
  const double twoCos = 2 * std::cos(2 * x);
  double b1 = 0;
  double b2 = 0;
  for (auto j = c.size(); j-- > 0;) {
    const double b0 = twoCos * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return b1 * std::sin(2 * x);
}

}  // namespace

MeridianDegrees TransverseMercator::Inverse(GridOffset offset) const {
  // The grid as a complex number, north the real part, on the unit sphere.
  const std::complex<double> grid{offset.north / radius_, offset.east / radius_};
  const std::complex<double> sphere = grid - SineSeries(toSphere_, grid);
  const double xi = sphere.real();
  const double eta = sphere.imag();
  const double cosXi = std::cos(xi);
  const double sinhEta = std::sinh(eta);
  const double conformal = std::atan2(std::sin(xi), std::hypot(sinhEta, cosXi));
  const double latitude = conformal + SineSeries(toGeodetic_, conformal);
  return {latitude / kRadiansPerDegree, std::atan2(sinhEta, cosXi) / kRadiansPerDegree};
}

}  // namespace tavrinok

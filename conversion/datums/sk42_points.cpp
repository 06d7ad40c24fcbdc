#include "conversion/datums/sk42_points.h"

#include "conversion/datums/pulkovo_1942.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::int64_t kMillion = 1000000;

}  // namespace

Coordinate FromDegrees(double degrees) {
  // One extended product rounded to nearest, ties to even, as the minutes.
  const std::int64_t millionths = DegreesToMillionths(degrees);
  Coordinate c;
  c.negative = millionths < 0;
  c.microdegrees = c.negative ? -millionths : millionths;
  c.fraction = static_cast<std::int32_t>(c.microdegrees % kMillion);
  return c;
}

std::optional<RowRejection> MoveToWgs84(Point& point) {
  if (point.latitude.microdegrees > 90 * kMillion)
    return RowRejection{kLatDegrees, Rejection::kNoWgs84Place};
  // Moved, a longitude beyond +-180 would wrap to a plausible point.
  if (point.longitude.microdegrees > 180 * kMillion)
    return RowRejection{kLonDegrees, Rejection::kNoWgs84Place};
  const GeodeticDegrees wgs84 =
      Pulkovo1942ToWgs84({point.latitude.Degrees(), point.longitude.Degrees()});
  point.latitude = FromDegrees(wgs84.latitude);
  point.longitude = FromDegrees(wgs84.longitude);
  return std::nullopt;
}

}  // namespace tavrinok

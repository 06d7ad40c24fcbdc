// Points of a table typed off an SK-42 map, moved to WGS 84 before any
// writer sees them.
#pragma once

#include <optional>

#include "conversion/points/point.h"
#include "conversion/sources/source_record.h"

namespace tavrinok {

// A WGS 84 coordinate computed from the table's: its value in millionths of
// a degree, rounded half to even as the minutes are, and no degrees text.
Coordinate FromDegrees(double degrees);

// The point's coordinates become its WGS 84 ones, as values in millionths
// of a degree, rounded half to even as the minutes are. A latitude beyond
// +-90 or a longitude beyond +-180 cannot be moved: the row is rejected, the
// point left as it was.
std::optional<RowRejection> MoveToWgs84(Point& point);

}  // namespace tavrinok

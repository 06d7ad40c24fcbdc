// One coordinate as people write it in a cell of its own: decimal degrees,
// degrees and minutes, or degrees, minutes and seconds, with a sign or a
// hemisphere letter.
#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/sources/table_encoding.h"

namespace tavrinok {

enum class Axis { kLatitude, kLongitude };

enum class Notation { kDegrees, kDegreesMinutes, kDegreesMinutesSeconds };

enum class NotationError {
  kNone,
  kNotACoordinate,
  kMinutesRange,  // minutes or seconds outside [0, 60)
  kAxisRange,     // beyond [-90, 90] or [-180, 180]
  kOtherAxis,     // a latitude's letter for a longitude, or the other way round
};

struct CoordinateReading {
  NotationError error = NotationError::kNone;
  Notation notation = Notation::kDegrees;
  bool negative = false;
  std::int64_t microdegrees = 0;  // the exact value rounded half to even
};

// Reads `text`: «53.20205», «53,20205», «-12.5», «53 12.123», «53°12,123′»,
// «53°12'07.4"», «N 53 12.123», «53.20205 с.ш.», «50°25′07″ в.д.». The point
// and the comma both separate decimals; N S E W, С Ю В З, с.ш. ю.ш. в.д.
// з.д. (dots optional) stand before or after the number, instead of a sign.
CoordinateReading ReadCoordinateText(std::string_view text, TextEncoding encoding, Axis axis);

}  // namespace tavrinok

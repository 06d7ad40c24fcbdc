// Where the compiler's long double is the 80-bit extended type (x86), the
// hardware's own roundings, to hold the integer arithmetic of the core to.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "conversion/text/extended.h"

namespace tavrinok {

inline constexpr bool kHardwareExtended = std::numeric_limits<long double>::digits == 64;

inline long double ToHardware(const Extended& value) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.significand), value.exponent);
  return value.negative ? -magnitude : magnitude;
}

// The minutes rule on the hardware: multiply, divide, round to a whole
// number, each in the extended type.
inline std::optional<long long> HardwareMillionths(long double minutes) {
  if (!kHardwareExtended) return std::nullopt;
  const long double product = minutes * 1000000.0L;
  return std::llrint(product / 60.0L);
}

}  // namespace tavrinok

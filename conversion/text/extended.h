// Values of the 80-bit extended floating-point format (a 64-bit significand,
// exponents down to the subnormals at 2^-16445) and the few roundings the
// number rules are defined by, carried out exactly in integers, so that every
// processor and compiler gives the digits an x87 unit gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrinok {

// significand * 2^exponent, with the sign apart; zero when the significand
// is 0. A normal value has the significand's top bit set.
struct Extended {
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;

  bool IsZero() const { return significand == 0; }
  // Below zero; -0 is not.
  bool IsNegative() const { return negative && significand != 0; }
  friend bool operator==(const Extended&, const Extended&) = default;
};

// The extended value nearest to digits * 10^power (ties to even), digits being
// decimal digits only, a few dozen at most (the whole number is built);
// nullopt when it lies beyond the format's largest value. Values up to the
// smallest subnormal's half become zero.
std::optional<Extended> ExtendedFromDecimal(std::string_view digits, std::int64_t power,
                                            bool negative);

// `value` < `limit`, for a non-negative whole `limit`.
bool IsBelow(const Extended& value, std::uint64_t limit);

// To the nearest whole number, ties to even; nullopt from 2^62 on.
std::optional<std::int64_t> ToWhole(const Extended& value);

// The minutes rule: m * 1000000 rounded to the format, divided by 60 and
// rounded to the format, then rounded to a whole number (ties to even), for
// 0 <= m < 60.
std::int64_t MinutesToMillionths(const Extended& minutes);

// degrees * 1000000 rounded to the format, then to a whole number (ties to
// even), for |degrees| < 2^40.
std::int64_t DegreesToMillionths(double degrees);

}  // namespace tavrinok

// The six decimals of a coordinate, as both kinds of output file write them.
#pragma once

#include <array>
#include <cstdint>

namespace tavrinok {

// "00" to "99": two digits per division, on every coordinate of every line.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `value`, 0 to 999999, as six digits with leading zeros; returns the
// end.
inline char* PutSixDigits(char* p, std::int64_t value) {
  for (int i = 4; i >= 0; i -= 2, value /= 100) {
    const char* pair = kDigitPairs.data() + 2 * (value % 100);
    p[i] = pair[0];
    p[i + 1] = pair[1];
  }
  return p + 6;
}

}  // namespace tavrinok

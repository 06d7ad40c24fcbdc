#include "conversion/text/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "hardware_extended.h"

namespace tavrinok {
namespace {

// Minutes on the halves of a millionth of a degree and around them, and
// values of every size below 60: the integer roundings against the x87's.
TEST(ExtendedTest, MinutesRoundAsTheHardwareDoes) {
  if (!kHardwareExtended) GTEST_SKIP() << "long double is not the 80-bit type here";
  std::mt19937_64 random(17122026);
  for (int i = 0; i < 200000; ++i) {
    Extended m{false, random() | (1ull << 63), -58 - static_cast<int>(random() % 40)};
    if (i % 2 == 0) {
      // Next to an odd multiple of 0.00003 minutes, a half before rounding.
      const long double half = static_cast<long double>(2 * (random() % 1000000) + 1) * 0.00003L;
      int exponent = 0;
      const long double fraction = std::frexp(half, &exponent);
      m = Extended{false,
                   static_cast<std::uint64_t>(std::ldexp(fraction, 64)) +
                       static_cast<std::uint64_t>(random() % 5) - 2,
                   exponent - 64};
    }
    if (!IsBelow(m, 60)) continue;
    EXPECT_EQ(MinutesToMillionths(m), *HardwareMillionths(ToHardware(m)))
        << std::hex << m.significand << " " << std::dec << m.exponent;
  }
}

TEST(ExtendedTest, DegreesRoundAsTheHardwareDoes) {
  if (!kHardwareExtended) GTEST_SKIP() << "long double is not the 80-bit type here";
  std::mt19937_64 random(1712);
  std::uniform_real_distribution<double> degrees(-180, 180);
  for (int i = 0; i < 200000; ++i) {
    double d = degrees(random);
    // Some on a half millionth, where only the rounding decides.
    if (i % 3 == 0) d = (std::floor(d * 1e6) + 0.5) / 1e6;
    EXPECT_EQ(DegreesToMillionths(d), std::llrint(static_cast<long double>(d) * 1000000.0L)) << d;
  }
}

struct LimitCase {
  Extended value;
  std::uint64_t limit;
  bool below;
};

class IsBelowTest : public testing::TestWithParam<LimitCase> {};

TEST_P(IsBelowTest, ComparesExactly) {
  EXPECT_EQ(IsBelow(GetParam().value, GetParam().limit), GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(Values, IsBelowTest,
                         testing::Values(LimitCase{{false, 0, 0}, 60, true},
                                         LimitCase{{true, 0, 0}, 0, false},
                                         LimitCase{{true, 1ull << 63, -63}, 0, true},
                                         // 60 itself, and the values either side of it
                                         LimitCase{{false, 0xF000000000000000u, -58}, 60, false},
                                         LimitCase{{false, 0xEFFFFFFFFFFFFFFFu, -58}, 60, true},
                                         LimitCase{{false, 0xF000000000000001u, -58}, 60, false},
                                         LimitCase{{false, 1, -16445}, 1, true},
                                         LimitCase{{false, 1ull << 63, 100}, 60, false}));

}  // namespace
}  // namespace tavrinok

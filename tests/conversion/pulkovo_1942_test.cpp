// The transformation's own digits, fixed: the Windows build must give the
// Linux ones, which the PROJ comparison holds within a millimetre.
#include "conversion/datums/pulkovo_1942.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tavrinok {
namespace {

struct FixedPoint {
  GeodeticDegrees sk42;
  // WGS 84 in billionths of a degree, rounded: a tenth of a millimetre.
  std::int64_t latitude;
  std::int64_t longitude;
};

class Pulkovo1942FixedTest : public ::testing::TestWithParam<FixedPoint> {};

std::int64_t Billionths(double degrees) {
  return std::llrint(degrees * 1e9);
}

TEST_P(Pulkovo1942FixedTest, GivesTheLinuxDigits) {
  const FixedPoint& p = GetParam();
  const GeodeticDegrees wgs84 = Pulkovo1942ToWgs84(p.sk42);
  EXPECT_EQ(Billionths(wgs84.latitude), p.latitude);
  EXPECT_EQ(Billionths(wgs84.longitude), p.longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Pulkovo1942FixedTest,
    ::testing::Values(FixedPoint{{55.7558, 37.6173}, 55755842662, 37615425483},    // Moscow
                      FixedPoint{{59.9386, 30.3141}, 59938573259, 30311845848},    // St Petersburg
                      FixedPoint{{54.7104, 20.4522}, 54710117138, 20450195037},    // Kaliningrad
                      FixedPoint{{43.1155, 131.8855}, 43115807303, 131886592785},  // Vladivostok
                      FixedPoint{{66.0, -169.75}, 65999806764, -169746594868},     // Chukotka
                      FixedPoint{{0.5, -0.5}, 499178952, -501044850},              // equator
                      FixedPoint{{-89.9, 179.9}, -89900110007, -179376068762},     // near the pole
                      FixedPoint{{45, 180}, 44999763808, -179997992928}));         // over 180

}  // namespace
}  // namespace tavrinok

/*
 * Tests the text rules for cells. Trim and UpperCase work on raw bytes, and ParseInteger reads
 * decimal and hexadecimal integers in 32 bits. ParseDecimal reads a decimal with a chosen
 * separator into an Extended value, held as a sign, a 64-bit significand and a power of two. Fixed
 * cases pin down each accepted and refused shape. Where long double is the 80-bit type, random
 * texts are also checked against strtold for the same rounding and the same overflow.
 */
#include "conversion/text/text_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "hardware_extended.h"

namespace tavrinok {
namespace {

using namespace std::string_literals;

TEST(TrimTest, RemovesControlBytesAndSpacesAtBothEndsOnly) {
  // Every byte from 0x00 to 0x20 is trimmed at either end, while 0x7F, bytes above 0x20 and inner
  // spaces stay.
  EXPECT_EQ(Trim(" \t\r\x01 a b \x1F\x20"), "a b");
  EXPECT_EQ(Trim("\0x\0"s), "x");
  EXPECT_EQ(Trim(" \x7F "), "\x7F");
  EXPECT_EQ(Trim("\xA0Ж\xA0"), "\xA0Ж\xA0");  // bytes above 0x20 stay
  EXPECT_EQ(Trim("   "), "");
}

TEST(UpperCaseTest, MapsOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("point-ж\xE0z{`"), "POINT-ж\xE0Z{`");
}

struct IntegerCase {
  std::string text;
  std::optional<std::int32_t> value;
};

class ParseIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, FollowsTheIntegerRule) {
  EXPECT_EQ(ParseInteger(GetParam().text), GetParam().value) << GetParam().text;
}

// Leading spaces are allowed, but nothing may follow the digits except a NUL, which ends the text.
// Hexadecimal after $, x, X or 0x takes no sign and wraps into 32 bits, so $FFFFFFFF is -1 and
// $80000000 is the smallest int32. Leading zeros don't count toward the width, so $00000000FF is
// 255, while $100000000 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerTest,
    testing::Values(
        IntegerCase{"53", 53}, IntegerCase{"  -53", -53}, IntegerCase{"+7", 7},
        IntegerCase{"012", 12}, IntegerCase{"-0", 0}, IntegerCase{"2147483647", 2147483647},
        IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"2147483648", std::nullopt},
        IntegerCase{"-2147483649", std::nullopt}, IntegerCase{"99999999999999999999", std::nullopt},
        IntegerCase{"$1F", 31}, IntegerCase{"x1f", 31}, IntegerCase{"X10", 16},
        IntegerCase{"0x10", 16}, IntegerCase{"0XfF", 255}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"$80000000", -2147483647 - 1}, IntegerCase{"$00000000FF", 255},
        IntegerCase{"$100000000", std::nullopt}, IntegerCase{"$", std::nullopt},
        IntegerCase{"0x", std::nullopt}, IntegerCase{"-$1", std::nullopt},
        IntegerCase{"+0x1", std::nullopt}, IntegerCase{"$G", std::nullopt},
        IntegerCase{"", std::nullopt}, IntegerCase{"   ", std::nullopt},
        IntegerCase{"-", std::nullopt}, IntegerCase{"5 ", std::nullopt},
        IntegerCase{"\t5", std::nullopt}, IntegerCase{"1.0", std::nullopt},
        IntegerCase{"1e2", std::nullopt}, IntegerCase{"53\0abc"s, 53},
        IntegerCase{"\0"s
                    "53",
                    std::nullopt}));

struct DecimalCase {
  char separator;
  std::string text;
  std::optional<Extended> value;
};

// gtest prints a parameter through this overload, so a failing case shows its text.
void PrintTo(const DecimalCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

// The values as an x87 unit reads them: significand and power of two.
constexpr Extended k12123{false, 0xC1F7CED916872B02u, -60};
constexpr Extended kFive{false, 0xA000000000000000u, -61};
constexpr Extended kOne{false, 0x8000000000000000u, -63};
constexpr Extended kHalf{false, 0x8000000000000000u, -64};

class ParseDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, FollowsTheDecimalRule) {
  const auto parsed = ParseDecimal(GetParam().text, GetParam().separator);
  ASSERT_EQ(parsed.has_value(), GetParam().value.has_value()) << GetParam().text;
  if (parsed) {
    EXPECT_EQ(*parsed, *GetParam().value) << GetParam().text;
  }
}

// Spaces around the number are allowed, but a TAB is not. A lone separator reads as zero, and an
// empty or sign-only exponent is ignored, so 1e and 1E+ are both 1. As a worked case, 1.5e2 is
// 0x96 × 2^56 × 2^-56, which is 150.
INSTANTIATE_TEST_SUITE_P(
    PointSeparator, ParseDecimalTest,
    testing::Values(
        DecimalCase{'.', "12.123", k12123},
        DecimalCase{'.', " -0.3 ", Extended{true, 0x999999999999999Au, -65}},
        DecimalCase{'.', "+5", kFive}, DecimalCase{'.', ".", Extended{}},
        DecimalCase{'.', ".5", kHalf}, DecimalCase{'.', "5.", kFive}, DecimalCase{'.', "1e", kOne},
        DecimalCase{'.', "1E+", kOne},
        DecimalCase{'.', "1.5e2", Extended{false, 0x9600000000000000u, -56}},
        DecimalCase{'.', "25e-1", Extended{false, 0xA000000000000000u, -62}},
        DecimalCase{'.', "12,123", std::nullopt}, DecimalCase{'.', "1.2.3", std::nullopt},
        DecimalCase{'.', "1,000.5", std::nullopt}, DecimalCase{'.', "", std::nullopt},
        DecimalCase{'.', "-", std::nullopt}, DecimalCase{'.', "e5", std::nullopt},
        DecimalCase{'.', "1x", std::nullopt}, DecimalCase{'.', "\t1", std::nullopt},
        DecimalCase{'.', "12.5\0junk"s, Extended{false, 0xC800000000000000u, -60}},
        // exponent digits stop once the exponent reaches 500
        DecimalCase{'.', "1e-500", Extended{false, 0x833ADA2003DB9A80u, -1724}},
        DecimalCase{'.', "1e499", Extended{false, 0xC7C265EA160544ACu, 1594}},
        DecimalCase{'.', "1e-5000", std::nullopt}, DecimalCase{'.', "1.2e4932", std::nullopt},
        DecimalCase{'.', "1e-4960", Extended{}},
        // long texts still round to the nearest extended value
        DecimalCase{'.', "0.000000000000000000000000001",
                    Extended{false, 0x9E74D1B791E07E48u, -153}},
        DecimalCase{'.', "1234567890123456789.5", Extended{false, 0x891087A3EF4C08ACu, -3}},
        DecimalCase{'.',
                    "12.12300000000000000000000000000000000000000000000000000000000000"
                    "0000000000001",
                    k12123}));

// With a comma as separator the point is refused, and an exponent still follows the comma: 1,5E1
// is 15.
INSTANTIATE_TEST_SUITE_P(
    CommaSeparator, ParseDecimalTest,
    testing::Values(DecimalCase{',', "12,123", k12123}, DecimalCase{',', ",5", kHalf},
                    DecimalCase{',', ",", Extended{}}, DecimalCase{',', "12.123", std::nullopt},
                    DecimalCase{',', "1,5E1", Extended{false, 0xF000000000000000u, -60}}));

TEST(ParseDecimalTest, IgnoresTheCLocale) {
  // A front end may set a locale whose decimal point is a comma.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "German_Germany"))
    GTEST_SKIP() << "no German locale here";
  // Under that locale, a parser bound to the C library's locale would read the point differently;
  // the expected value is the same as with no locale set.
  EXPECT_EQ(ParseDecimal("12345678901234567890123.25", '.'),
            (Extended{false, 0xA750AD939D9C5091u, 10}));
  // Put back so that later tests run in the C locale again; EXPECT_EQ does not return early, so
  // this line is always reached.
  std::setlocale(LC_NUMERIC, "C");
}

// Texts of every shape, read by the integer arithmetic and by the hardware's
// correctly rounded strtold: the same value, the same overflow.
TEST(ParseDecimalTest, GivesTheHardwaresExtendedValue) {
  // ToHardware and strtold mean the same thing only when long double is the 80-bit type.
  if (!kHardwareExtended) GTEST_SKIP() << "long double is not the 80-bit type here";
  std::mt19937_64 random(20261217);
  const int exponents[] = {0,    1,    -1,   5,     -5,    20,    -20,   27,    -28, 300,
                           -300, 4931, 4932, -4931, -4940, -4950, -4951, -4965, 499, -499};
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Even rounds use at most 8 digits and odd rounds up to 30, more than the significand holds,
    // so long digit strings must be rounded.
    const std::size_t digits = 1 + random() % (i % 2 == 0 ? 8 : 30);
    // A point equal to digits is never met in the loop, so the text gets no point at all. With 3
    // digits, point 3 gives a text like 123 and point 0 gives .123.
    const std::size_t point = random() % (digits + 1);
    for (std::size_t d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    const int exponent =
        exponents[random() % std::size(exponents)] + static_cast<int>(random() % 3) - 1;
    if (exponent != 0) {
      text += 'e';
      text += std::to_string(exponent);
    }
    const long double expected = std::strtold(text.c_str(), nullptr);
    const std::optional<Extended> parsed = ParseDecimal(text, '.');
    // strtold gives infinity on overflow, and there ParseDecimal must refuse.
    if (std::isinf(expected)) {
      EXPECT_FALSE(parsed.has_value()) << text;
    } else {
      ASSERT_TRUE(parsed.has_value()) << text;
      EXPECT_EQ(ToHardware(*parsed), expected) << text;
      // The sign is checked apart, since -0 and 0 compare equal as long double.
      EXPECT_EQ(parsed->IsNegative(), expected < 0) << text;
    }
  }
}

// Exact halves and the neighbours of the limits, where a wrong rounding shows.
TEST(ParseDecimalTest, RoundsHalvesToEvenAndKnowsTheLimits) {
  // 2^64 + 1 and 2^64 + 3 lie halfway between two extended values.
  EXPECT_EQ(ParseDecimal("18446744073709551617", '.'), (Extended{false, 1ull << 63, 1}));
  // At power 1 the significand steps by two. 2^64+1 sits midway between 2^64 and 2^64+2 and goes
  // to the even significand 2^63. 2^64+3 sits between (2^63+1)×2 and (2^63+2)×2 and goes to the
  // latter.
  EXPECT_EQ(ParseDecimal("18446744073709551619", '.'), (Extended{false, (1ull << 63) + 2, 1}));
  // The largest extended value, and the first text that rounds beyond it.
  EXPECT_EQ(ParseDecimal("1.189731495357231765e4932", '.'),
            (Extended{false, 0xFFFFFFFFFFFFFFFFu, 16320}));
  // One more digit is enough to round past the largest value, and that is refused.
  EXPECT_EQ(ParseDecimal("1.1897314953572317651e4932", '.'), std::nullopt);
  // The smallest subnormal, and its half, which rounds to zero.
  EXPECT_EQ(ParseDecimal("3.6451995318824746025e-4951", '.'), (Extended{false, 1, -16445}));
  EXPECT_EQ(ParseDecimal("-1.8225997659412373012e-4951", '.'), (Extended{true, 0, 0}));
  // The result is rounded to zero and does not report itself negative, though the text had a
  // minus.
  EXPECT_FALSE(ParseDecimal("-1.8225997659412373012e-4951", '.')->IsNegative());
}

}  // namespace
}  // namespace tavrinok

#include "conversion/text/text_rules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace tavrinok {
namespace {

using namespace std::string_literals;

TEST(TrimTest, RemovesControlBytesAndSpacesAtBothEndsOnly) {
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

class ParseDecimalTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, FollowsTheDecimalRule) {
  const auto parsed = ParseDecimal(GetParam().text, GetParam().separator);
  ASSERT_EQ(parsed.has_value(), GetParam().value.has_value()) << GetParam().text;
  if (parsed) {
    EXPECT_EQ(*parsed, *GetParam().value) << GetParam().text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PointSeparator, ParseDecimalTest,
    testing::Values(DecimalCase{'.', "12.123", 12.123L}, DecimalCase{'.', " -0.3 ", -0.3L},
                    DecimalCase{'.', "+5", 5}, DecimalCase{'.', ".", 0},
                    DecimalCase{'.', ".5", 0.5L}, DecimalCase{'.', "5.", 5},
                    DecimalCase{'.', "1e", 1}, DecimalCase{'.', "1E+", 1},
                    DecimalCase{'.', "1.5e2", 150}, DecimalCase{'.', "25e-1", 2.5L},
                    DecimalCase{'.', "12,123", std::nullopt},
                    DecimalCase{'.', "1.2.3", std::nullopt},
                    DecimalCase{'.', "1,000.5", std::nullopt}, DecimalCase{'.', "", std::nullopt},
                    DecimalCase{'.', "-", std::nullopt}, DecimalCase{'.', "e5", std::nullopt},
                    DecimalCase{'.', "1x", std::nullopt}, DecimalCase{'.', "\t1", std::nullopt},
                    DecimalCase{'.', "12.5\0junk"s, 12.5L},
                    // exponent digits stop once the exponent reaches 500
                    DecimalCase{'.', "1e-500", 1e-500L}, DecimalCase{'.', "1e499", 1e499L},
                    DecimalCase{'.', "1e-5000", std::nullopt},
                    DecimalCase{'.', "1.2e4932", std::nullopt}, DecimalCase{'.', "1e-4960", 0},
                    // long texts still round to the nearest extended value
                    DecimalCase{'.', "0.000000000000000000000000001", 1e-27L},
                    DecimalCase{'.', "1234567890123456789.5", 1234567890123456789.5L},
                    DecimalCase{'.',
                                "12.12300000000000000000000000000000000000000000000000000000000000"
                                "0000000000001",
                                12.123L}));

INSTANTIATE_TEST_SUITE_P(CommaSeparator, ParseDecimalTest,
                         testing::Values(DecimalCase{',', "12,123", 12.123L},
                                         DecimalCase{',', ",5", 0.5L}, DecimalCase{',', ",", 0},
                                         DecimalCase{',', "12.123", std::nullopt},
                                         DecimalCase{',', "1,5E1", 15}));

TEST(ParseDecimalTest, IgnoresTheCLocale) {
  // A front end may set a locale whose decimal point is a comma.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "German_Germany"))
    GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(ParseDecimal("12345678901234567890123.25", '.'), 12345678901234567890123.25L);
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace tavrinok

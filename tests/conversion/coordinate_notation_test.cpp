/*
 * Checks ReadCoordinateText over a table of coordinate spellings. Each case gives the text, its
 * encoding and the axis it must belong to, and expects either a specific NotationError or an exact
 * signed value in millionths of a degree together with the notation recognised. The cases cover
 * decimal degrees, degrees with minutes, and degrees with minutes and seconds, written with
 * several kinds of marks. They also cover hemisphere letters and words before or after the number,
 * rounding to the microdegree, range limits, hemispheres of the wrong axis, and text that is no
 * coordinate at all.
 */
#include "conversion/points/coordinate_notation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavrinok {
namespace {

// One table row. signedMicrodegrees and notation are only checked when error is kNone, so rows
// that expect an error carry placeholders there.
struct NotationCase {
  std::string text;
  TextEncoding encoding;
  Axis axis;
  NotationError error;
  std::int64_t signedMicrodegrees;  // the exact value rounded, for kNone
  Notation notation;
};

// Lets gtest print a failing case as its quoted text instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const NotationCase& c) {
  return out << '"' << c.text << '"';
}

// Short aliases keep each table row on one or two lines.
constexpr auto kU = TextEncoding::kUtf8;
constexpr auto kW = TextEncoding::kWindows1251;
constexpr auto kLat = Axis::kLatitude;
constexpr auto kLon = Axis::kLongitude;
constexpr auto kOk = NotationError::kNone;
constexpr auto kD = Notation::kDegrees;
constexpr auto kDM = Notation::kDegreesMinutes;
constexpr auto kDMS = Notation::kDegreesMinutesSeconds;

class CoordinateNotation : public testing::TestWithParam<NotationCase> {};

TEST_P(CoordinateNotation, ReadsTheExactValueOrSaysWhyNot) {
  const NotationCase& c = GetParam();
  // The reading holds the magnitude and the sign separately, so both are checked.
  const CoordinateReading r = ReadCoordinateText(c.text, c.encoding, c.axis);
  ASSERT_EQ(r.error, c.error);
  // On an error the other fields of the reading are not compared.
  if (c.error != kOk) return;
  EXPECT_EQ(r.negative ? -r.microdegrees : r.microdegrees, c.signedMicrodegrees);
  // "-0" expects 0, so a zero with a minus sign must read as not negative.
  EXPECT_EQ(r.negative, c.signedMicrodegrees < 0);
  EXPECT_EQ(r.notation, c.notation);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CoordinateNotation,
    testing::Values(
        // Decimal degrees with either separator, a sign, spaces around.
        NotationCase{"53.20205", kU, kLat, kOk, 53202050, kD},
        NotationCase{"53,20205", kU, kLat, kOk, 53202050, kD},
        NotationCase{" -12.5 ", kU, kLon, kOk, -12500000, kD},
        NotationCase{"+53.5", kU, kLat, kOk, 53500000, kD},
        NotationCase{"53.20205°", kU, kLat, kOk, 53202050, kD},
        NotationCase{"-0", kU, kLat, kOk, 0, kD}, NotationCase{"180", kU, kLon, kOk, 180000000, kD},
        NotationCase{"-90", kU, kLat, kOk, -90000000, kD},
        // Degrees and decimal minutes.
        NotationCase{"53 12.123", kU, kLat, kOk, 53202050, kDM},
        NotationCase{"53°12.123'", kU, kLat, kOk, 53202050, kDM},
        NotationCase{"53°12,123′", kU, kLat, kOk, 53202050, kDM},
        NotationCase{"53º12.123’", kU, kLat, kOk, 53202050, kDM},
        NotationCase{"50 25.123", kU, kLon, kOk, 50418717, kDM},
        // Degrees, minutes and seconds, with every pair of marks.
        NotationCase{"53°12'07.4\"", kU, kLat, kOk, 53202056, kDMS},
        NotationCase{"53 12 07.4", kU, kLat, kOk, 53202056, kDMS},
        NotationCase{"53°12′07,4″", kU, kLat, kOk, 53202056, kDMS},
        NotationCase{"53° 12’ 07.4”", kU, kLat, kOk, 53202056, kDMS},
        NotationCase{"53°12'07.4''", kU, kLat, kOk, 53202056, kDMS},
        NotationCase{"50°25′07″ в.д.", kU, kLon, kOk, 50418611, kDMS},
        NotationCase{"50\xB0"
                     "25\x92"
                     "07\x94 \xE2.\xE4.",
                     kW, kLon, kOk, 50418611, kDMS},
        // Hemispheres, before or after, every spelling.
        NotationCase{"N 53 12.123", kU, kLat, kOk, 53202050, kDM},
        NotationCase{"53.20205 с.ш.", kU, kLat, kOk, 53202050, kD},
        NotationCase{"53.20205 \xF1.\xF8.", kW, kLat, kOk, 53202050, kD},
        NotationCase{"53.20205N", kU, kLat, kOk, 53202050, kD},
        NotationCase{"s 12.5", kU, kLat, kOk, -12500000, kD},
        NotationCase{"12.5 ю.ш.", kU, kLat, kOk, -12500000, kD},
        NotationCase{"12.5 Ю", kU, kLat, kOk, -12500000, kD},
        NotationCase{"С 12.5", kU, kLat, kOk, 12500000, kD},
        NotationCase{"12.5 сш", kU, kLat, kOk, 12500000, kD},
        NotationCase{"12.5 юш", kU, kLat, kOk, -12500000, kD},
        NotationCase{"E 10", kU, kLon, kOk, 10000000, kD},
        NotationCase{"W 10", kU, kLon, kOk, -10000000, kD},
        NotationCase{"В 10", kU, kLon, kOk, 10000000, kD},
        NotationCase{"з 10", kU, kLon, kOk, -10000000, kD},
        NotationCase{"10 вд", kU, kLon, kOk, 10000000, kD},
        NotationCase{"10 з. д.", kU, kLon, kOk, -10000000, kD},
        NotationCase{"10 \xC7\xC4", kW, kLon, kOk, -10000000, kD},
        // Exact halves go to the even neighbour; a digit beyond decides.
        NotationCase{"0.0000005", kU, kLat, kOk, 0, kD},
        NotationCase{"0.0000015", kU, kLat, kOk, 2, kD},
        NotationCase{"0.00000050000000000000000001", kU, kLat, kOk, 1, kD},
        NotationCase{"0 0.00003", kU, kLat, kOk, 0, kDM},
        NotationCase{"0 0.00009", kU, kLat, kOk, 2, kDM},
        NotationCase{"0 0 0.0018", kU, kLat, kOk, 0, kDMS},
        NotationCase{"0 0 0.0054", kU, kLat, kOk, 2, kDMS},
        NotationCase{"53 59.99997", kU, kLat, kOk, 54000000, kDM},
        // Ranges.
        NotationCase{"53 60", kU, kLat, NotationError::kMinutesRange, 0, kD},
        NotationCase{"53 12 60.0", kU, kLat, NotationError::kMinutesRange, 0, kD},
        NotationCase{"90.000001", kU, kLat, NotationError::kAxisRange, 0, kD},
        NotationCase{"S 91", kU, kLat, NotationError::kAxisRange, 0, kD},
        NotationCase{"180.5", kU, kLon, NotationError::kAxisRange, 0, kD},
        NotationCase{"1234567890123", kU, kLon, NotationError::kAxisRange, 0, kD},
        // A hemisphere of the other axis.
        NotationCase{"N 50", kU, kLon, NotationError::kOtherAxis, 0, kD},
        NotationCase{"50 в.д.", kU, kLat, NotationError::kOtherAxis, 0, kD},
        NotationCase{"50 W", kU, kLat, NotationError::kOtherAxis, 0, kD},
        // Not a coordinate at all.
        NotationCase{"", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"abc", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"NE 53", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"53.5 12", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"53,5.1", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"53' 12°", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"N 53 S", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"-53 S", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"N -53", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"1 2 3 4", kU, kLat, NotationError::kNotACoordinate, 0, kD},
        NotationCase{"53.2 km", kU, kLat, NotationError::kNotACoordinate, 0, kD}));

}  // namespace
}  // namespace tavrinok

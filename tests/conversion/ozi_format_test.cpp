#include "conversion/formats/ozi_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "conversion/text/text_rules.h"
#include "hardware_extended.h"
#include "test_support.h"

namespace tavrinok {
namespace {

struct ConvertedRecord {
  std::string waypointLine;
  std::string trackLine;
  bool rejected = false;
};

// A row's two lines, as each file would get them after its header.
ConvertedRecord Convert(const std::string& line, std::int64_t number = 1,
                        TextEncoding encoding = TextEncoding::kWindows1251) {
  Row row;
  row.cells = SplitLine(line);
  row.encoding = encoding;
  Point point;
  PointReader reader;
  ConvertedRecord c;
  c.rejected = reader.Read(row, {true, true}, point).has_value();
  if (c.rejected) return c;
  testing_support::MemorySink waypoints, tracks;
  OziWaypointWriter(waypoints).Waypoint(point, number);
  OziTrackWriter(tracks, 0).TrackPoint(point);
  return {waypoints.bytes, tracks.bytes, false};
}

// A field of the waypoint line written for a row: the name and the
// description hold no raw comma, so the line splits at every one.
std::string WaypointField(const std::string& line, std::size_t field) {
  const std::string written = Convert(line).waypointLine;
  std::size_t start = 0;
  for (std::size_t i = 0; i < field; ++i) start = written.find(',', start) + 1;
  return written.substr(start, written.find(',', start) - start);
}

std::string AltitudeFeet(const std::string& metres) {
  return WaypointField("A\t53\t0\t50\t0\t" + metres, 14);
}
std::string WaypointName(const std::string& name) {
  return WaypointField(name + "\t53\t0\t50\t0", 1);
}
std::string Description(const std::string& description) {
  return WaypointField("A\t53\t0\t50\t0\t\t" + description, 10);
}

TEST(HeadersTest, AreExact) {
  EXPECT_EQ(WaypointHeader(),
            "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n");
  EXPECT_EQ(TrackHeader(-12),
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
            "Reserved 3\r\n0,2,255,ACTIVE LOG,0,0,2,8421376\r\n-12\r\n");
  EXPECT_TRUE(TrackHeader(0).ends_with("8421376\r\n0\r\n"));
}

TEST(ConvertRecordTest, WorkedExample) {
  const ConvertedRecord c = Convert("WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tPT");
  EXPECT_FALSE(c.rejected);
  EXPECT_EQ(c.waypointLine,
            "1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake\xD1north, "
            "0,0,0,328,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(c.trackLine, "53.202050,50.418717,0,328,,,\r\n");
}

// A UTF-8 table's text is narrowed before the byte rules: the same bytes as
// from the Windows-1251 table, and '?' for what Windows-1251 lacks.
TEST(ConvertRecordTest, NarrowsUtf8TextFirst) {
  const ConvertedRecord c =
      Convert("Жук,Қала\t53\t0\t50\t0\t\t\"Сад, Қала\"", 1, TextEncoding::kUtf8);
  EXPECT_EQ(c.waypointLine, Convert("\xC6\xF3\xEA,?\xE0\xEB\xE0\t53\t0\t50\t0\t\t\"\xD1\xE0\xE4, "
                                    "?\xE0\xEB\xE0\"")
                                .waypointLine);
  EXPECT_EQ(c.waypointLine,
            "1,---\xD1?---, 53.000000,50.000000,0,0,0,3,0,65535,C\xE0\xE4\xD1 ?\xE0\xEB\xE0, "
            "0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
}

// Coordinates known only as values (after a change of datum, say) print
// with six decimals and their sign.
TEST(ConvertRecordTest, WritesCoordinatesGivenAsValues) {
  Point point;
  point.latitude = {{}, 0, true, 500000};
  point.longitude = {{}, 0, false, 180000001};
  testing_support::MemorySink tracks;
  OziTrackWriter(tracks, 0).TrackPoint(point);
  EXPECT_EQ(tracks.bytes, "-0.500000,180.000001,0,-777,,,\r\n");
}

// The longest each field can get, each in a fresh record so that a line
// written past its reserved space leaves the allocation (caught under ASan).
TEST(ConvertRecordTest, WidestFieldsFitTheirLines) {
  const std::string line =
      ",,,,,,,,,,\t-2147483648\t59.9999999\t$FFFFFFFF\t0\t-2147483648\t\xD1,\xD1,\"\t";
  const ConvertedRecord c = Convert(line, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(c.waypointLine,
            "-9223372036854775808,\xD1\xD1\xD1\xD1\xD1\xD1\xD1\xD1, "
            "-2147483648.999999,$FFFFFFFF.000000,0,0,0,3,0,65535,C\xD1"
            "C\xD1\", "
            "0,0,0,-7043746365,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(c.trackLine, "-2147483648.999999,$FFFFFFFF.000000,0,-7043746365,,,\r\n");
}

TEST(ConvertRecordTest, EmptyAltitudeAndDescription) {
  const ConvertedRecord c = Convert("A\t-0\t30\t999\t0", 7);
  EXPECT_EQ(c.waypointLine,
            "7,A, -0.500000,999.000000,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(c.trackLine, "-0.500000,999.000000,0,-777,,,\r\n");
}

TEST(ConvertRecordTest, DegreesKeepTheirTextAsTrimmed) {
  EXPECT_EQ(Convert(" A \t 053 \t0\t$1F\t0").trackLine, "053.000000,$1F.000000,0,-777,,,\r\n");
  EXPECT_EQ(Convert("A\t+5\t0\t-53\t12.123").trackLine, "+5.000000,-53.202050,0,-777,,,\r\n");
}

struct RejectCase {
  std::string line;
  bool rejected;
};

class RejectTest : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectTest, RejectsUnparsableCoordinates) {
  EXPECT_EQ(Convert(GetParam().line).rejected, GetParam().rejected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RejectTest,
    testing::Values(RejectCase{"A\t53\t1\t50\t2", false}, RejectCase{"A\t \t1\t50\t2", true},
                    RejectCase{"A\t53.0\t1\t50\t2", true}, RejectCase{"A\t53\tx\t50\t2", true},
                    RejectCase{"A\t53\t1\tE\t2", true}, RejectCase{"A\t53\t1\t50\t2,5,", true},
                    RejectCase{"Name\tLat\tMin\tLon\tMin", true},
                    RejectCase{"A\t53\t-0.3\t50\t2", true}, RejectCase{"A\t53\t60\t50\t2", true},
                    RejectCase{"A\t53\t1\t50\t1e9", true}, RejectCase{"A\t53\t-0\t50\t0", false},
                    RejectCase{"A\t53\t1\t50\t2\tbad altitude", false}));

struct FractionCase {
  std::string minutes;
  int fraction;
};

class FractionTest : public testing::TestWithParam<FractionCase> {};

TEST_P(FractionTest, RoundsLikeTheExtendedUnit) {
  EXPECT_EQ(MinutesToFraction(GetParam().minutes, '.'), GetParam().fraction) << GetParam().minutes;
}

INSTANTIATE_TEST_SUITE_P(
    Minutes, FractionTest,
    testing::Values(FractionCase{"0", 0}, FractionCase{"30", 500000},
                    FractionCase{"59.999", 999983}, FractionCase{"12.123", 202050},
                    FractionCase{"25.123", 418717},
                    // near exact halves extended and double arithmetic differ
                    FractionCase{"1.00569", 16761}, FractionCase{"0.00003", 0},
                    FractionCase{"0.00015", 2}, FractionCase{"30.00003", 500000},
                    FractionCase{".", 0}, FractionCase{".5", 8333}, FractionCase{"5.", 83333},
                    FractionCase{"1e", 16667}, FractionCase{"-0", 0},
                    // a whole degree cannot be written as a fraction
                    FractionCase{"59.99997", 999999}, FractionCase{"59.9999999", 999999}));

// The extended-unit arithmetic every minutes cell is defined by, for
// comparison with the whole-number path that most cells take.
std::optional<std::int32_t> ExtendedFraction(std::string_view minutes) {
  const std::optional<Extended> m = ParseDecimal(minutes, '.');
  if (!m || m->IsNegative() || !IsBelow(*m, 60)) return std::nullopt;
  return static_cast<std::int32_t>(std::min(*HardwareMillionths(ToHardware(*m)), 999999LL));
}

TEST(FractionTest, PlainDigitsRoundAsTheExtendedUnitDoes) {
  if (!kHardwareExtended) GTEST_SKIP() << "long double is not the 80-bit type here";
  std::mt19937_64 random(20261216);
  for (int decimals = 0; decimals <= 13; ++decimals) {
    for (int i = 0; i < 20000; ++i) {
      // Halves of a millionth of a degree lie on odd multiples of 0.00003
      // minutes; two samples in three sit on a multiple or just past it.
      std::uint64_t tenMillionths = random() % 600000000;
      if (i % 3 != 2) tenMillionths = tenMillionths / 300 * 300 + static_cast<unsigned>(i % 3);
      std::string text = std::to_string(tenMillionths / 10000000) + ".";
      std::string tail = std::to_string(tenMillionths % 10000000 + 10000000).substr(1);
      tail += i % 2 == 0 ? std::string(6, '0') : std::to_string(random() % 1000000 + 1000000);
      text += tail.substr(0, static_cast<std::size_t>(decimals));
      EXPECT_EQ(MinutesToFraction(text, '.'), ExtendedFraction(text)) << text;
    }
  }
}

struct SeparatorCase {
  std::string minutes;
  char locale;
  std::optional<std::int32_t> fraction;
};

class SeparatorTest : public testing::TestWithParam<SeparatorCase> {};

// A lone point or comma is the decimal separator whichever the locale's is;
// two of them, of one kind or both, are refused.
TEST_P(SeparatorTest, ReadsTheOneSeparatorTyped) {
  const SeparatorCase& c = GetParam();
  EXPECT_EQ(MinutesToFraction(c.minutes, c.locale), c.fraction)
      << c.minutes << " with '" << c.locale << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Minutes, SeparatorTest,
    testing::Values(SeparatorCase{"12,123", ',', 202050}, SeparatorCase{"12.123", ',', 202050},
                    SeparatorCase{"12,123", '.', 202050}, SeparatorCase{" 25.123 ", ',', 418717},
                    SeparatorCase{"12.123", ';', 202050}, SeparatorCase{"12;123", ';', 202050},
                    SeparatorCase{",", '.', 0}, SeparatorCase{"1,5e1", '.', 250000},
                    // the extended path, which a typed comma takes as well
                    SeparatorCase{"1,00569", '.', 16761}, SeparatorCase{"1.2.3", ',', std::nullopt},
                    SeparatorCase{"1,2,3", '.', std::nullopt},
                    SeparatorCase{"1,2.3", '.', std::nullopt},
                    SeparatorCase{"1.234,5", ',', std::nullopt},
                    SeparatorCase{"12;1.5", ';', std::nullopt},
                    SeparatorCase{"60,5", '.', std::nullopt}));

struct AltitudeCase {
  std::string metres;
  std::string feet;
};

class AltitudeTest : public testing::TestWithParam<AltitudeCase> {};

TEST_P(AltitudeTest, RoundsMetresTimes328) {
  EXPECT_EQ(AltitudeFeet(GetParam().metres), GetParam().feet) << GetParam().metres;
}

INSTANTIATE_TEST_SUITE_P(Metres, AltitudeTest,
                         testing::Values(AltitudeCase{"100", "328"}, AltitudeCase{"2", "7"},
                                         AltitudeCase{"3", "10"}, AltitudeCase{"13", "43"},
                                         AltitudeCase{"25", "82"}, AltitudeCase{"-5", "-16"},
                                         AltitudeCase{"0", "0"}, AltitudeCase{"$FFFFFFFF", "-3"},
                                         AltitudeCase{"2147483647", "7043746362"},
                                         AltitudeCase{"-2147483648", "-7043746365"},
                                         AltitudeCase{"-13", "-43"}, AltitudeCase{"-2", "-7"},
                                         AltitudeCase{"12.5", "-777"}, AltitudeCase{"", "-777"},
                                         AltitudeCase{" 100 ", "328"}));

TEST(WaypointNameTest, CutsThenReplaces) {
  EXPECT_EQ(WaypointName("  ABCDEFGHIJ  "), "ABCDEFGH");
  EXPECT_EQ(WaypointName("A\xC1 B\x7F"), "A- B\x7F");
  EXPECT_EQ(WaypointName("\xD0\xB0\xD0\xB1\xD0\xB2\xD0\xB3\xD0"), "--------");
  EXPECT_EQ(WaypointName("    "), "");
  EXPECT_EQ(WaypointName("A,B"),
            "A\xD1"
            "B");  // a raw comma would shift the fields
}

TEST(DescriptionTest, UnquotesAndEscapesCommas) {
  EXPECT_EQ(Description(" \"Say \"\"hi\"\", Bob\" "), "Say \"hi\"\xD1 Bob");
  EXPECT_EQ(Description("a \"\"b\"\"\"\" c\""), "a \"b\"\" c\"");
  EXPECT_EQ(Description("\""), "");
  EXPECT_EQ(Description("\"\""), "");
  EXPECT_EQ(Description("\xD1\xEE\xED,\xD1"),
            "C\xEE\xED\xD1"
            "C");
  EXPECT_EQ(Description(std::string(100000, 'x')).size(), 100000u);
}

}  // namespace
}  // namespace tavrinok

/*
 * Tests two checks on spreadsheet heading cells. NamesPulkovo1942 decides whether a cell's raw
 * bytes name the Pulkovo 1942 datum, in either of two encodings, in short or long form, and with
 * the dashes and no-break spaces a spreadsheet may type. HasDigitBesideDatumNames decides whether
 * a digit remains in a cell once such datum names are set aside. Each case pairs a cell with the
 * expected answer. Near misses must be rejected: a doubled or wrong dash, another datum or year, a
 * longer number, or extra letters before the name.
 */
#include "conversion/datums/datum_heading.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrinok {
namespace {

// One case: the cell's bytes exactly as read from a table, and whether NamesPulkovo1942 must
// accept them.
struct HeadingCase {
  std::string cell;
  bool names;
};

class NamesPulkovo1942Test : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(NamesPulkovo1942Test, Recognises) {
  // The cell is streamed after the check so that a failing case shows which bytes were misjudged.
  EXPECT_EQ(NamesPulkovo1942(GetParam().cell), GetParam().names) << GetParam().cell;
}

// Windows-1251 and UTF-8 spellings of the same cells.
INSTANTIATE_TEST_SUITE_P(
    Cells, NamesPulkovo1942Test,
    ::testing::Values(HeadingCase{"\xD1\xCA-42", true},          // СК-42
                      HeadingCase{"\xD0\xA1\xD0\x9A-42", true},  // СК-42, UTF-8
                      HeadingCase{"\xF1\xEA"
                                  "42",
                                  true},                         // ск42
                      HeadingCase{"\xD1\x81\xD0\xBA 42", true},  // ск 42, UTF-8
                      HeadingCase{"sK-42", true}, HeadingCase{"SK42", true},
                      HeadingCase{"CK-42", true},                              // Latin C and K
                      HeadingCase{"\xEF\xF3\xEB\xEA\xEE\xE2\xEE 1942", true},  // пулково 1942
                      HeadingCase{"\xD0\x9F\xD1\x83\xD0\xBB\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xBE-1942",
                                  true},  // Пулково-1942, UTF-8
                      HeadingCase{"PULKOVO1942", true},
                      HeadingCase{"\xD8\xE8\xF0\xEE\xF2\xE0 (\xD1\xCA-42)",
                                  true},  // Широта (СК-42)
                      HeadingCase{"datum: Pulkovo 1942, map 1:100000", true},
                      // Dashes and no-break spaces that spreadsheets type.
                      HeadingCase{"\xD1\xCA\x96"
                                  "42",
                                  true},  // СК–42
                      HeadingCase{"\xD0\xA1\xD0\x9A\xE2\x80\x93"
                                  "42",
                                  true},  // СК–42, UTF-8
                      HeadingCase{"SK\xE2\x80\x91"
                                  "42",
                                  true},  // non-breaking hyphen
                      HeadingCase{"SK\xE2\x88\x92"
                                  "42",
                                  true},  // minus sign
                      HeadingCase{"Pulkovo\xA0"
                                  "1942",
                                  true},
                      HeadingCase{"Pulkovo\xC2\xA0"
                                  "1942",
                                  true},
                      HeadingCase{"SK\xE2\x80\x96"
                                  "42",
                                  false},  // ‖, no dash
                      HeadingCase{"SK-\xE2\x80\x93"
                                  "42",
                                  false},
                      HeadingCase{"\xD1\xCA-95", false},      // СК-95, another datum
                      HeadingCase{"\xCC\xD1\xCA-42", false},  // МСК-42, a local system
                      HeadingCase{"DESK42", false}, HeadingCase{"SK-420", false},
                      HeadingCase{"SK--42", false}, HeadingCase{"SK-63", false},
                      HeadingCase{"Pulkovo 1995", false}, HeadingCase{"WGS 84", false},
                      HeadingCase{"", false}, HeadingCase{"\xD1", false}));

// The datum names carry digits of their own, 42 and 1942, so headings that hold only such names
// must give false, while any other digit in the cell must give true.
TEST(HasDigitBesideDatumNamesTest, LooksPastTheNames) {
  // The last heading names the datum twice in two spellings, and both must be looked past.
  for (const char* heading : {"Lat", "\xD8\xE8\xF0\xEE\xF2\xE0 \xD1\xCA-42", "Pulkovo 1942, SK42"})
    EXPECT_FALSE(HasDigitBesideDatumNames(heading)) << heading;
  // "SK-420" is no datum name (NamesPulkovo1942 rejects it too), so its digits count, as does a
  // digit after a real name in "SK-42 5".
  for (const char* cell : {"53", "SK-42 5", "$1F", "SK-420"})
    EXPECT_TRUE(HasDigitBesideDatumNames(cell)) << cell;
}

}  // namespace
}  // namespace tavrinok

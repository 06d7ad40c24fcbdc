// Why a row gives no point: the first coordinate cell that does not read,
// and for minutes written with the other decimal separator, which one.
#include <gtest/gtest.h>

#include "conversion/points/point.h"
#include "conversion/sources/source_record.h"

namespace tavrinok {
namespace {

struct RejectionCase {
  const char* line;
  char separator;
  Field cell;
  Rejection why;
};

class RejectionTest : public testing::TestWithParam<RejectionCase> {};

TEST_P(RejectionTest, NamesTheFirstCellAndWhy) {
  const RejectionCase& c = GetParam();
  Row row;
  row.cells = SplitLine(c.line);
  row.decimalSeparator = c.separator;
  Point point;
  PointReader reader;
  const std::optional<RowRejection> rejection = reader.Read(row, {true, true}, point);
  ASSERT_TRUE(rejection.has_value());
  EXPECT_EQ(rejection->cell, c.cell);
  EXPECT_EQ(rejection->why, c.why);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RejectionTest,
    testing::Values(
        RejectionCase{"A\t53\t12.5\t50\t1", ',', kLatMinutes, Rejection::kPointNotComma},
        RejectionCase{"A\t53\t12,5\t50\t1", '.', kLatMinutes, Rejection::kCommaNotPoint},
        RejectionCase{"A\t53\t1\t50\t 25.75 ", ',', kLonMinutes, Rejection::kPointNotComma},
        // Out of range either way, but a point would read: the separator is
        // what the user must fix first.
        RejectionCase{"A\t53\t61,5\t50\t1", '.', kLatMinutes, Rejection::kCommaNotPoint},
        RejectionCase{"A\t53\t61\t50\t1", ',', kLatMinutes, Rejection::kOutOfRange},
        // Not a number with either separator.
        RejectionCase{"A\t53\t1.2.3\t50\t1", ',', kLatMinutes, Rejection::kNotANumber},
        RejectionCase{"A\t53\t1,2.3\t50\t1", '.', kLatMinutes, Rejection::kNotANumber},
        RejectionCase{"A\t53\tx\t50\t1", ',', kLatMinutes, Rejection::kNotANumber},
        // Degrees are integers whatever the separator.
        RejectionCase{"A\t53.5\t1\t50\t1", ',', kLatDegrees, Rejection::kNotANumber},
        RejectionCase{"A\t53,5\t1\t50\t1", '.', kLatDegrees, Rejection::kNotANumber},
        // A separator other than point or comma has no other one to name.
        RejectionCase{"A\t53\t12.5\t50\t1", ';', kLatMinutes, Rejection::kNotANumber}));

}  // namespace
}  // namespace tavrinok

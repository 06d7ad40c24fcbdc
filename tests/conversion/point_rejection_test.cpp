// Why a row gives no point: the first coordinate cell that does not read,
// and whether its minutes are no number or out of range.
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
        // Out of range with the separator typed, whichever the locale's.
        RejectionCase{"A\t53\t61,5\t50\t1", '.', kLatMinutes, Rejection::kOutOfRange},
        RejectionCase{"A\t53\t1\t50\t 60.25 ", ',', kLonMinutes, Rejection::kOutOfRange},
        RejectionCase{"A\t53\t61\t50\t1", ',', kLatMinutes, Rejection::kOutOfRange},
        // Not a number with either separator.
        RejectionCase{"A\t53\t1.2.3\t50\t1", ',', kLatMinutes, Rejection::kNotANumber},
        RejectionCase{"A\t53\t1,2.3\t50\t1", '.', kLatMinutes, Rejection::kNotANumber},
        RejectionCase{"A\t53\tx\t50\t1", ',', kLatMinutes, Rejection::kNotANumber},
        // Degrees are integers whatever the separator.
        RejectionCase{"A\t53.5\t1\t50\t1", ',', kLatDegrees, Rejection::kNotANumber},
        RejectionCase{"A\t53,5\t1\t50\t1", '.', kLatDegrees, Rejection::kNotANumber},
        RejectionCase{"A\t53\t61.5\t50\t1", ';', kLatMinutes, Rejection::kOutOfRange},
        RejectionCase{"A\t53\t1;2.5\t50\t1", ';', kLatMinutes, Rejection::kNotANumber}));

}  // namespace
}  // namespace tavrinok

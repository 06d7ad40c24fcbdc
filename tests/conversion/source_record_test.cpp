/*
 * Tests how a table line is cut into a record and how the record is judged. SplitLine cuts at each
 * TAB into kFieldCount cells, with no quoting, and drops everything past the eighth cell.
 * IsComplete and Classify then work on the split record. FieldsByHand restates the cutting rule as
 * a plain loop, and random lines are checked against SplitLine with it.
 */
#include "conversion/sources/source_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavrinok {
namespace {

using Fields = std::array<std::string, kFieldCount>;

// Copies each field out of the record so that whole rows can be compared with EXPECT_EQ.
Fields FieldsOf(const std::string& line) {
  const SourceRecord record = SplitLine(line);
  Fields fields;
  for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = record.fields[i];
  return fields;
}

TEST(SplitLineTest, CutsAtEveryTab) {
  EXPECT_EQ(FieldsOf("A\tB"), (Fields{"A", "B", "", "", "", "", "", ""}));
  EXPECT_EQ(FieldsOf("\t\t\t\t\t\t\t"), Fields{});
  // Quotes give a TAB no protection, and a lone space is kept as a cell.
  EXPECT_EQ(FieldsOf("\"a\tb\"\t \t"), (Fields{"\"a", "b\"", " ", "", "", "", "", ""}));
  EXPECT_EQ(FieldsOf("1\t2\t3\t4\t5\t6\t7\t8"), (Fields{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(SplitLineTest, DropsCellsBeyondTheEighth) {
  const Fields expected{"1", "2", "3", "4", "5", "6", "7", "PT"};
  EXPECT_EQ(FieldsOf("1\t2\t3\t4\t5\t6\t7\tPT\t\t\t\t\t"), expected);
  EXPECT_EQ(FieldsOf("1\t2\t3\t4\t5\t6\t7\tPT\tnine\tten"), expected);
}

// Cut one TAB at a time, as the rule reads.
Fields FieldsByHand(const std::string& line) {
  Fields fields;
  std::size_t field = 0;
  for (const char c : line) {
    if (c != '\t') {
      fields[field] += c;
    } else if (++field == kFieldCount) {
      break;
    }
  }
  return fields;
}

TEST(SplitLineTest, AgreesWithCuttingByHandAtEveryLength) {
  // Lines of every length up to a few scan widths, with TABs close together
  // and far apart, so that cells begin and end on every side of each
  // sixteen-byte boundary.
  std::mt19937 random(7);
  for (std::size_t length = 0; length < 100; ++length) {
    for (const unsigned oneIn : {1u, 2u, 5u, 17u}) {
      std::string line(length, 'x');
      for (char& c : line)
        if (random() % oneIn == 0) c = '\t';
      EXPECT_EQ(FieldsOf(line), FieldsByHand(line)) << length << " " << oneIn;
    }
  }
}

TEST(IsCompleteTest, NeedsTheFirstFiveFieldsAsSplit) {
  EXPECT_TRUE(IsComplete(SplitLine("W\t53\t1\t50\t2")));
  // A cell holding one space counts as present. Only an empty cell among the first five fails, as
  // in the row whose third cell is empty.
  EXPECT_TRUE(IsComplete(SplitLine("W\t \t1\t50\t2\t\t\t")));
  EXPECT_TRUE(IsComplete(SplitLine("Name\tLat\tMin\tLon\tMin\tAlt")));  // a heading row
  EXPECT_FALSE(IsComplete(SplitLine("W\t53\t1\t50")));
  EXPECT_FALSE(IsComplete(SplitLine("W\t53\t\t50\t2\t100\tx\tP")));
  EXPECT_FALSE(IsComplete(SplitLine("A\tB")));
  EXPECT_FALSE(IsComplete(SplitLine("")));
}

struct KindCase {
  std::string marker;
  PointKind kind;
};

class ClassifyTest : public testing::TestWithParam<KindCase> {};

TEST_P(ClassifyTest, ReadsPAndTAnywhereInTheMarker) {
  EXPECT_EQ(Classify(SplitLine("W\t53\t1\t50\t2\t\t\t" + GetParam().marker)), GetParam().kind)
      << GetParam().marker;
}

// A marker with neither P nor T, in either case, makes a track point only. The letters are found
// anywhere, so Point, which holds both p and t, is both kinds.
INSTANTIATE_TEST_SUITE_P(Markers, ClassifyTest,
                         testing::Values(KindCase{"", {false, true}}, KindCase{"x", {false, true}},
                                         KindCase{" p ", {true, false}},
                                         KindCase{"P", {true, false}}, KindCase{"t", {false, true}},
                                         KindCase{"T", {false, true}}, KindCase{"PT", {true, true}},
                                         KindCase{"tp", {true, true}},
                                         KindCase{"Point", {true, true}},
                                         KindCase{"\xD0\xF2", {false, true}}));

}  // namespace
}  // namespace tavrinok

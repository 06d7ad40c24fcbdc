// CSV tables: which texts are one, and how their records are cut into the
// fields a tab-separated export of the same sheet would hold.
#include "conversion/sources/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::MemorySource;

struct DelimiterCase {
  const char* name;
  std::string text;
  char delimiter;
};

void PrintTo(const DelimiterCase& c, std::ostream* os) {
  *os << c.name;
}

class CellDelimiterTest : public testing::TestWithParam<DelimiterCase> {};

TEST_P(CellDelimiterTest, FollowsHowTheLinesAreCut) {
  EXPECT_EQ(CellDelimiter(GetParam().text), GetParam().delimiter);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CellDelimiterTest,
    testing::Values(
        // A Russian Excel: decimal commas cut the lines too, into fewer cells.
        DelimiterCase{"Semicolons",
                      "WPT1;53;12,123;50;25,123;100;Lake, north;P\r\n"
                      "WPT2;53;12,5;50;25;;;P\r\n",
                      ';'},
        DelimiterCase{"Commas",
                      "WPT1,53,12.123,50,25.123,100,\"Lake; north\",P\n"
                      "WPT2,53,12.5,50,25,,,P\n",
                      ','},
        // A semicolon in one description does not cut every line.
        DelimiterCase{"SemicolonInOneCell", "Name,Lat,Lon\nA,53.1,50.1;x\nB,53.2,50.2\n", ','},
        // Cut by both, the one that makes more cells.
        DelimiterCase{"MoreCellsByCommas", "A,53.1,50.1,a;b\nB,53.2,50.2,c;d\n", ','},
        DelimiterCase{"TieToSemicolons", "a;b,c\nd;e,f\n", ';'},
        DelimiterCase{"QuotedDelimitersDoNotCut",
                      "\"a,b\";\"c,d\"\r\n\"e,f\";\"g\r\nh\"\r\n\"i,j\";k\r\n", ';'},
        DelimiterCase{"TitleAndBlankLinesAbove", "My points\r\n\r\nA;1;30;2;0\r\n\r\nB;1;0;2;0",
                      ';'},
        DelimiterCase{"ALineNotCutBelow", "A;1;30;2;0\r\nnotes\r\nB;1;0;2;0\r\n", 0},
        DelimiterCase{"OneCellLines", "12,5\n", ','},
        DelimiterCase{"Prose", "Points to visit\nnext summer\n", 0},
        DelimiterCase{"ATab", "A;1;30;2;0\r\nB\t1\t0\t2\t0\r\n", '\t'},
        DelimiterCase{"ATabInsideQuotes", "\"A\t\";1;30;2;0\r\n", '\t'},
        DelimiterCase{"ATabAfterCtrlZ", "A;1;30;2;0\r\n\x1A\t", ';'},
        DelimiterCase{"Empty", "", '\t'}, DelimiterCase{"Blanks", "\r\n  \r\n", '\t'}),
    [](const testing::TestParamInfo<DelimiterCase>& info) { return info.param.name; });

// The rows a CSV gives, fields 1 to 8 joined by '|'.
std::vector<std::string> Rows(const std::string& text, char delimiter, std::size_t chunk = -1) {
  MemorySource source(text, chunk);
  CsvTable table(source, TableEncoding::kWindows1251, delimiter, ',');
  std::vector<std::string> rows;
  while (const Row* row = table.Next()) {
    EXPECT_EQ(row->lineNumber, static_cast<std::int64_t>(rows.size() + 1));
    std::string joined(row->cells.fields[0]);
    for (std::size_t i = 1; i < kFieldCount; ++i) joined.append("|").append(row->cells.fields[i]);
    rows.push_back(joined);
  }
  return rows;
}

struct RecordCase {
  const char* name;
  std::string text;
  char delimiter;
  std::vector<std::string> rows;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.name;
}

class CsvRecordTest : public testing::TestWithParam<RecordCase> {};

// Whole, and handed over a byte at a time, so that every state meets the
// end of a read.
TEST_P(CsvRecordTest, CutsAsASpreadsheetWritesIt) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(Rows(c.text, c.delimiter), c.rows);
  EXPECT_EQ(Rows(c.text, c.delimiter, 1), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Records, CsvRecordTest,
    testing::Values(
        RecordCase{"Plain",
                   "A;53;12,5;50;1\r\nB;1;2;3;4;5;6;7\n",
                   ';',
                   {"A|53|12,5|50|1|||", "B|1|2|3|4|5|6|7"}},
        // Quotes come off; a cell holding one is quoted again with them
        // doubled, as a tab-separated export holds it.
        RecordCase{"Quoted",
                   "\"A;B\",\"x\"\"y\",\"\",\"\"\"\"\r\n",
                   ',',
                   {"A;B|\"x\"\"y\"||\"\"\"\"||||"}},
        // A line end inside quotes is one space, CR LF as much as LF.
        RecordCase{"LineBreaksInQuotes",
                   "A;\"two\r\nlines\";\"and\nmore\";\"cr\rend\"\r\nB\r\n",
                   ';',
                   {"A|two lines|and more|cr end||||", "B|||||||"}},
        // Quotes inside an unquoted cell are its text; after a closing
        // quote, the rest of the cell is kept as it comes.
        RecordCase{"LooseQuotes", "a\"b;\"c\"d;e\"\r\n", ';', {"\"a\"\"b\"|cd|\"e\"\"\"|||||"}},
        RecordCase{"Unclosed", "A;\"open\r\nB;1;2\r\n", ';', {"A|open B;1;2 ||||||"}},
        RecordCase{"CellsPastTheEighth",
                   "1;2;3;4;5;6;7;8;9;\"10\r\n\";11\r\nB\r\n",
                   ';',
                   {"1|2|3|4|5|6|7|8", "B|||||||"}},
        RecordCase{"BlankLinesAreRows", "\r\n\nA\r\n", ';', {"|||||||", "|||||||", "A|||||||"}},
        RecordCase{
            "CtrlZEndsTheInput", "A;1\r\nB;\"2\x1A\";3\r\nC\r\n", ';', {"A|1||||||", "B|2||||||"}},
        RecordCase{"NoLineEndAtTheEnd", "A;1", ';', {"A|1||||||"}},
        RecordCase{"Nothing", "", ';', {}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(CsvTableTest, ReadsCommaTablesWithAPointAndOthersWithTheLocales) {
  MemorySource commas("A,1\n");
  MemorySource semicolons("A;1\n");
  EXPECT_EQ(CsvTable(commas, TableEncoding::kUtf8, ',', ',').Next()->decimalSeparator, '.');
  EXPECT_EQ(CsvTable(semicolons, TableEncoding::kUtf8, ';', ',').Next()->decimalSeparator, ',');
}

// Bytes that are no UTF-8 are told for the record that held them, also
// inside a quoted cell across lines.
TEST(CsvTableTest, TellsTheRecordsWithBytesReplaced) {
  MemorySource source("A;1\nB;\"\xFF\n\";2\nC;3\n");
  CsvTable table(source, TableEncoding::kUtf8, ';', '.');
  std::vector<bool> replaced;
  while (const Row* row = table.Next()) replaced.push_back(row->replacedBytes);
  EXPECT_EQ(replaced, (std::vector<bool>{false, true, false}));
}

// A heading's names are looked for in every cell, as far as a record keeps
// them; a short record after a long one has only its own.
TEST(CsvTableTest, GivesAllTheCellsOfARecord) {
  MemorySource source("A;;;;;;;;;;\n1;2;3;4;5;6;7;8;9;\"x;y\";\"a\"\"b\"\nB;2\n");
  CsvTable table(source, TableEncoding::kUtf8, ';', '.');
  // Empty cells past the eighth, the record's last.
  ASSERT_NE(table.Next(), nullptr);
  const auto empty = table.AllCells();
  ASSERT_EQ(empty.size(), 11u);
  EXPECT_EQ(empty[10], "");
  ASSERT_NE(table.Next(), nullptr);
  const auto wide = table.AllCells();
  ASSERT_EQ(wide.size(), 11u);
  EXPECT_EQ(wide[7], "8");
  EXPECT_EQ(wide[9], "x;y");
  EXPECT_EQ(wide[10], "\"a\"\"b\"");
  ASSERT_NE(table.Next(), nullptr);
  const auto narrow = table.AllCells();
  ASSERT_EQ(narrow.size(), 8u);
  EXPECT_EQ(narrow[0], "B");
  EXPECT_EQ(narrow[1], "2");
  EXPECT_EQ(narrow[2], "");
}

// A cell of any length is read whole, across the reads of the source.
TEST(CsvTableTest, ReadsACellLongerThanItsBuffer) {
  const std::string longCell(200 * 1024, 'x');
  const std::vector<std::string> rows =
      Rows("A;\"" + longCell + "\r\n\"\"\";1\r\nB;2\r\n", ';', 4096);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "A|\"" + longCell + " \"\"\"|1|||||");
  EXPECT_EQ(rows[1], "B|2||||||");
}

}  // namespace
}  // namespace tavrinok

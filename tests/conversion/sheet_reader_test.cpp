// The spreadsheet readers on small files made in memory: how cells become
// fields in each format, and a distinct reason for each kind of bad file.
#include "conversion/sheets/sheet_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/sheets/number_format.h"
#include "conversion/sheets/sheet_cells.h"
#include "sheet_files.h"

namespace tavrinok {
namespace {

using testing_support::MakeOds;
using testing_support::MakeXlsx;
using testing_support::MakeZip;
using testing_support::ReadSheet;
using Rows = std::vector<std::string>;

// ReadSheet reports a refused file as a single row: this text with the problem's enum value. Each
// bad-file expectation below is built this way.
std::string Error(SheetProblem problem) {
  return "error " + std::to_string(static_cast<int>(problem));
}

// Text that is no finite number ('n/a', '-inf', 'nan') passes through unchanged. Numbers take the
// given separator, and whole numbers are written out up to 30 digits: 1.25E29 gives 30 digits,
// while 1.25E30 takes an exponent.
TEST(NumberCellText, ShortestDecimalThatReadsBack) {
  const struct {
    const char* stored;
    char separator;
    const char* text;
  } cases[] = {
      {"12.123", '.', "12.123"},
      {"12.123", ',', "12,123"},
      {"53", '.', "53"},
      {"1E6", '.', "1000000"},  // whole numbers never get an exponent
      {"-33.0", '.', "-33"},
      {"-0", '.', "0"},
      {"0.1000000000000000055511151231257827", '.', "0.1"},
      {"1.0000000000000002", ',', "1,0000000000000002"},
      {"1.5E-7", '.', "0.00000015"},
      // Above 2^53 the shortest digits, not the double's exact value.
      {"1E23", '.', "100000000000000000000000"},
      {"1.23456789012346E+019", ',', "12345678901234600000"},
      {"-4.4E-2", ',', "-0,044"},
      {"n/a", ',', "n/a"},
      {"-inf", ',', "-inf"},
      {"nan", ',', "nan"},
      // Beyond 30 digits written out, bounded by an exponent.
      {"1E308", '.', "1E+308"},
      {"-1.5E-300", ',', "-1,5E-300"},
      {"1.25E29", '.', "125000000000000000000000000000"},
      {"1.25E30", '.', "1.25E+30"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberCellText(c.stored, c.separator), c.text) << c.stored;
}

// Each case pairs a value with a stored format code and expects the text a sheet would show, using
// the given decimal separator. 1.005 is held a little below itself in binary, yet 0.00 still shows
// 1,01. With a comma separator, #,##0 groups digits with the two-byte separator shown rather than
// a comma.
TEST(FormatNumber, ShowsTheValueAsTheSheetDoes) {
  const struct {
    double value;
    const char* code;
    char separator;
    const char* shown;
  } cases[] = {
      {1234.6, "0", '.', "1235"},
      // Rounded half away from zero on the decimal digits, not the binary value.
      {2.5, "0", '.', "3"},
      {-2.5, "0", '.', "-3"},
      {1.005, "0.00", ',', "1,01"},
      {12.5, "0.00", '.', "12.50"},
      {0.5, "#.##", '.', ".5"},
      {7, "000", '.', "007"},
      {1234567.891, "#,##0.00", '.', "1,234,567.89"},
      {1234567.891, "#,##0", ',',
       "1\xC2\xA0"
       "234\xC2\xA0"
       "568"},
      {0.125, "0.0%", '.', "12.5%"},
      {-5, "#,##0 ;(#,##0)", '.', "(5)"},
      {5, "#,##0 ;(#,##0)", '.', "5 "},
      {12345.678, "0.00E+00", '.', "1.23E+04"},
      {0.00012, "0.0E+00", ',', "1,2E-04"},
      {53, "0\"°\"", '.', "53°"},
      {310, "[Red]0\\ \"м\"", '.', "310 м"},
      {45306, "dd.mm.yyyy", '.', "15.01.2024"},
      {45306.5451388889, "d/m/yy h:mm", '.', "15/1/24 13:05"},
      {0.5451388888888888, "h:mm:ss AM/PM", '.', "1:05:00 PM"},
      {1.5, "[h]:mm:ss", '.', "36:00:00"},
      {0.0000578703703704, "mm:ss.0", ',', "00:05,0"},
      {1, "dd.mm.yyyy", '.', "31.12.1899"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatNumber(c.value, c.code, c.separator, false), c.shown) << c.code;
  // General and text show the number as NumberCellText does: no format text.
  EXPECT_EQ(FormatNumber(1.5, "General", '.', false), "");
  EXPECT_EQ(FormatNumber(1.5, "@", '.', false), "");
  // With true, serial 0 shows as 1 January 1904. With false, serial 1 above shows as 31.12.1899,
  // so the flag moves the day count's base.
  EXPECT_EQ(FormatNumber(0, "dd.mm.yyyy", '.', true), "01.01.1904");
}

// Files are made when their test runs, not when every test process starts.
struct CellCase {
  const char* what;
  std::string (*file)();
  // Expected lines: the sheet row number, then each cell, all separated by tabs. A number whose
  // shown text differs from its stored value gives both, joined by '|', as in 12.50|12,5.
  Rows rows;
};

void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.what;
}

class SheetCells : public testing::TestWithParam<CellCase> {};

// With a comma decimal separator, a stored 12.5 comes back as 12,5, which visibly differs from
// shown text such as 12.50.
TEST_P(SheetCells, BecomeFields) {
  EXPECT_EQ(ReadSheet(GetParam().file(), ','), GetParam().rows);
}

std::string OdsRow(const std::string& cells, const std::string& attributes = "") {
  return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

std::string OdsFloat(const char* value, const char* shown) {
  return std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value +
         "\"><text:p>" + shown + "</text:p></table:table-cell>";
}

// A boolean, date or time cell with its stored value and what it shows.
std::string OdsStored(const char* type, const char* value, const char* shown = "") {
  // value is a whole attribute without its prefix: date-value="2024-03-05" becomes
  // office:date-value.
  return std::string("<table:table-cell office:value-type=\"") + type + "\" office:" + value + ">" +
         shown + "</table:table-cell>";
}

std::string OdsText(const std::string& paragraphs, const std::string& attributes = "") {
  return "<table:table-cell office:value-type=\"string\"" + attributes + ">" + paragraphs +
         "</table:table-cell>";
}

const CellCase kCellCases[] = {
    {"ods numbers as shown, the stored value beside when it differs",
     [] {
       // 'a&amp;b' comes back as 'a&b': entities are decoded before the cell is written out.
       return MakeOds(OdsRow(OdsFloat("12.5", "12.50") + OdsText("<text:p>a&amp;b</text:p>")));
     },
     {"1\t12.50|12,5\ta&b"}},
    {"ods repeated and empty cells, covered cells, empty rows kept in the numbering",
     [] {
       // Two repeated x's give two fields, the empty cell an empty field and the covered cell its
       // text. The three empty rows give no lines but still count, so y is row 5. The trailing
       // 1048570 empty rows give nothing and are not refused, though 2000000 rows with text below
       // are.
       return MakeOds(OdsRow(OdsText("<text:p>x</text:p>", " table:number-columns-repeated=\"2\"") +
                             "<table:table-cell/><table:covered-table-cell><text:p>c</text:p>"
                             "</table:covered-table-cell>") +
                      OdsRow("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                             " table:number-rows-repeated=\"3\"") +
                      OdsRow(OdsText("<text:p>y</text:p>")) +
                      OdsRow("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                             " table:number-rows-repeated=\"1048570\""));
     },
     {"1\tx\tx\t\tc", "5\ty"}},
    {"ods repeated rows with text",
     [] {
       // A repeated row with text is emitted once per repeat, each repeat with its own row number.
       return MakeOds(OdsRow(OdsText("<text:p>r</text:p>"), " table:number-rows-repeated=\"2\"") +
                      OdsRow(OdsText("<text:p>s</text:p>")));
     },
     {"1\tr", "2\tr", "3\ts"}},
    {"ods spaces, tabs, line breaks, paragraphs; notes left out",
     [] {
       // Typed runs of spaces fold to one and leading spaces drop. text:s adds its count, so '  a
       // ' plus two gives 'a   b'. Tab, paragraph and line break each become one space, and the
       // annotation's text is dropped.
       return MakeOds(
           OdsRow(OdsText("<office:annotation><text:p>note</text:p></office:annotation>"
                          "<text:p>  a  <text:s text:c=\"2\"/>b<text:tab/>c</text:p>"
                          "<text:p>d<text:line-break/><text:span>e</text:span></text:p>")));
     },
     {"1\ta   b c d e"}},
    {"ods booleans, dates and times as shown, else as their stored number",
     [] {
       // A cell with shown text gives that text alone, with no stored value beside it. Without
       // shown text the stored value becomes a day number: 2024-03-05 gives 45356, noon adds ,5,
       // 1899-12-29 gives -1 and false gives 0. Times are fractions of a day, so 36 hours gives
       // 1,5.
       return MakeOds(
           OdsRow(OdsStored("boolean", "boolean-value=\"true\"", "<text:p>ИСТИНА</text:p>") +
                  OdsStored("boolean", "boolean-value=\"false\"") +
                  OdsStored("date", "date-value=\"2024-03-05\"") +
                  OdsStored("date", "date-value=\"2024-03-05T12:00:00\"") +
                  OdsStored("date", "date-value=\"1899-12-29\"") +
                  OdsStored("time", "time-value=\"PT13H05M00S\"") +
                  OdsStored("time", "time-value=\"PT36H00M00.5S\"") +
                  OdsStored("date", "date-value=\"2024-03-05\"", "<text:p>05.03.24</text:p>")));
     },
     {"1\tИСТИНА\t0\t45356\t45356,5\t-1\t0,5451388888888888\t1,5000057870370371\t05.03.24"}},
    {"ods dates counted from the null date the file declares",
     [] {
       // The settings make 1904-01-01 day 0, so the next day reads 1.
       return MakeOds(
           OdsRow(OdsStored("date", "date-value=\"1904-01-02\"")),
           "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
           "</table:calculation-settings>");
     },
     {"1\t1"}},
    {"ods dates and times beyond any sheet's range give nothing",
     [] {
       // Values whose day number cannot be formed leave their own field empty, yet the row and the
       // cell after them are still read.
       return MakeOds(
           OdsRow(OdsStored("date", "date-value=\"9223372036854775807-01-01\"") +
                  OdsStored("time", ("time-value=\"PT" + std::string(308, '9') + "H\"").c_str()) +
                  OdsText("<text:p>x</text:p>")));
     },
     {"1\t\t\tx"}},
    // A Ctrl-Z ends a text table, and the text files' readers, mid-line.
    {"ods Ctrl-Z a space like a line break",
     [] {
       return MakeOds(
           OdsRow(OdsText("<text:p>a&#26;b\x1A</text:p>") + OdsText("<text:p>c</text:p>")));
     },
     {"1\ta b \tc"}},
    {"ods quotes as a text export writes them",
     [] {
       // A cell holding a quote is wrapped in quotes, with each quote inside doubled: 1" becomes
       // "1""".
       return MakeOds(
           OdsRow(OdsText("<text:p>\"Родник\"</text:p>") + OdsText("<text:p>1\"</text:p>")));
     },
     {"1\t\"\"\"Родник\"\"\"\t\"1\"\"\""}},
    {"ods cells beyond the 64th are not kept",
     [] {
       // Sixty-three a's plus h fill the 64 kept cells, so i is dropped without error, unlike the
       // million-column files below.
       return MakeOds(
           OdsRow(OdsText("<text:p>a</text:p>", " table:number-columns-repeated=\"63\"") +
                  OdsText("<text:p>h</text:p>") + OdsText("<text:p>i</text:p>")));
     },
     {[] {
       std::string row = "1";
       for (int i = 0; i < 63; ++i) row += "\ta";
       return row + "\th";
     }()}},
    {"xlsx cell types and gaps between references",
     [] {
       // Shared string 1 gives 'one<' and the absent B2 an empty field. True shows the reader's
       // own word, the _x0033_ escape in cached formula text becomes 3, and the error text stays.
       // Inline runs join, while the phonetic run is dropped. A row or cell without r follows the
       // one before it, so the second row is 3.
       return MakeXlsx(
           "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"C2\"><v>1.25</v></c>"
           "<c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"str\"><f>A1</f><v>f_x0033_</v></c>"
           "<c r=\"F2\" t=\"e\"><v>#DIV/0!</v></c>"
           "<c r=\"G2\" t=\"inlineStr\"><is><r><t>in</t></r><r><t xml:space=\"preserve\"> "
           "line</t></r><rPh><t>ふ</t></rPh></is></c></row>"
           "<row><c><v>7</v></c><c t=\"s\"><v>0</v></c></row>",
           {"zero", "one&lt;"});
     },
     {"2\tone<\t\t1,25\tИСТИНА\tf3\t#DIV/0!\tin line", "3\t7\tzero"}},
    {"xlsx numbers as their formats show them, the stored value beside",
     [] {
       // Each s indexes cellXfs, whose numFmtId picks a built-in or declared format: s=1 gives
       // 1235, s=3 uses built-in 14 shown as dd.mm.yyyy, and s=9, past the list, shows the plain
       // number. Where the shown text equals the stored value, as 12,5 under 0.0, no second value
       // is added.
       return MakeXlsx(
           "<row r=\"1\"><c s=\"1\"><v>1234.6</v></c><c s=\"2\"><v>12.5</v></c>"
           "<c s=\"3\"><v>45306</v></c><c s=\"2\"><v>53</v></c><c s=\"0\"><v>2.5</v></c>"
           "<c s=\"9\"><v>2.5</v></c><c t=\"b\"><v>0</v></c></row>",
           {}, true, {},
           "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"
           "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"1\"/>"
           "<xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>");
     },
     {"1\t1235|1234,6\t12,5\t15.01.2024|45306\t53,0|53\t2,5\t2,5\tЛОЖЬ"}},
    // Bytes that are no UTF-8 would make the GPX and KML files no XML.
    {"cells not in UTF-8 read as a UTF-8 table does, each bad run a '?'",
     [] {
       // The expected text fixes how many '?' each rejected run yields, while the valid two-byte
       // letter at the end passes unchanged.
       return MakeOds(OdsRow(OdsText("<text:p>N\xFF\xC0\x80x</text:p>") +
                             OdsText("<text:p>\xED\xA0\x80 \xE2\x82y \xD0\xAF</text:p>")));
     },
     {"1\tN???x\t??? ?y Я"}},
    {"xlsx Ctrl-Z escaped, shared and inline",
     [] {
       // The escape's hex digits are read in either case, and both give a space, as the raw byte
       // does.
       return MakeXlsx(
           "<row r=\"1\"><c t=\"s\"><v>0</v></c>"
           "<c t=\"inlineStr\"><is><t>_x001A_z</t></is></c></row>",
           {"a_x001a_"});
     },
     {"1\ta \t z"}},
    {"xlsx cells not in UTF-8, shared and inline",
     [] {
       // An incomplete sequence ending the shared string gives one '?'. The rejected run in the
       // inline text gives one '?' per byte.
       return MakeXlsx(
           "<row r=\"1\"><c t=\"s\"><v>0</v></c>"
           "<c t=\"inlineStr\"><is><t>\xF4\x90\x80\x80z</t></is></c></row>",
           {"a\xEF\xBF"});
     },
     {"1\ta?\t????z"}},
    // Cells a row does not keep are passed over whatever they hold.
    {"xlsx cells beyond the 64th passed over",
     [] {
       // BM is column 65 and BN column 66, both past the 64 kept. The '>' in the attribute, the
       // unknown entity, and the CDATA, comment and processing instruction holding '</row>' must
       // neither end the row nor fail the file. B1, coming after them, gives no field either.
       return MakeXlsx(
           "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"BM1\" t=\"inlineStr\"><is>"
           "<t a=\"x>y\">&bogus;<![CDATA[</row>]]><!-- </row> --><?pi </row>?></t></is></c>"
           "<c r=\"BN1\"/><c r=\"B1\"><v>2</v></c></row><row r=\"2\"><c "
           "r=\"A2\"><v>3</v></c></row>");
     },
     {"1\t1", "2\t3"}},
    {"xlsx formulas: without a result, with one, with a result declared stale",
     [] {
       // A formula without a cached value gives an empty field; one with a value keeps it. Rows
       // with a formula whose result is unused gain a last field, '= ' plus a number. In every
       // case here, that number is the column of the first such formula.
       return MakeXlsx(
           "<row r=\"1\"><c><f>1+1</f></c><c><f>B1</f><v>5</v></c>"
           "<c t=\"str\"><f>\"\"</f><v></v></c><c><v>4</v></c></row>");
     },
     {"1\t\t5\t\t4\t= 1"}},
    {"xlsx every formula result stale",
     [] {
       // fullCalcOnLoad makes every cached result stale, so the 2 stored for 1+1 is dropped while
       // the plain 3 stays.
       return MakeXlsx("<row r=\"1\"><c><v>3</v></c><c><f>1+1</f><v>2</v></c></row>", {}, true,
                       "<calcPr fullCalcOnLoad=\"true\"/>");
     },
     {"1\t3\t\t= 2"}},
    {"ods formulas from a generator that stores no results",
     [] {
       // With no generator named, the stored 0 and its shown 0 are not taken as a result. Each of
       // the two repeated rows gets its own note.
       return MakeOds(
           OdsRow(OdsFloat("1", "1") +
                      "<table:table-cell table:formula=\"of:=1+1\" office:value-type=\"float\" "
                      "office:value=\"0\"><text:p>0</text:p></table:table-cell>",
                  " table:number-rows-repeated=\"2\""));
     },
     {"1\t1\t\t= 2", "2\t1\t\t= 2"}},
    {"ods formulas from an office suite: results kept, unless none",
     [] {
       // The third argument names an office suite as the generator, so the stored 2 is kept. The
       // A1 formula has no value, so it stays empty and is noted.
       return MakeOds(OdsRow("<table:table-cell table:formula=\"of:=1+1\" "
                             "office:value-type=\"float\" office:value=\"2\"><text:p>2</text:p>"
                             "</table:table-cell><table:table-cell table:formula=\"of:=A1\"/>"),
                      {}, "LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2");
     },
     {"1\t2\t\t= 2"}},
    {"xlsx empty rows and cells give nothing",
     [] {
       // A styled cell with no value makes row 1 give no line.
       return MakeXlsx(
           "<row r=\"1\"><c r=\"A1\" s=\"1\"/></row><row r=\"4\"><c r=\"B4\"><v>2</v></c></row>");
     },
     {"4\t\t2"}},
};

INSTANTIATE_TEST_SUITE_P(Formats, SheetCells, testing::ValuesIn(kCellCases));

struct BadCase {
  const char* what;
  std::string (*file)();
  SheetProblem problem;
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.what;
}

class BadSheet : public testing::TestWithParam<BadCase> {};

TEST_P(BadSheet, HasItsOwnReason) {
  EXPECT_EQ(ReadSheet(GetParam().file()), Rows{Error(GetParam().problem)});
}

std::string Truncated(std::string file, std::size_t keep) {
  file.resize(keep);
  return file;
}

// Flips bit 0x20 of the first byte matching near, which changes a letter's case. Stored data then
// no longer matches its recorded CRC.
std::string WithByteChanged(std::string file, std::string_view near) {
  file[file.find(near)] ^= 0x20;
  return file;
}

std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<text:span>";
  for (int i = 0; i < depth; ++i) xml += "</text:span>";
  return xml;
}

std::string Repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

const std::string kOdsType = "application/vnd.oasis.opendocument.spreadsheet";
// The eight leading bytes that make the readers treat a file as the older binary format. Followed
// only by zeros they give kOldBinaryFormat; followed by the name built below they give
// kPasswordProtected.
const std::string kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::string EncryptedPackage() {
  std::string name;
  // Each character is followed by a zero byte, the two-byte form of the name, placed after 608
  // bytes of header and zeros.
  for (const char c : std::string_view("EncryptedPackage")) name += {c, '\0'};
  return kCompound + std::string(600, '\0') + name + std::string(100, '\0');
}

const BadCase kBadCases[] = {
    {"zip-encrypted entry",
     [] {
       // content.xml carries 1 in MakeZip's fourth field, and the case expects kPasswordProtected
       // rather than a parse failure.
       return MakeZip({{"mimetype", kOdsType, false}, {"content.xml", "<a/>", true, 1}});
     },
     SheetProblem::kPasswordProtected},
    {"ods saved with a password",
     [] {
       // content.xml is 64 x's and no XML at all. Getting kPasswordProtected rather than kDamaged
       // shows the manifest's encryption-data is acted on first.
       return MakeZip(
           {{"mimetype", kOdsType, false},
            {"META-INF/manifest.xml",
             "<manifest><file-entry full-path=\"content.xml\"><encryption-data/></file-entry>"
             "</manifest>"},
            {"content.xml", std::string(64, 'x')}});
     },
     SheetProblem::kPasswordProtected},
    {"xlsx saved with a password", [] { return EncryptedPackage(); },
     SheetProblem::kPasswordProtected},
    {"Excel 97-2003 workbook", [] { return kCompound + std::string(2048, '\0'); },
     SheetProblem::kOldBinaryFormat},
    {"zip of something else",
     [] {
       // An archive holding only a readme, like the empty one, counts as no spreadsheet rather
       // than as damaged.
       return MakeZip({{"readme.txt", "hello"}});
     },
     SheetProblem::kNotSpreadsheet},
    {"empty zip", [] { return MakeZip({}); }, SheetProblem::kNotSpreadsheet},
    {"truncated", [] { return Truncated(MakeOds(OdsRow(OdsText("<text:p>a</text:p>"))), 120); },
     SheetProblem::kDamaged},
    {"bad CRC",
     [] {
       return WithByteChanged(MakeZip({{"mimetype", kOdsType, false}}), "vnd");
     },
     SheetProblem::kDamaged},
    {"unclosed element", [] { return MakeOds("<table:table-row>"); }, SheetProblem::kDamaged},
    {"unknown entity", [] { return MakeOds(OdsRow(OdsText("<text:p>&lol;</text:p>"))); },
     SheetProblem::kDamaged},
    {"bzip2 entry",
     [] {
       return MakeZip({{"mimetype", kOdsType, true, 0, 12}});
     },
     SheetProblem::kUnsupportedCompression},
    {"entity bomb",
     [] {
       // Only 100 characters would expand here (ten a's, ten times over), yet the file is refused
       // for declaring entities, not for its size.
       return MakeZip({{"mimetype", kOdsType, false},
                       {"content.xml",
                        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><d>&b;</d>"}});
     },
     SheetProblem::kEntityDeclarations},
    {"nesting too deep",
     [] { return MakeOds(OdsRow(OdsText("<text:p>" + Nested(300) + "</text:p>"))); },
     SheetProblem::kXmlTooComplex},
    {"ods with a million columns",
     [] {
       // Unlike the 64-cell case above, a repeat of a million text cells is refused rather than
       // cut.
       return MakeOds(
           OdsRow(OdsText("<text:p>a</text:p>", " table:number-columns-repeated=\"1000000\"")));
     },
     SheetProblem::kTooManyColumns},
    {"xlsx with a million columns",
     [] { return MakeXlsx("<row r=\"1\"><c r=\"BDWGN1\"><v>1</v></c></row>"); },
     SheetProblem::kTooManyColumns},
    {"ods with too many rows",
     [] {
       // Two million rows with text are refused, where the empty run of over a million rows above
       // passed.
       return MakeOds(
           OdsRow(OdsText("<text:p>a</text:p>"), " table:number-rows-repeated=\"2000000\""));
     },
     SheetProblem::kTooManyRows},
    {"shared string out of range", [] { return MakeXlsx("<row><c t=\"s\"><v>3</v></c></row>"); },
     SheetProblem::kDamaged},
    // Texts built from many pieces are held to the length of one XML text.
    {"ods cell longer than 8 MiB from spaces",
     [] {
       // 8200 runs of 1024 spaces make 8,396,800 characters, just past the 8,388,608 of 8 MiB.
       return MakeOds(OdsRow(
           OdsText("<text:p>a" + Repeated("<text:s text:c=\"1024\"/>", 8200) + "</text:p>")));
     },
     SheetProblem::kXmlTooComplex},
    {"xlsx string longer than 8 MiB from runs",
     [] {
       // The first string's text closes it and opens string 1. Its nine 1 MiB runs join to 9 MiB
       // and pass the limit, though no single run does.
       return MakeXlsx(
           "<row><c t=\"s\"><v>1</v></c></row>",
           {"x</t></si><si>" + Repeated("<r><t>" + std::string(1u << 20, 'a') + "</t></r>", 9)});
     },
     SheetProblem::kXmlTooComplex},
    // The strings are read only up to the last one a cell names, and those
    // count like cells: millions of empty strings are no cheaper than long.
    {"xlsx shared strings beyond 256 MiB, counted with their index",
     [] {
       // The cell names index 4200001: string 0, then 4,200,000 empty strings, then y.
       return MakeXlsx("<row><c t=\"s\"><v>4200001</v></c></row>",
                       {"x</t></si>" + Repeated("<si/>", 4'200'000) + "<si><t>y"}, false);
     },
     SheetProblem::kTooManySharedStrings},
    // Rows count from 1; a row 0 would be a line the table cannot have.
    {"xlsx row 0", [] { return MakeXlsx("<row r=\"0\"><c><v>1</v></c></row>"); },
     SheetProblem::kDamaged},
};

INSTANTIATE_TEST_SUITE_P(Files, BadSheet, testing::ValuesIn(kBadCases));

// The archive with content.xml's size given as `size` in both of its headers.
std::string WithSizeClaimed(std::string zip, std::uint32_t size) {
  const std::string name = "content.xml";
  // In the ZIP format, the local header holds the name at byte 30 and the uncompressed size at
  // byte 22; the central directory header holds them at 46 and 24.
  for (const auto& [nameAt, sizeAt] : {std::pair{30, 22}, std::pair{46, 24}}) {
    for (std::size_t at = zip.find(name); at != std::string::npos; at = zip.find(name, at + 1)) {
      const std::size_t header = at - nameAt;
      // A match counts only where a PK signature sits that far before it and its third byte, 3 or
      // 1, fits the header sought. Any other occurrence of the name is skipped.
      if (at < static_cast<std::size_t>(nameAt) || zip.compare(header, 2, "PK") != 0 ||
          zip[header + 2] != (nameAt == 30 ? 3 : 1))
        continue;
      // Written low byte first, so 1000 becomes 0xE8, 0x03, 0, 0.
      for (int i = 0; i < 4; ++i) zip[header + sizeAt + i] = static_cast<char>(size >> (8 * i));
    }
  }
  return zip;
}

// Built here rather than in the table: 64 MiB packed a thousand to one.
TEST(BadSheet, ZipBombIsRefusedBeforeInflating) {
  const std::string bomb =
      MakeZip({{"mimetype", kOdsType, false}, {"content.xml", std::string(64u << 20, ' ')}});
  EXPECT_EQ(ReadSheet(bomb), Rows{Error(SheetProblem::kZipBomb)});
  // A bomb whose directory lies about its size stops where the size says.
  EXPECT_EQ(ReadSheet(WithSizeClaimed(bomb, 1000)), Rows{Error(SheetProblem::kDamaged)});
}

// A small file of repeated rows would give far more text than it holds;
// reading stops before the rows pass 2 GiB, not after hours. (Shared
// strings and repeated cells count alike.)
TEST(BadSheet, RepeatsBeyondWhatAnArchiveMayUnpackAreRefused) {
  // Each cell holds 1 MiB of a's, repeated over 8 columns, so every row is 8 MiB and 300 rows come
  // to 2400 MiB, past 2 GiB.
  const std::string cells = OdsText("<text:p>" + std::string(1u << 20, 'a') + "</text:p>",
                                    " table:number-columns-repeated=\"8\"");
  testing_support::MemoryFile file(MakeOds(OdsRow(cells, " table:number-rows-repeated=\"300\"")));
  const auto reader = OpenSheet(file, '.');
  SheetRow row;
  int rows = 0;
  // Next is expected to throw SheetError partway through; a loop that ends normally is a failure.
  try {
    while (reader->Next(row)) ++rows;
    ADD_FAILURE() << "read all " << rows << " rows";
  } catch (const SheetError& error) {
    EXPECT_EQ(error.problem(), SheetProblem::kZipBomb);
    EXPECT_EQ(rows, 256);  // of 8 MiB each
  }
}

// The empty ODS, the empty zip and the bare compound header are all spreadsheets by their leading
// bytes alone.
TEST(SheetSource, RecognisedByContentNotName) {
  EXPECT_EQ(KindOfSource(MakeOds("")), SourceKind::kSpreadsheet);
  EXPECT_EQ(KindOfSource(MakeZip({})), SourceKind::kSpreadsheet);
  EXPECT_EQ(KindOfSource(kCompound), SourceKind::kSpreadsheet);
  EXPECT_EQ(KindOfSource("WPT1\t53\t12.1\t50\t25.1\r\n"), SourceKind::kText);
  // The two letters alone do not make a zip, so they read as text.
  EXPECT_EQ(KindOfSource("PK"), SourceKind::kText);
}

}  // namespace
}  // namespace tavrinok

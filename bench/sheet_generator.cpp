/*
 * Rebuilds a tab-separated UTF-8 table as an .ods and an .xlsx with the same cells, and writes two
 * oversized hostile spreadsheets. ReadRows splits the table into unquoted cells, IsNumber picks
 * the cells written as numbers rather than text, and Ods and Xlsx each build their XML parts as
 * strings and pack them with MakeZip before WriteFile saves the bytes. Each document is held whole
 * in memory, so memory grows with the table.
 */
#include "bench/sheet_generator.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sheet_xml.h"
#include "zip_writer.h"

namespace tavrinok::bench {
namespace {

using testing_support::MakeZip;

// A field as the cell it was saved from: outer quotes off, doubled ones single.
std::string Unquoted(std::string field) {
  // Only a field with a quote at both ends is unquoted; an empty field or a lone quote comes back
  // unchanged.
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return field;
  std::string cell;
  // A doubled quote yields one: for "a""b" (six bytes), i=2 sees quotes at 2 and 3, skips to 4 and
  // gives a"b; a single inner quote is kept.
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    cell += field[i];
    if (field[i] == '"' && field[i + 1] == '"') ++i;
  }
  return cell;
}

// Every line, the heading included, becomes a row, split at every tab; a line without a tab gives
// one cell, so rows may differ in length.
std::vector<std::vector<std::string>> ReadRows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of CRLF line ends so it does not end up in the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto& row = rows.emplace_back();
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      row.push_back(Unquoted(line.substr(start, tab - start)));
    row.push_back(Unquoted(line.substr(start)));
  }
  return rows;
}

// Accepts an optional minus, then digits with at most one point that is neither first nor last:
// "-53.5" passes, ".5", "5.", "-", "1.2.3" and "1E5" do not.
bool IsNumber(std::string_view cell) {
  if (!cell.empty() && cell[0] == '-') cell.remove_prefix(1);
  if (cell.empty() || cell[0] == '.' || cell.back() == '.') return false;
  bool point = false;
  for (const char c : cell) {
    if (c == '.' && !point)
      point = true;
    else if (c < '0' || c > '9')
      return false;
  }
  return true;
}

// ODS content for one table named Points. Empty cells stay as empty elements so later cells keep
// their columns; number cells carry the value both as office:value and as shown text; other cells
// are escaped through SheetText.
std::string Ods(const std::vector<std::vector<std::string>>& rows) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
      "office:version=\"1.3\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Points\" table:style-name=\"ta1\">"
      "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"8\" "
      "table:default-cell-style-name=\"Default\"/>";
  for (const auto& row : rows) {
    xml += "<table:table-row table:style-name=\"ro1\">";
    for (const std::string& cell : row) {
      if (cell.empty()) {
        xml += "<table:table-cell/>";
      } else if (IsNumber(cell)) {
        xml +=
            "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
            "office:value=\"" +
            cell + "\" calcext:value-type=\"float\"><text:p>" + cell +
            "</text:p></table:table-cell>";
      } else {
        xml +=
            "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\">"
            "<text:p>" +
            testing_support::SheetText(cell) + "</text:p></table:table-cell>";
      }
    }
    // For a row of eight cells, the eight declared columns plus these 1016 fill the 1024 columns
    // of the filler row below.
    xml += "<table:table-cell table:number-columns-repeated=\"1016\"/></table:table-row>";
  }
  // Calc fills the sheet's remaining rows so.
  xml += "<table:table-row table:number-rows-repeated=\"" + std::to_string(1048576 - rows.size()) +
         "\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
         "</table:table></office:spreadsheet></office:body></office:document-content>";
  // The mimetype entry comes first in the package, ahead of content.xml, as ODF packages expect.
  return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                  {"content.xml", xml}});
}

// Zero-based index to letters in bijective base 26: 0 gives A, 25 gives Z, 26 gives 27, then
// (27-1)%26 is 0 for A and (26)/26 is 1 for another A, so AA.
std::string ColumnName(std::size_t column) {
  std::string name;
  for (++column; column > 0; column = (column - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

// Unlike the ODS, empty cells are skipped and each written cell carries its own reference, so gaps
// keep columns right. Text cells are shared strings indexed in first-seen order; uses counts every
// text cell and index.size() the distinct ones, so cells W, W, E give indexes 0, 0, 1, count 3 and
// uniqueCount 2.
std::string Xlsx(const std::vector<std::vector<std::string>>& rows) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::unordered_map<std::string, std::size_t> index;
  std::string strings;
  std::size_t uses = 0;
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + main +
      "\"><sheetData>";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string number = std::to_string(r + 1);
    // The span is written as 1:8 for every row, whatever its width.
    sheet += "<row r=\"" + number + "\" spans=\"1:8\">";
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& cell = rows[r][c];
      if (cell.empty()) continue;
      const std::string ref = ColumnName(c) + number;
      if (IsNumber(cell)) {
        sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" + cell + "</v></c>";
        continue;
      }
      // index.size() is taken before the insertion, so a new string gets the next free index,
      // starting at 0.
      const auto [at, added] = index.try_emplace(cell, index.size());
      if (added) strings += "<si><t>" + testing_support::SheetText(cell) + "</t></si>";
      ++uses;
      sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(at->second) + "</v></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  // The relationships map rId1, named by the workbook, to the worksheet and rId2 to the shared
  // strings part.
  return MakeZip(
      {{"[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
       {"xl/workbook.xml",
        "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
            "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>"
            "<sheet name=\"Points\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            rel +
            "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"" +
            rel +
            "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
            "</Relationships>"},
       {"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\" count=\"" + std::to_string(uses) +
                                    "\" uniqueCount=\"" + std::to_string(index.size()) + "\">" +
                                    strings + "</sst>"},
       {"xl/worksheets/sheet1.xml", sheet}});
}

// The stream state is checked after writing, so a file that could not be opened or fully written
// throws.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Reserves the exact size up front: "<si/>" five bytes times 4,300,000 is 21,500,000 bytes.
std::string Repeated(std::string_view text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace

// The .xlsx holds 4.3 million empty shared strings, and its one cell, without a reference, points
// at the last of them, index 4,299,999. The .ods holds one row of W, 53, 1E308, 53, 1E308 declared
// as repeated 1,048,576 times, so a reader that expands repeats meets over a million rows.
void WriteHostileSheets(const std::string& sharedStringsPath, const std::string& repeatsPath) {
  constexpr std::size_t kEmptyStrings = 4'300'000;
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  WriteFile(
      sharedStringsPath,
      MakeZip(
          {{"[Content_Types].xml",
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
           {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                   "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                   "</sheets></workbook>"},
           {"xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                rel +
                "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                "Type=\"" +
                rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
           {"xl/sharedStrings.xml",
            "<sst xmlns=\"" + main + "\">" + Repeated("<si/>", kEmptyStrings) + "</sst>", false},
           {"xl/worksheets/sheet1.xml",
            "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\"><c t=\"s\"><v>" +
                std::to_string(kEmptyStrings - 1) + "</v></c></row></sheetData></worksheet>"}}));
  // 1E308 is near the largest finite double, so any arithmetic on it can overflow.
  const std::string minutes =
      "<table:table-cell office:value-type=\"float\" office:value=\"1E308\"><text:p>1E+308"
      "</text:p></table:table-cell>";
  const std::string degrees =
      "<table:table-cell office:value-type=\"float\" office:value=\"53\"><text:p>53</text:p>"
      "</table:table-cell>";
  WriteFile(repeatsPath,
            MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                     {"content.xml",
                      "<office:document-content "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                      "<office:spreadsheet><table:table table:name=\"S\"><table:table-row "
                      "table:number-rows-repeated=\"1048576\"><table:table-cell><text:p>W</text:p>"
                      "</table:table-cell>" +
                          degrees + minutes + degrees + minutes +
                          "</table:table-row></table:table></office:spreadsheet></office:body>"
                          "</office:document-content>"}}));
}

// Both spreadsheets come from the same rows, read once, so they hold the same cells as the table.
void WriteSpreadsheets(const std::string& utf8Table, const std::string& odsPath,
                       const std::string& xlsxPath) {
  const auto rows = ReadRows(utf8Table);
  WriteFile(odsPath, Ods(rows));
  WriteFile(xlsxPath, Xlsx(rows));
}

}  // namespace tavrinok::bench

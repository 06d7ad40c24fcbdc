// libFuzzer target for the spreadsheet readers. The first byte picks what
// the rest is: the whole file (0), or one part of an otherwise valid package,
// stored in a zip that is built here so that mutations reach the XML readers
// past the CRC: an .ods content.xml (1) or settings.xml (2), an .xlsx sheet
// (3), shared strings (4) or workbook (5). Second byte: the decimal
// separator, point or comma. Whatever the input, reading ends in rows or a
// SheetError, and every row holds at most eight cells, none with a line
// break or a Ctrl-Z, the last one not empty, all in UTF-8 (which the GPX
// and KML files are written in), at a row number in the sheet's range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conversion/sheets/sheet_reader.h"
#include "conversion/sources/table_encoding.h"
#include "zip_writer.h"

namespace {

using namespace tavrinok;
using testing_support::MakeZip;

class Bytes final : public RandomAccessSource {
 public:
  explicit Bytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
    bytes_.copy(buffer, n, offset);
    return n;
  }

 private:
  std::string bytes_;
};

[[noreturn]] void Fail(const char* what, const SheetRow& row) {
  std::fprintf(stderr, "invariant broken: %s (row %lld)\n", what,
               static_cast<long long>(row.lineNumber));
  std::abort();
}

const std::string kSheet =
    "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>0</v></c><c><v>1.5</v></c></row>"
    "</sheetData></worksheet>";
const std::string kWorkbook =
    "<workbook xmlns:r=\"r\"><bookViews><workbookView activeTab=\"0\"/></bookViews>"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const std::string kContent =
    "<office:document-content><office:body><office:spreadsheet><table:table table:name=\"S\">"
    "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
    "</table:table-row></table:table></office:spreadsheet></office:body>"
    "</office:document-content>";

std::string Package(unsigned char kind, const std::string& part) {
  if (kind <= 2)
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                    {"content.xml", kind == 1 ? part : kContent, false},
                    {"settings.xml", kind == 2 ? part : "<s/>", false}});
  return MakeZip(
      {{"[Content_Types].xml",
        "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>",
        false},
       {"xl/workbook.xml", kind == 5 ? part : kWorkbook, false},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"x/sharedStrings\" "
        "Target=\"/xl/sharedStrings.xml\"/></Relationships>",
        false},
       {"xl/sharedStrings.xml", kind == 4 ? part : "<sst><si><t>a</t></si></sst>", false},
       {"xl/worksheets/sheet1.xml", kind == 3 ? part : kSheet, false}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned char kind = data[0] % 6;
  const char separator = data[1] % 2 ? ',' : '.';
  std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  Bytes file(kind == 0 ? std::move(rest) : Package(kind, rest));
  try {
    const auto reader = OpenSheet(file, separator);
    SheetRow row;
    while (reader->Next(row)) {
      if (row.cells.empty() || row.cells.size() > kSheetCellsKept) Fail("cell count", row);
      if (row.cells.back().empty()) Fail("an empty last cell", row);
      if (row.lineNumber < 1 || row.lineNumber > kSheetMostRows) Fail("row number", row);
      for (const std::string& cell : row.cells) {
        if (cell.find_first_of("\r\n\x1A") != std::string::npos)
          Fail("a line break or Ctrl-Z in a cell", row);
        if (!IsValidUtf8(cell)) Fail("a cell not in UTF-8", row);
      }
    }
  } catch (const SheetError&) {
  }
  return 0;
}

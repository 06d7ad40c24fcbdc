/*
 * Builds the in-memory spreadsheet packages the reader tests open, and reads them back as plain
 * text. MakeOds and MakeXlsx wrap the caller's row XML in the few package parts a reader needs,
 * then hand those parts, in order, to MakeZip. MemoryFile serves the resulting bytes through
 * ReadAt to OpenSheet, and ReadSheet turns each row it gets into one line, so a test can compare a
 * whole result as a list of strings. Rows, shared strings, styles and the text placed before the
 * table all go in as raw XML, so callers must escape any cell text themselves.
 */
#include "sheet_files.h"

#include <algorithm>
#include <cstring>

namespace tavrinok::testing_support {

// An offset at or past the end gives 0, which the reader takes as end of data. Otherwise the count
// is clamped to what is left: a read of 10 bytes at offset 95 of 100 bytes copies 5.
std::size_t MemoryFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
  // An empty read may come with no buffer at all, which memcpy must not see.
  if (n == 0) return 0;
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

std::string MakeOds(std::string_view rows, std::string_view beforeTable,
                    std::string_view generator) {
  // beforeTable sits inside office:spreadsheet ahead of the table element, so tests can put other
  // elements in front of the one table.
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
      "<office:body><office:spreadsheet>" +
      std::string(beforeTable) + "<table:table table:name=\"S\">" + std::string(rows) +
      "</table:table></office:spreadsheet></office:body></office:document-content>";
  // mimetype comes first and is stored rather than deflated, as the OpenDocument package layout
  // asks; content.xml takes ZipItem's default of deflate.
  std::vector<ZipItem> items = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
      {"content.xml", content}};
  // An empty generator leaves meta.xml out, giving a package of just two entries.
  if (!generator.empty()) {
    std::string meta =
        "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"><office:meta><meta:"
        "generator>";
    meta.append(generator).append("</meta:generator></office:meta></office:document-meta>");
    items.push_back({"meta.xml", meta});
  }
  return MakeZip(items);
}

std::string MakeXlsx(std::string_view rows, const std::vector<std::string>& shared,
                     bool deflateStrings, std::string_view workbookEnd, std::string_view styles) {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string strings = "<sst " + ns + ">";
  // Each shared string becomes one si element in vector order, so a cell that refers to shared
  // index 0 shows shared[0]. The text is not escaped here.
  for (const std::string& s : shared) strings += "<si><t>" + s + "</t></si>";
  strings += "</sst>";
  // workbookEnd lands after the sheets element and before the closing tag, so a test can add
  // workbook elements that follow the sheet list.
  std::string workbook = "<workbook " + ns + " xmlns:r=\"" + rel +
                         "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";
  workbook.append(workbookEnd).append("</workbook>");
  // rId1 points at the one sheet, which the workbook's sheet element names through r:id, and rId2
  // at the shared strings. The closing tag is added only at the step after the optional styles
  // relationship, so that rId3 ends up inside the element.
  std::string relationships =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
      rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  std::vector<ZipItem> items;
  // Styles are optional: with none given, there is no styles.xml part and no rId3 relationship at
  // all.
  if (!styles.empty()) {
    relationships.append("<Relationship Id=\"rId3\" Type=\"")
        .append(rel)
        .append("/styles\" Target=\"styles.xml\"/>");
    std::string part = "<styleSheet " + ns + ">";
    part.append(styles).append("</styleSheet>");
    items.push_back({"xl/styles.xml", part});
  }
  relationships += "</Relationships>";
  // The content types declare only the workbook's override; the rest of the parts are found
  // through the relationships file.
  std::vector<ZipItem> parts = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
      {"xl/workbook.xml", workbook},
      {"xl/_rels/workbook.xml.rels", relationships},
      {"xl/sharedStrings.xml", strings, deflateStrings},
      {"xl/worksheets/sheet1.xml",
       "<worksheet " + ns + "><sheetData>" + std::string(rows) + "</sheetData></worksheet>"}};
  // The styles part, when present, goes after the sheet, as the last entry of the archive.
  parts.insert(parts.end(), items.begin(), items.end());
  return MakeZip(parts);
}

std::vector<std::string> ReadSheet(const std::string& file, char decimalSeparator) {
  std::vector<std::string> rows;
  MemoryFile source(file);
  // The try covers both opening and every Next call, so an error found partway leaves the rows
  // read before it, followed by a single error line.
  try {
    const auto reader = OpenSheet(source, decimalSeparator);
    SheetRow row;
    while (reader->Next(row)) {
      std::string line = std::to_string(row.lineNumber);
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        line.append("\t").append(row.cells[i]);
        // A stored text appears only when it is not empty, as in "1,5|1.5"-style pairs after a
        // TAB: the shown text, a bar, then the stored one.
        if (!row.stored[i].empty()) line.append("|").append(row.stored[i]);
      }
      // formulasWithoutValue is a bit mask, bit i for column i + 1. A mask of 5 (bits 0 and 2)
      // adds "\t=" and then " 1" and " 3", giving "\t= 1 3". Bits at or past kSheetCellsKept are
      // not looked at.
      if (row.formulasWithoutValue != 0) line += "\t=";
      for (std::size_t i = 0; i < kSheetCellsKept; ++i)
        if (row.formulasWithoutValue >> i & 1) line.append(" ").append(std::to_string(i + 1));
      rows.push_back(line);
    }
  } catch (const SheetError& error) {
    // The problem is written as its enum value, so tests compare the number, not a message.
    rows.push_back("error " + std::to_string(static_cast<int>(error.problem())));
  }
  return rows;
}

}  // namespace tavrinok::testing_support

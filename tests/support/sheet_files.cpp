#include "sheet_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tavrinok::testing_support {
namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string RawDeflate(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::size_t MemoryFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

std::string MakeZip(const std::vector<ZipItem>& items) {
  std::string out;
  std::string directory;
  for (const ZipItem& item : items) {
    const std::string packed = item.deflate ? RawDeflate(item.data) : item.data;
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto common = [&](std::string& h) {
      Put16(h, 20);  // version needed
      Put16(h, item.flags);
      Put16(h, item.method != 0 ? item.method : item.deflate ? 8 : 0);
      Put32(h, 0);  // time and date
      Put32(h, crc);
      Put32(h, static_cast<std::uint32_t>(packed.size()));
      Put32(h, static_cast<std::uint32_t>(item.data.size()));
      Put16(h, static_cast<std::uint32_t>(item.name.size()));
      Put16(h, 0);  // extra
    };
    Put32(out, 0x04034b50);
    common(out);
    out += item.name + packed;
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += item.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

std::string MakeOds(std::string_view rows) {
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
      "<office:body><office:spreadsheet><table:table table:name=\"S\">" +
      std::string(rows) +
      "</table:table></office:spreadsheet></office:body></office:document-content>";
  return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                  {"content.xml", content}});
}

std::string MakeXlsx(std::string_view rows, const std::vector<std::string>& shared) {
  const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string strings = "<sst " + ns + ">";
  for (const std::string& s : shared) strings += "<si><t>" + s + "</t></si>";
  strings += "</sst>";
  return MakeZip(
      {{"[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
       {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel +
                               "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                               "</sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            rel +
            "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
            rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
       {"xl/sharedStrings.xml", strings},
       {"xl/worksheets/sheet1.xml",
        "<worksheet " + ns + "><sheetData>" + std::string(rows) + "</sheetData></worksheet>"}});
}

std::vector<std::string> ReadSheet(const std::string& file, char decimalSeparator) {
  std::vector<std::string> rows;
  MemoryFile source(file);
  try {
    const auto reader = OpenSheet(source, decimalSeparator);
    SheetRow row;
    while (reader->Next(row)) {
      std::string line = std::to_string(row.lineNumber);
      for (const std::string& cell : row.cells) line += "\t" + cell;
      rows.push_back(line);
    }
  } catch (const SheetError& error) {
    rows.push_back("error " + std::to_string(static_cast<int>(error.problem())));
  }
  return rows;
}

}  // namespace tavrinok::testing_support

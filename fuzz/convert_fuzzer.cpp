// libFuzzer target: arbitrary bytes as a source table through a whole
// conversion run, then checks on the written files that must hold for any
// input. The first byte picks the decimal separator (bit 0 set: comma; clear:
// point) and, with bit 1, puts the table after a filler line so that it starts
// in the last 64 bytes of the line reader's first 64 KiB read and its lines
// cross a refill (bits 2 to 7 say how far before the end). Bits 2 to 4 also
// pick one of kVariants: the table read as it is, in the encoding the run
// finds or is given; or the table taken as Windows-1251 and written out in
// UTF-8 or UTF-16 first, which must then give the very files that it gives as
// Windows-1251. From " " to "<" the printable bytes pick the eight variants in
// order with a point, from "!" to "=" with a comma. The rest of the input is
// the table. Each table is also written as one GPX file and as two KML
// files, which libxml2 must accept as XML.
//
// CSV: an input the run reads as CSV, as it is or re-encoded, has no
// reference here; it must end in well-formed files (GPX and KML as well) or
// the no-points warning.
//
// Spreadsheets: a table re-encoded, when each of its fields could be a cell,
// is also written as an .xlsx workbook of text cells, which must give the
// very files the table gives; and an input that is a zip archive or an
// Office compound document (such as a committed sheet in the corpus) is run
// as the spreadsheet it claims to be, ending in its files (GPX and KML as
// well, which libxml2 must accept) or in its reason with nothing written.
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/run/convert_table.h"
#include "conversion/sheets/sheet_cells.h"
#include "conversion/sheets/sheet_error.h"
#include "conversion/sheets/sheet_reader.h"
#include "conversion/sources/row_source.h"
#include "conversion/sources/table_encoding.h"
#include "conversion/text/utf8_encoder.h"
#include "reference_decoding.h"
#include "sheet_files.h"
#include "sheet_xml.h"
#include "table_counts.h"
#include "texts/run_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrinok;
using tavrinok::fuzz::AsciiSkeleton;
using tavrinok::fuzz::CountTable;
using tavrinok::fuzz::Reencoded;
using tavrinok::fuzz::ReferenceEncoding;
using tavrinok::fuzz::TableCounts;
using tavrinok::fuzz::WithoutUnmappedByte;

// Bytes outside printable ASCII as \xNN, so that the report shows zero bytes.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] void Fail(const std::string& what, std::string_view line = {}) {
  std::fprintf(stderr, "invariant broken: %s\n  line: %s\n", what.c_str(), Escaped(line).c_str());
  std::abort();
}

class YesBoxes final : public MessageBoxes {
 public:
  void Warning(const std::string& text) override { texts.push_back(text); }
  Answer Confirmation(const std::string&) override { return Answer::kYes; }
  void Information(const std::string& text) override { texts.push_back(text); }
  void Finished(const RunSummary& summary) override { this->summary = summary; }
  std::vector<std::string> texts;
  RunSummary summary;
};

// A folder in memory, one per process, so that parallel jobs do not meet.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    fs::path path = base / ("tavrinok-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts a written file into its lines; every line must end in CR LF and hold
// neither byte inside, nor the Ctrl-Z that would end the file for a reader.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) Fail("file does not end in CR LF", text);
    const std::string_view line = text.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) Fail("CR or LF inside a line", line);
    if (line.find('\x1A') != std::string_view::npos) Fail("Ctrl-Z inside a line", line);
    lines.push_back(line);
    text.remove_prefix(end + 2);
  }
  return lines;
}

std::size_t FieldCount(std::string_view line) {
  std::size_t commas = 0;
  for (char c : line) commas += c == ',';
  return commas + 1;
}

bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void CheckHeader(const std::vector<std::string_view>& lines,
                 const std::vector<std::string_view>& header) {
  if (lines.size() < header.size()) Fail("header cut short");
  for (std::size_t i = 0; i < header.size(); ++i)
    if (lines[i] != header[i]) Fail("wrong header line", lines[i]);
}

// Returns the number of waypoint lines.
std::size_t CheckWaypoints(const std::string& text, const TableCounts& counts) {
  const std::vector<std::string_view> lines = Lines(text);
  CheckHeader(lines, {"OziExplorer Waypoint File Version 1.1", "WGS 84", "Reserved 2", "magellan"});
  long long previous = 0;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (FieldCount(lines[i]) != 24) Fail("waypoint line without 24 fields", lines[i]);
    const std::string_view number = lines[i].substr(0, lines[i].find(','));
    if (!IsNumber(number)) Fail("waypoint number is not a number", lines[i]);
    const long long value = std::stoll(std::string(number));
    if (value < previous || value < 1) Fail("waypoint numbers decrease", lines[i]);
    // Rejected lines use up numbers, so the last may be below the count.
    if (value > counts.waypoints) Fail("waypoint number beyond the count", lines[i]);
    previous = value;
  }
  return lines.size() - 4;
}

// Returns the number of track lines.
std::size_t CheckTrack(const std::string& text, const TableCounts& counts) {
  const std::vector<std::string_view> lines = Lines(text);
  CheckHeader(lines,
              {"OziExplorer Track Point File Version 2.1", "WGS 84", "Altitude is in Feet",
               "Reserved 3", "0,2,255,ACTIVE LOG,0,0,2,8421376", std::to_string(counts.tracks)});
  for (std::size_t i = 6; i < lines.size(); ++i)
    if (FieldCount(lines[i]) != 7) Fail("track line without 7 fields", lines[i]);
  if (static_cast<long long>(lines.size() - 6) > counts.tracks)
    Fail("more track points than counted");
  return lines.size() - 6;
}

constexpr std::size_t kReaderBuffer = 64 * 1024;

std::string SourceTable(const std::uint8_t* data, std::size_t size) {
  std::string table;
  if ((data[0] & 2) != 0) {
    // An incomplete line (no TAB) that the run skips.
    table.assign(kReaderBuffer - 1 - (data[0] >> 2), 'x');
    table += '\r';
  }
  table.append(reinterpret_cast<const char*>(data + 1), size - 1);
  return table;
}

struct Variant {
  bool reencoded;          // the table written in `encoding` first
  TableEncoding encoding;  // else the encoding the run is given
  bool withMark;
};

constexpr Variant kVariants[8] = {
    {false, TableEncoding::kAuto, false},         // " ": as it is, the encoding found
    {false, TableEncoding::kWindows1251, false},  // "$": as it is, Windows-1251 given
    {true, TableEncoding::kUtf8, false},          // "(": written as UTF-8 without a mark
    {true, TableEncoding::kUtf8, true},           // ",": written as UTF-8 with its mark
    {true, TableEncoding::kUtf16Le, true},        // "0": written as UTF-16LE with its mark
    {true, TableEncoding::kUtf16Be, true},        // "4": written as UTF-16BE with its mark
    {false, TableEncoding::kUtf8, false},         // "8": as it is, UTF-8 given
    {false, TableEncoding::kUtf16Le, false},      // "<": as it is, UTF-16LE given
};

struct Outputs {
  fs::path source;
  fs::path waypoints;
  fs::path track;
};

Outputs OutputsNamed(const std::string& stem) {
  const fs::path& folder = WorkFolder();
  return {folder / (stem + ".txt"), folder / (stem + ".wpt"), folder / (stem + ".plt")};
}

void CheckXml(const fs::path& path) {
  const std::string bytes = ReadWhole(path);
  xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (document == nullptr) Fail("libxml2 refuses " + path.filename().string(), bytes);
  xmlFreeDoc(document);
}

void CheckNoTemporaryFile() {
  for (const auto& entry : fs::directory_iterator(WorkFolder()))
    if (entry.path().extension() == ".tavrinok-tmp") Fail("temporary file left behind");
}

// The same table as GPX (one file for both kinds) and as KML (a file for
// each), over older files: an output the run wrote is well-formed, one it
// wrote nothing for is left as it was, and together they hold no point the
// waypoint and track files lack.
void ConvertToXmlAndCheck(const Outputs& files, TableEncoding encoding, char separator,
                          const RunSummary& ozi) {
  static constexpr std::string_view kOlder = "an older file\r\n";
  const fs::path& folder = WorkFolder();
  for (const auto& [waypoints, track] : {std::pair{folder / "both.gpx", folder / "both.gpx"},
                                         std::pair{folder / "points.kml", folder / "track.kml"}}) {
    for (const fs::path& path : {waypoints, track})
      std::ofstream(path, std::ios::binary | std::ios::trunc) << kOlder;
    YesBoxes boxes;
    try {
      ConvertTable({files.source, waypoints, track}, boxes,
                   {.encoding = encoding, .decimalSeparator = separator});
    } catch (const FileError& error) {
      Fail(std::string("file error: ") + error.what());
    }
    const RunSummary& summary = boxes.summary;
    if (summary.waypointsWritten > ozi.waypointsWritten ||
        summary.tracksWritten > ozi.tracksWritten)
      Fail("more points in " + waypoints.extension().string() + " than in the waypoint files");
    const bool one = waypoints == track;
    const bool any = summary.waypointsWritten + summary.tracksWritten > 0;
    for (const auto& [path, wrote] :
         {std::pair{waypoints, one ? any : summary.waypointsWritten > 0},
          std::pair{track, one ? any : summary.tracksWritten > 0}}) {
      if (wrote)
        CheckXml(path);
      else if (ReadWhole(path) != kOlder)
        Fail("an output the run wrote nothing for changed", ReadWhole(path));
    }
    CheckNoTemporaryFile();
  }
}

// A fresh run: no outputs of the last one, the source holding `bytes`.
void StartRun(const Outputs& files, const std::string& bytes) {
  fs::remove(files.waypoints);
  fs::remove(files.track);
  std::ofstream(files.source, std::ios::binary | std::ios::trunc) << bytes;
}

// Converts `bytes` and checks the written files against what the run must
// have read from them, `read`.
void ConvertAndCheck(const Outputs& files, const std::string& bytes, TableEncoding encoding,
                     char separator, const std::string& read) {
  StartRun(files, bytes);

  YesBoxes boxes;
  try {
    ConvertTable({files.source, files.waypoints, files.track}, boxes,
                 {.encoding = encoding, .decimalSeparator = separator});
  } catch (const FileError& error) {
    // Nothing changes the source between the passes, so no file error may come.
    Fail(std::string("file error: ") + error.what());
  } catch (const SheetError& error) {
    Fail("a workbook made here is unreadable: reason " +
         std::to_string(static_cast<int>(error.problem())));
  }

  // An output is made exactly when some line converts for it, and holds
  // every line the run says it wrote.
  const TableCounts counts = CountTable(read);
  const RunSummary& summary = boxes.summary;
  if (fs::exists(files.waypoints) != (summary.waypointsWritten > 0))
    Fail("waypoint file made or not");
  if (fs::exists(files.track) != (summary.tracksWritten > 0)) Fail("track file made or not");
  if (summary.waypointsWritten > counts.waypoints || summary.tracksWritten > counts.tracks)
    Fail("more points written than counted");
  std::size_t written = 0;
  if (fs::exists(files.waypoints)) {
    const std::size_t lines = CheckWaypoints(ReadWhole(files.waypoints), counts);
    if (static_cast<long long>(lines) != summary.waypointsWritten) Fail("waypoints miscounted");
    written += lines;
  }
  if (fs::exists(files.track)) {
    const std::size_t lines = CheckTrack(ReadWhole(files.track), counts);
    if (static_cast<long long>(lines) != summary.tracksWritten) Fail("track points miscounted");
    written += lines;
  }
  CheckNoTemporaryFile();

  // The run ends in the ready message exactly when it wrote some point.
  const std::string ending =
      written > 0 ? kReadyText : NoPointsText(files.source) + NoPointsReason(summary);
  if (boxes.texts != std::vector<std::string>{ending}) Fail("wrong message");
  ConvertToXmlAndCheck(files, encoding, separator, summary);
}

void ExpectSameFile(const fs::path& written, const fs::path& expected) {
  if (fs::exists(written) != fs::exists(expected)) Fail("re-encoded table made other files");
  if (fs::exists(expected) && ReadWhole(written) != ReadWhole(expected))
    Fail("re-encoded table wrote other bytes", ReadWhole(written));
}

// A source without a reference (a spreadsheet from the input itself, or a
// CSV): its files, or its reason and none; as GPX and KML, XML whatever bytes
// its cells hold.
void ConvertUnreferenced(const Outputs& files, const std::string& bytes, TableEncoding encoding,
                         char separator) {
  StartRun(files, bytes);
  YesBoxes boxes;
  try {
    ConvertTable({files.source, files.waypoints, files.track}, boxes,
                 {.encoding = encoding, .decimalSeparator = separator});
  } catch (const SheetError& error) {
    if (error.path() != files.source.string()) Fail("reason without the file's name");
    if (fs::exists(files.waypoints) || fs::exists(files.track)) Fail("unreadable sheet wrote");
    return;
  } catch (const FileError& error) {
    Fail(std::string("file error: ") + error.what());
  }
  if (fs::exists(files.waypoints)) Lines(ReadWhole(files.waypoints));
  if (fs::exists(files.track)) Lines(ReadWhole(files.track));
  ConvertToXmlAndCheck(files, encoding, separator, boxes.summary);
}

// Whether the run reads `bytes` as a CSV.
bool ReadAsCsv(const Outputs& files, const std::string& bytes, TableEncoding encoding) {
  StartRun(files, bytes);
  InputFile source(files.source.string());
  const char delimiter = ExamineSource(source, {.encoding = encoding}).delimiter;
  return delimiter == ';' || delimiter == ',';
}

// The cell a Windows-1251 field stands for, in UTF-8, when the sheet reader
// gives that very field back for it: the field unquoted as Calc reads it.
std::optional<std::string> CellOf(std::string_view field) {
  std::string cell;
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
      cell += field[i];
      if (field[i] == '"') ++i;
    }
  } else {
    cell = field;
  }
  std::string back = cell;
  CellAsField(back);
  // A zero byte has no XML; "_xHHHH_" would be read as an escape.
  if (back != field || cell.find('\0') != std::string::npos || cell.find("_x") != std::string::npos)
    return std::nullopt;
  std::string utf8;
  for (const unsigned char c : cell) AppendUtf8(FromWindows1251(c), utf8);
  return utf8;
}

// The Windows-1251 table cut as the text reader cuts it, as a workbook of
// text cells on the same row numbers; none when a field can be no cell.
std::optional<std::string> AsWorkbook(std::string_view table) {
  table = table.substr(0, table.find('\x1A'));
  std::string rows;
  std::int64_t lineNumber = 0;
  while (!table.empty()) {
    const std::size_t end = std::min(table.find_first_of("\r\n"), table.size());
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end);
    if (table.starts_with("\r\n"))
      table.remove_prefix(2);
    else if (!table.empty())
      table.remove_prefix(1);
    ++lineNumber;
    std::string cells;
    for (std::size_t column = 0; column < kSheetCellsKept; ++column) {
      const std::size_t tab = std::min(line.find('\t'), line.size());
      const auto cell = CellOf(line.substr(0, tab));
      if (!cell) return std::nullopt;
      if (!cell->empty())
        cells += "<c r=\"" + std::string(1, static_cast<char>('A' + column)) +
                 std::to_string(lineNumber) + "\" t=\"inlineStr\"><is><t>" +
                 testing_support::SheetText(*cell) + "</t></is></c>";
      if (tab == line.size()) break;
      line.remove_prefix(tab + 1);
    }
    if (!cells.empty()) rows += "<row r=\"" + std::to_string(lineNumber) + "\">" + cells + "</row>";
  }
  return testing_support::MakeXlsx(rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const Variant& variant = kVariants[(data[0] >> 2) & 7];
  const std::string table = SourceTable(data, size);
  const Outputs files = OutputsNamed("source");
  if (KindOfSource(table) == SourceKind::kSpreadsheet) {
    ConvertUnreferenced(files, table, TableEncoding::kAuto, separator);
    return 0;
  }
  const std::string reencoded =
      variant.reencoded ? Reencoded(table, variant.encoding, variant.withMark) : table;
  const TableEncoding given = variant.reencoded ? TableEncoding::kAuto : variant.encoding;
  if (ReadAsCsv(files, reencoded, given) ||
      (variant.reencoded && ReadAsCsv(files, table, TableEncoding::kWindows1251))) {
    ConvertUnreferenced(files, reencoded, given, separator);
    return 0;
  }

  if (!variant.reencoded) {
    const TableEncoding encoding =
        variant.encoding == TableEncoding::kAuto ? ReferenceEncoding(table) : variant.encoding;
    ConvertAndCheck(files, table, variant.encoding, separator, AsciiSkeleton(table, encoding));
    return 0;
  }
  const std::string read = WithoutUnmappedByte(table);
  ConvertAndCheck(files, reencoded, TableEncoding::kAuto, separator, read);
  const Outputs plain = OutputsNamed("plain");
  ConvertAndCheck(plain, read, TableEncoding::kWindows1251, separator, read);
  ExpectSameFile(files.waypoints, plain.waypoints);
  ExpectSameFile(files.track, plain.track);
  if (const auto workbook = AsWorkbook(read)) {
    const Outputs sheet = OutputsNamed("sheet");
    ConvertAndCheck(sheet, *workbook, TableEncoding::kAuto, separator, read);
    ExpectSameFile(sheet.waypoints, plain.waypoints);
    ExpectSameFile(sheet.track, plain.track);
  }
  return 0;
}

/*
 * Opens a run's rows by looking at the file's content. A spreadsheet is recognised by its first
 * bytes; any other file gets an encoding and a delimiter guessed from its decoded start. The
 * matching reader is then built. TextTable reuses one Row for every line, so each Next() replaces
 * the previous row. It cuts cells beyond the eighth only when AllCells() asks for them.
 */
#include "conversion/sources/row_source.h"

#include <string>

#include "conversion/sheets/sheet_reader.h"
#include "conversion/sheets/sheet_rows.h"
#include "conversion/sources/csv_table.h"

namespace tavrinok {
namespace {

// The first kCsvSampleBytes of the text, decoded.
std::string TextStart(ByteSource& source, TableEncoding encoding) {
  DecodingSource text(source, encoding);
  std::string start(kCsvSampleBytes, '\0');
  std::size_t got = 0;
  // Reads repeat because the decoder may hand back fewer bytes than asked; a zero read ends the
  // text, so a short file gives a shorter sample.
  while (got < start.size()) {
    const std::size_t read = text.Read(start.data() + got, start.size() - got);
    if (read == 0) break;
    got += read;
  }
  start.resize(got);
  return start;
}

}  // namespace

SourceFormat ExamineSource(InputFile& source, const ReaderOptions& options) {
  // Chosen by content, never by name.
  char start[kSourceKindBytes];
  const std::size_t got = source.ReadAt(0, start, sizeof start);
  if (KindOfSource({start, got}) == SourceKind::kSpreadsheet) return {.spreadsheet = true};
  // The file is rewound here and again before the sample, because ResolveEncoding reads ahead; the
  // encoding test and the delimiter sample both start at byte 0.
  source.Rewind();
  const TableEncoding encoding = ResolveEncoding(source, options.encoding);
  source.Rewind();
  return {.encoding = encoding, .delimiter = CellDelimiter(TextStart(source, encoding))};
}

std::unique_ptr<RowSource> OpenRows(InputFile& source, const SourceFormat& format,
                                    const ReaderOptions& options) {
  if (format.spreadsheet) return std::make_unique<SheetRows>(source, options.decimalSeparator);
  if (format.delimiter == ';' || format.delimiter == ',')
    return std::make_unique<CsvTable>(source, format.encoding, format.delimiter,
                                      options.decimalSeparator);
  // A TAB delimiter, or 0 when nothing cuts the lines, comes here.
  return std::make_unique<TextTable>(source, format.encoding, options.decimalSeparator);
}

TextTable::TextTable(ByteSource& raw, TableEncoding encoding, char decimalSeparator)
    : decoded_(raw, encoding), reader_(decoded_) {
  row_.encoding = TextOf(encoding);
  row_.decimalSeparator = decimalSeparator;
}

const Row* TextTable::Next() {
  if (!reader_.ReadRecord(row_.cells, line_)) return nullptr;
  ++row_.lineNumber;
  // Consumed() counts decoded bytes through this line, so this row is flagged only by replacements
  // not yet reported for earlier rows.
  row_.replacedBytes = decoded_.ReplacedBefore(reader_.Consumed());
  cut_ = false;
  return &row_;
}

std::span<const std::string_view> TextTable::AllCells() {
  if (cut_) return allCells_;
  cut_ = true;
  // A line of eight cells or fewer is cut already: its last cell ends it.
  const std::string_view last = row_.cells[kKindMarker];
  // Fewer cells leave the eighth empty at the line's end, so "a\tb" passes; a ninth cell leaves
  // the eighth ending before a TAB.
  if (last.data() + last.size() == line_.data() + line_.size())
    return allCells_ = row_.cells.fields;
  longLine_.clear();
  std::size_t start = 0;
  // n TABs give n+1 views into line_, which stay valid until the next Next().
  for (std::size_t tab; (tab = line_.find('\t', start)) != std::string_view::npos; start = tab + 1)
    longLine_.push_back(line_.substr(start, tab - start));
  longLine_.push_back(line_.substr(start));
  return allCells_ = longLine_;
}

}  // namespace tavrinok

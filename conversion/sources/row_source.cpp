#include "conversion/sources/row_source.h"

#include "conversion/sheets/sheet_reader.h"
#include "conversion/sheets/sheet_rows.h"

namespace tavrinok {

SourceFormat ExamineSource(InputFile& source, const ReaderOptions& options) {
  // Chosen by content, never by name.
  char start[kSourceKindBytes];
  const std::size_t got = source.ReadAt(0, start, sizeof start);
  if (KindOfSource({start, got}) == SourceKind::kSpreadsheet) return {.spreadsheet = true};
  source.Rewind();
  return {.encoding = ResolveEncoding(source, options.encoding)};
}

std::unique_ptr<RowSource> OpenRows(InputFile& source, const SourceFormat& format,
                                    const ReaderOptions& options) {
  if (format.spreadsheet) return std::make_unique<SheetRows>(source, options.decimalSeparator);
  return std::make_unique<TextTable>(source, format.encoding, options.decimalSeparator);
}

TextTable::TextTable(ByteSource& raw, TableEncoding encoding, char decimalSeparator)
    : decoded_(raw, encoding), reader_(decoded_) {
  row_.encoding = TextOf(encoding);
  row_.decimalSeparator = decimalSeparator;
}

const Row* TextTable::Next() {
  if (!reader_.ReadRecord(row_.cells)) return nullptr;
  ++row_.lineNumber;
  row_.replacedBytes = decoded_.ReplacedBefore(reader_.Consumed());
  return &row_;
}

}  // namespace tavrinok

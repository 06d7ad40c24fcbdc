/*
 * Reads a byte source as rows of text: ExamineSource settles the encoding, OpenRows builds a
 * TextTable over it, and each Next() call refills one shared Row.
 */
#include "conversion/row_source.h"

namespace tavrinok {

SourceFormat ExamineSource(ByteSource& source, const ReaderOptions& options) {
  return {ResolveEncoding(source, options.encoding)};
}

std::unique_ptr<RowSource> OpenRows(ByteSource& source, const SourceFormat& format,
                                    const ReaderOptions& options) {
  return std::make_unique<TextTable>(source, format.encoding, options.decimalSeparator);
}

TextTable::TextTable(ByteSource& raw, TableEncoding encoding, char decimalSeparator)
    : decoded_(raw, encoding), reader_(decoded_) {
  row_.encoding = TextOf(encoding);
  row_.decimalSeparator = decimalSeparator;
}

const Row* TextTable::Next() {
  std::string_view line;
  if (!reader_.ReadLine(line)) return nullptr;
  ++row_.lineNumber;
  row_.cells = SplitLine(line);
  // Every call returns the same Row, so the next call overwrites the cells and line number a
  // caller holds.
  return &row_;
}

}  // namespace tavrinok

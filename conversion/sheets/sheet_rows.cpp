#include "conversion/sheets/sheet_rows.h"

namespace tavrinok {

SheetRows::SheetRows(RandomAccessSource& file, char decimalSeparator)
    : reader_(OpenSheet(file, decimalSeparator)) {
  row_.encoding = TextEncoding::kUtf8;
  row_.decimalSeparator = decimalSeparator;
}

const Row* SheetRows::Next() {
  if (!reader_->Next(sheetRow_)) return nullptr;
  row_.lineNumber = sheetRow_.lineNumber;
  row_.formulasWithoutValue = sheetRow_.formulasWithoutValue;
  row_.cells = {};
  for (std::size_t i = 0; i < sheetRow_.cells.size() && i < kFieldCount; ++i)
    row_.cells.fields[i] = sheetRow_.cells[i];
  allCells_.assign(sheetRow_.cells.begin(), sheetRow_.cells.end());
  return &row_;
}

std::span<const std::string_view> SheetRows::AllCells() {
  return allCells_;
}

}  // namespace tavrinok

/*
 * Adapts a SheetReader to the program's RowSource. Next moves each sheet row into one Row, taking
 * the stored value in place of the shown text for the two minutes fields. AllCells and StoredCells
 * give views of the last row's shown texts, and of its stored values where a cell has one.
 */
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
  row_.repeatsPrevious = sheetRow_.repeatsPrevious;
  row_.cells = {};
  // Cells past kFieldCount do not go into the Row's fields, but stay in the two views below.
  for (std::size_t i = 0; i < sheetRow_.cells.size() && i < kFieldCount; ++i) {
    // The minutes as stored, which is more exact than any shown text; the
    // rest as the sheet's own text export gives them.
    const bool minutes = i == kLatMinutes || i == kLonMinutes;
    row_.cells.fields[i] =
        minutes && !sheetRow_.stored[i].empty() ? sheetRow_.stored[i] : sheetRow_.cells[i];
  }
  // These views point into sheetRow_'s strings, so they hold only until the next call to Next.
  allCells_.assign(sheetRow_.cells.begin(), sheetRow_.cells.end());
  storedCells_.assign(sheetRow_.cells.begin(), sheetRow_.cells.end());
  for (std::size_t i = 0; i < sheetRow_.stored.size(); ++i)
    if (!sheetRow_.stored[i].empty()) storedCells_[i] = sheetRow_.stored[i];
  return &row_;
}

std::span<const std::string_view> SheetRows::AllCells() {
  return allCells_;
}

std::span<const std::string_view> SheetRows::StoredCells() {
  return storedCells_;
}

}  // namespace tavrinok

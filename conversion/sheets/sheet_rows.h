// A spreadsheet as a row source: the active sheet's rows, cells in UTF-8.
#pragma once

#include <memory>

#include "conversion/files/file_layer.h"
#include "conversion/sheets/sheet_reader.h"
#include "conversion/sources/row_source.h"

namespace tavrinok {

class SheetRows final : public RowSource {
 public:
  // Reads `file` from its start, for one pass. Throws SheetError.
  SheetRows(RandomAccessSource& file, char decimalSeparator);
  const Row* Next() override;
  std::span<const std::string_view> AllCells() override;
  std::span<const std::string_view> StoredCells() override;

 private:
  std::unique_ptr<SheetReader> reader_;
  SheetRow sheetRow_;
  Row row_;
  std::vector<std::string_view> allCells_;
  std::vector<std::string_view> storedCells_;
};

}  // namespace tavrinok

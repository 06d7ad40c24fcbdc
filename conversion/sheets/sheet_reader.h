// Spreadsheets as a source: the rows of the sheet that was active when an
// OpenDocument spreadsheet (.ods) or an Office Open XML workbook (.xlsx) was
// saved, read as the file streams by, cells as UTF-8 text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/sheets/sheet_error.h"

namespace tavrinok {

// Cells after these are never looked at: a heading may name columns
// beyond the eighth.
constexpr std::size_t kSheetCellsKept = 64;
// As far as LibreOffice Calc and Excel go.
constexpr std::int64_t kSheetMostColumns = 16384;
constexpr std::int64_t kSheetMostRows = 1048576;

struct SheetRow {
  std::int64_t lineNumber = 0;  // the sheet's row number, from 1
  // The first cells, up to the last one with text among them; empty cells
  // are empty strings. Each as a text export writes it (CellAsField): as
  // the sheet shows it.
  std::vector<std::string> cells;
  // For each cell a number that shows another text than its stored value
  // (12.5 shown as 12.50), that value as NumberCellText gives it; else empty.
  std::vector<std::string> stored;
  // Bit i: cell i holds a formula without a result to trust (none stored,
  // or one the file declares stale); its text is empty.
  std::uint64_t formulasWithoutValue = 0;
  // The cells are the row before's: a repetition of a repeated row.
  bool repeatsPrevious = false;
};

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  // The next row holding text (or a formula without a value) in its first
  // kSheetCellsKept cells; empty rows are passed over, and the rows after
  // the last filled one end the table.
  virtual bool Next(SheetRow& row) = 0;
};

enum class SourceKind { kText, kSpreadsheet };

// What the first bytes of a source say it is: a zip archive or an Office
// compound document is a spreadsheet (or a SheetError when opened);
// everything else is a text table.
SourceKind KindOfSource(std::string_view start);
// As many bytes as KindOfSource looks at.
constexpr std::size_t kSourceKindBytes = 8;

// The active sheet of the spreadsheet `file` holds, numbers written with
// `decimalSeparator`. Throws SheetError, also later from Next(), and
// FileError for the file's own read errors. `file` must outlive the reader.
std::unique_ptr<SheetReader> OpenSheet(RandomAccessSource& file, char decimalSeparator);

}  // namespace tavrinok

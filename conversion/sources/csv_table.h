// A text table of comma- or semicolon-separated cells (CSV), as spreadsheets
// save it; chosen by its content, whatever the file is called.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/sources/csv_cutter.h"
#include "conversion/sources/row_source.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok {

// As much of a text table's start, decoded, as CellDelimiter looks at.
constexpr std::size_t kCsvSampleBytes = 64 * 1024;

// What cuts the lines of a text whose decoded start is `start` into cells:
// a TAB when the start holds one, or when it holds nothing but blanks; else
// ';' or ',' when every line of it is cut by that delimiter, but blank lines
// and title lines above the first one cut (a CSV). Of two that qualify, the
// one that makes more cells, ';' on a tie (a Russian Excel's decimal commas
// cut its lines too). 0 when nothing does.
char CellDelimiter(std::string_view start);

// One row per record, its cells as a text export gives them (CellAsField):
// the table converts as the same table saved with TABs does. Ctrl-Z ends the
// input, as in a text table.
class CsvTable final : public RowSource {
 public:
  // With ',' between cells no unquoted cell holds a decimal comma, so the
  // cells of such a table are read with a point.
  CsvTable(ByteSource& raw, TableEncoding encoding, char delimiter, char decimalSeparator);
  const Row* Next() override;
  // Up to CsvCutter::kKeptCells: a heading's names are read in them.
  std::span<const std::string_view> AllCells() override;

 private:
  bool Refill();

  DecodingSource decoded_;
  CsvCutter cutter_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t bufferStart_ = 0;  // of the decoded text, where the buffer starts
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;  // Ctrl-Z seen or the source is exhausted
  Row row_;
  std::vector<std::string_view> allCells_;  // of a record of more than eight cells
  bool cut_ = false;                        // allCells_ is the current record's
};

}  // namespace tavrinok

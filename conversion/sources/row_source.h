// Where a run's rows come from: a source gives rows of eight cells, whatever
// kind of file holds them. The text table is one kind.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/sources/line_reader.h"
#include "conversion/sources/source_record.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok {

struct Row {
  std::int64_t lineNumber = 0;  // 1-based
  // Views into the source's current line, valid until the next row.
  SourceRecord cells;
  TextEncoding encoding = TextEncoding::kWindows1251;
  // The decimal separator of the minutes cells.
  char decimalSeparator = '.';
  // Bytes of the line that are not of the table's encoding became '?'.
  bool replacedBytes = false;
  // Bit i: cell i of AllCells() is a spreadsheet formula without a result to
  // trust, so a row that reads it gives no point whatever its other cells hold.
  std::uint64_t formulasWithoutValue = 0;
  // The cells are the previous row's (a repetition of a spreadsheet's
  // repeated row): what depends on the cells alone is as for that row.
  bool repeatsPrevious = false;
};

class RowSource {
 public:
  virtual ~RowSource() = default;
  // The next row, also an incomplete one, valid until the next call;
  // nullptr at the end.
  virtual const Row* Next() = 0;
  // All cells of the row Next() gave, however many, valid as the row is;
  // Row::cells holds the first eight.
  virtual std::span<const std::string_view> AllCells() = 0;
  // AllCells() with each number as the file stores it where it shows
  // another text (53.1234567 shown as 53.12): the coordinates read by name,
  // more exact so.
  virtual std::span<const std::string_view> StoredCells() { return AllCells(); }
};

struct ReaderOptions {
  TableEncoding encoding = TableEncoding::kAuto;
  char decimalSeparator = '.';
};

// What the opened source holds, found once: its kind and encoding.
struct SourceFormat {
  // An .ods or .xlsx file (or a file that pretends to be one), by its first
  // bytes; its cells are UTF-8 whatever `encoding` says.
  bool spreadsheet = false;
  TableEncoding encoding = TableEncoding::kWindows1251;
  // Between a text table's cells, by the text's start: a TAB, or ';' or ','
  // in a CSV; 0 when nothing cuts its lines, read as a table of TABs.
  char delimiter = '\t';
};

// Reads the start of the source; the caller rewinds.
SourceFormat ExamineSource(InputFile& source, const ReaderOptions& options);

// A reader of `source`, for one pass: a text table or a CSV from where the
// source stands, a spreadsheet from its start.
std::unique_ptr<RowSource> OpenRows(InputFile& source, const SourceFormat& format,
                                    const ReaderOptions& options);

// A tab-separated text table: one row per line.
class TextTable final : public RowSource {
 public:
  TextTable(ByteSource& raw, TableEncoding encoding, char decimalSeparator);
  const Row* Next() override;
  std::span<const std::string_view> AllCells() override;

 private:
  DecodingSource decoded_;
  LineReader reader_;
  Row row_;
  std::string_view line_;
  std::span<const std::string_view> allCells_;  // the row's, or longLine_
  std::vector<std::string_view> longLine_;      // a line of more than eight cells
  bool cut_ = false;                            // allCells_ is the current line's
};

}  // namespace tavrinok

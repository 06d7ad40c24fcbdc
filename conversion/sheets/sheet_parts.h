// What the .ods and .xlsx readers share: a part of the archive read as XML,
// and the first cells of a row gathered by column.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/sheets/sheet_reader.h"
#include "conversion/sheets/xml_reader.h"
#include "conversion/sheets/zip_archive.h"

namespace tavrinok {

struct XmlPart {
  XmlPart(ZipArchive& archive, const ZipEntry& entry) : stream(archive.Open(entry)), xml(*stream) {}
  std::unique_ptr<ByteSource> stream;
  XmlReader xml;
};

// A non-negative whole number in an attribute; `fallback` when it is absent.
// Values beyond `ceiling` read as `ceiling`.
std::int64_t CountAttribute(std::optional<std::string_view> value, std::int64_t fallback,
                            std::int64_t ceiling);

// A cell's text, however many pieces it is built of, is as long as one XML
// text may be; longer is kXmlTooComplex.
constexpr std::size_t kLongestCellText = 8u << 20;
void CheckCellLength(const std::string& text);

// All the text a sheet gives, repeated cells and rows and the shared
// strings read included, stays within what an archive may unpack to; a few
// kilobytes of repeats could otherwise keep a run busy for hours. Beyond it
// is kZipBomb.
constexpr std::uint64_t kMostCellBytes = std::uint64_t{2} << 30;

class TextBudget {
 public:
  void Spend(std::uint64_t bytes);

 private:
  std::uint64_t spent_ = 0;
};

class RowCells {
 public:
  explicit RowCells(TextBudget& budget) : budget_(budget) {}
  void Clear();
  // `text` in the cells from `column` (from 0) on, `repeat` times; `stored`
  // the number they hold when they show another text, else empty.
  void Put(std::int64_t column, std::int64_t repeat, std::string& text,
           const std::string& stored = {});
  // Those cells hold a formula without a value to trust.
  void MarkFormula(std::int64_t column, std::int64_t repeat);
  bool Empty() const { return used_ == 0; }
  // Hands the cells over as the row; leaves this cleared.
  void MoveTo(std::int64_t lineNumber, SheetRow& row);

 private:
  TextBudget& budget_;
  std::string cells_[kSheetCellsKept];
  std::string stored_[kSheetCellsKept];
  std::size_t used_ = 0;        // up to the last cell with text or a formula
  std::uint64_t formulas_ = 0;  // bit i: cell i
  static_assert(kSheetCellsKept <= 64);
};

// The ODS and XLSX readers on an archive recognised as their format.
std::unique_ptr<SheetReader> OpenOds(std::unique_ptr<ZipArchive> archive, char decimalSeparator);
std::unique_ptr<SheetReader> OpenXlsx(std::unique_ptr<ZipArchive> archive, std::string workbookPart,
                                      char decimalSeparator);

}  // namespace tavrinok

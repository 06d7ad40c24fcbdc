// Spreadsheet files made in memory for the tests: zip archives with chosen
// entries, minimal .ods and .xlsx packages around a sheet's XML, and a
// random-access source over bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/sheets/sheet_reader.h"
#include "zip_writer.h"

namespace tavrinok::testing_support {

class MemoryFile final : public RandomAccessSource {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
};

// An .ods whose content.xml has one table with these rows (the XML of its
// <table:table-row> elements), after `beforeTable` in the spreadsheet, with a
// meta.xml naming `generator` when one is given, and an
// .xlsx with one sheet whose <sheetData> holds `rows` and whose shared
// strings are `shared`, stored rather than deflated when asked (as a
// hostile file stores what deflate would give away), and whose workbook.xml
// ends with `workbookEnd` after its <sheets>, with styles.xml holding
// `styles` (its <numFmts> and <cellXfs>) when they are given.
std::string MakeOds(std::string_view rows, std::string_view beforeTable = {},
                    std::string_view generator = {});
std::string MakeXlsx(std::string_view rows, const std::vector<std::string>& shared = {},
                     bool deflateStrings = true, std::string_view workbookEnd = {},
                     std::string_view styles = {});

// Every row the reader gives, each as its line number and cells joined by
// TABs (a number that shows another text than it stores as "shown|stored"),
// then "\t= " and the columns (from 1) of its formulas without a
// value, if any; or "error N" with the SheetProblem's number.
std::vector<std::string> ReadSheet(const std::string& file, char decimalSeparator = '.');

}  // namespace tavrinok::testing_support

// Every committed sheet, saved as .ods and as .xlsx, converts to the very
// files its tab-separated export gives, under a point and a comma locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/convert_table.h"
#include "conversion/sheet_reader.h"
#include "conversion/text_rules.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "test_support.h"

namespace tavrinok::interop {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

struct SheetCase {
  const char* sheet;
  const char* format;
  char separator;
  const char* table;  // the export that converts alike under that separator
};

void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << c.sheet << "." << c.format << " with '" << c.separator << "'";
}

struct Written {
  std::vector<std::string> shown;
  std::string waypoints;
  std::string tracks;
};

Written Convert(const std::string& source, const testing_support::TempFolder& folder,
                const std::string& name, char separator) {
  testing_support::ScriptedBoxes boxes;
  const std::string wpt = folder.Path(name + ".wpt");
  const std::string plt = folder.Path(name + ".plt");
  ConvertTable({source, wpt, plt}, boxes, {TableEncoding::kUtf8, separator});
  return {boxes.shown, fs::exists(wpt) ? ReadFile(wpt) : "-",
          fs::exists(plt) ? ReadFile(plt) : "-"};
}

// The sheet's rows as the text table they stand for, line numbers kept.
std::string RowsAsTable(const std::string& path, char separator) {
  testing_support::MemoryFile file(ReadFile(path));
  const auto reader = OpenSheet(file, separator);
  std::string table;
  std::int64_t line = 1;
  for (SheetRow row; reader->Next(row);) {
    for (; line < row.lineNumber; ++line) table += "\n";
    for (std::size_t i = 0; i < row.cells.size(); ++i) table += (i ? "\t" : "") + row.cells[i];
    table += "\n";
    ++line;
  }
  return table;
}

class SheetOutput : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetOutput, AsItsTextExport) {
  const SheetCase& c = GetParam();
  testing_support::TempFolder folder;
  const fs::path sheet =
      fs::path(TAVRINOK_INTEROP_SHEETS) / (std::string(c.sheet) + "." + c.format);
  const std::string rows = folder.Write("rows.txt", RowsAsTable(sheet, c.separator));
  const Written fromSheet = Convert(rows, folder, "sheet", c.separator);
  const Written fromText =
      Convert(fs::path(TAVRINOK_INTEROP_TABLES) / (std::string(c.table) + ".txt"), folder, "text",
              c.separator);
  EXPECT_EQ(fromSheet.shown, fromText.shown);
  EXPECT_EQ(fromSheet.waypoints, fromText.waypoints);
  EXPECT_EQ(fromSheet.tracks, fromText.tracks);
  EXPECT_NE(fromSheet.waypoints + fromSheet.tracks, "--");
}

std::vector<SheetCase> Cases() {
  std::vector<SheetCase> cases;
  for (const char* format : {"ods", "xlsx"}) {
    cases.push_back({"points", format, '.', "points-utf8"});
    cases.push_back({"points", format, ',', "points-utf8-comma"});
    cases.push_back({"comma", format, ',', "comma-utf8"});
    cases.push_back({"comma", format, '.', "comma-utf8-point"});
    cases.push_back({"track", format, '.', "track-utf8"});
    cases.push_back({"track", format, ',', "track-utf8-comma"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetOutput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                           return std::string(info.param.sheet) + "_" + info.param.format +
                                  (info.param.separator == ',' ? "_comma" : "_point");
                         });

}  // namespace
}  // namespace tavrinok::interop

// Every committed sheet, saved as .ods, as .xlsx and as CSV, converts to the
// very files its tab-separated export gives, under a point and a comma locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "test_support.h"

namespace tavrinok::interop {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

struct SheetCase {
  std::string file;  // in sheets/
  char separator;
  std::string table;  // in tables/: the export that converts alike under that separator
};

void PrintTo(const SheetCase& c, std::ostream* os) {
  *os << c.file << " with '" << c.separator << "'";
}

struct Written {
  std::vector<std::string> shown;
  std::vector<std::string> skipped;  // line number and cell of each row skipped
  std::string waypoints;
  std::string tracks;
};

Written Convert(const std::string& source, const testing_support::TempFolder& folder,
                const std::string& name, char separator) {
  testing_support::ScriptedBoxes boxes;
  const std::string wpt = folder.Path(name + ".wpt");
  const std::string plt = folder.Path(name + ".plt");
  ConvertTable({source, wpt, plt}, boxes, {.decimalSeparator = separator});
  std::vector<std::string> skipped;
  for (const SkippedLine& line : boxes.summary.firstSkipped)
    skipped.push_back(std::to_string(line.lineNumber) + " " + line.text);
  return {boxes.shown, skipped, fs::exists(wpt) ? ReadFile(wpt) : "-",
          fs::exists(plt) ? ReadFile(plt) : "-"};
}

class SheetOutput : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetOutput, AsItsTextExport) {
  const SheetCase& c = GetParam();
  testing_support::TempFolder folder;
  const Written fromSheet =
      Convert(fs::path(TAVRINOK_INTEROP_SHEETS) / c.file, folder, "sheet", c.separator);
  const Written fromText =
      Convert(fs::path(TAVRINOK_INTEROP_TABLES) / c.table, folder, "text", c.separator);
  EXPECT_EQ(fromSheet.shown, fromText.shown);
  EXPECT_EQ(fromSheet.skipped, fromText.skipped);
  EXPECT_EQ(fromSheet.waypoints, fromText.waypoints);
  EXPECT_EQ(fromSheet.tracks, fromText.tracks);
  EXPECT_NE(fromSheet.waypoints + fromSheet.tracks, "--");
}

std::vector<SheetCase> Cases() {
  std::vector<SheetCase> cases;
  for (const std::string format : {".ods", ".xlsx"}) {
    cases.push_back({"points" + format, '.', "points-utf8.txt"});
    cases.push_back({"points" + format, ',', "points-utf8-comma.txt"});
    cases.push_back({"comma" + format, ',', "comma-utf8.txt"});
    cases.push_back({"comma" + format, '.', "comma-utf8-point.txt"});
    cases.push_back({"track" + format, '.', "track-utf8.txt"});
    cases.push_back({"track" + format, ',', "track-utf8-comma.txt"});
  }
  // Its cells come unquoted: a quote in a name or a description, a
  // delimiter or a decimal comma inside quotes; compared with the
  // Windows-1251 export, whatever the CSV's encoding.
  for (const std::string sheet : {"points", "comma", "track"})
    for (const std::string csv : {"-commas.csv", "-semicolons.csv"})
      for (const char separator : {'.', ','})
        cases.push_back({sheet + csv, separator, sheet + "-lf.txt"});
  // The points workbook repacked with ZIP64 records.
  cases.push_back({"points-zip64.xlsx", '.', "points-utf8.txt"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetOutput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '-' || ch == '.') ch = '_';
                           return name + (info.param.separator == ',' ? "_comma" : "_point");
                         });

}  // namespace
}  // namespace tavrinok::interop

// Every export of a sheet, whatever its encoding or line ends, converts to the
// same bytes: the files the converter wrote from the sheet's Windows-1251
// export before it read any other encoding (tables/*.wpt, *.plt).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok::interop {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// One export to convert: the file read is tables/<sheet>-<variant>.txt, and separator is the
// decimal separator the conversion is given.
struct ExportCase {
  const char* sheet;
  const char* variant;
  char separator;
};

// Names a case in gtest output as, for example, comma-utf16le.
void PrintTo(const ExportCase& c, std::ostream* os) {
  *os << c.sheet << "-" << c.variant;
}

class SameOutput : public testing::TestWithParam<ExportCase> {};

TEST_P(SameOutput, AsTheWindows1251Export) {
  const fs::path tables = TAVRINOK_INTEROP_TABLES;
  const ExportCase& c = GetParam();
  const std::string sheet = c.sheet;
  // Each case writes into a folder of its own.
  testing_support::TempFolder folder;
  const std::string wpt = folder.Path("out.wpt");
  const std::string plt = folder.Path("out.plt");

  testing_support::ScriptedBoxes boxes;
  ConvertTable({tables / (sheet + "-" + c.variant + ".txt"), wpt, plt}, boxes,
               {.decimalSeparator = c.separator});
  // The conversion must show exactly one box, the ready information, with no warning or question.
  ASSERT_EQ(boxes.shown, std::vector<std::string>{std::string("information: ") + kReadyText});

  for (const auto& [written, extension] : {std::pair{wpt, ".wpt"}, std::pair{plt, ".plt"}}) {
    SCOPED_TRACE(extension);
    const fs::path expected = tables / (sheet + extension);
    // A sheet without a reference .wpt or .plt must produce no such file, and one with a reference
    // must produce it.
    ASSERT_EQ(fs::exists(written), fs::exists(expected));
    if (fs::exists(expected)) {
      // The written file must equal the reference file exactly.
      EXPECT_EQ(ReadFile(written), ReadFile(expected));
    }
  }
}

std::vector<ExportCase> Cases() {
  std::vector<ExportCase> cases;
  // Three sheets times six variants make 18 cases, and only the comma sheet uses ','.
  for (const auto& [sheet, separator] : {std::pair{"points", '.'}, {"comma", ','}, {"track", '.'}})
    for (const char* variant : {"lf", "crlf", "utf8", "utf8-bom", "utf16le", "utf16be"})
      cases.push_back({sheet, variant, separator});
  return cases;
}

// gtest names allow only letters, digits and underscores, so "utf8-bom" becomes "utf8_bom", as in
// points_utf8_bom.
INSTANTIATE_TEST_SUITE_P(Exports, SameOutput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ExportCase>& info) {
                           std::string name =
                               std::string(info.param.sheet) + "_" + info.param.variant;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace tavrinok::interop

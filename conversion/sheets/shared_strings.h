// The shared strings of an .xlsx workbook, read only as far as the sheet's
// cells ask for them and held in one arena. Writers store them in the order
// of their first use, so the part is read in step with the sheet, and
// strings no cell in the first columns names are not even parsed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/sheets/sheet_parts.h"

namespace tavrinok {

// Beyond any table of points; a workbook whose strings up to the ones its
// cells use would hold more is kTooManySharedStrings.
constexpr std::uint64_t kMostSharedStringBytes = 256u << 20;

class SharedStrings {
 public:
  // The part stays open until the reader is done. Each string read is
  // spent from `budget`, as the cells are.
  SharedStrings(ZipArchive& archive, const ZipEntry& part, TextBudget& budget);
  // The string of that index; kDamaged when the part has none.
  std::string_view At(std::uint64_t index);

 private:
  bool ReadOne();

  XmlPart part_;
  TextBudget& budget_;
  std::string text_;                 // every string read, one after another
  std::vector<std::uint32_t> ends_;  // where each ends in text_
  std::uint64_t held_ = 0;
  std::string piece_;
  bool done_ = false;
};

// The text of the <t> elements inside the element just started, but for
// the phonetic runs (<rPh>), with Office's _xHHHH_ escapes read; reads up
// to that element's end.
void ReadRichText(XmlReader& xml, std::string& text);

}  // namespace tavrinok

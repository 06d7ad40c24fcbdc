#include "conversion/sources/source_record.h"

#include <array>

#include "conversion/text/byte_scan.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {

void SplitLine(std::string_view line, SourceRecord& record) {
  std::array<std::size_t, kFieldCount + kScanWidth - 1> tabs;
  const std::size_t found =
      CollectMatches<'\t'>(line.data(), line.size(), tabs.data(), kFieldCount);
  // Fields past the last cell are empty, at the end of the line.
  std::size_t start = 0;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const std::size_t end = field < found ? tabs[field] : line.size();
    record.fields[field] = std::string_view(line.data() + start, end - start);
    start = field < found ? end + 1 : line.size();
  }
}

bool IsComplete(const SourceRecord& record) {
  for (Field f : {kName, kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes})
    if (record[f].empty()) return false;
  return true;
}

PointKind ClassifyMarker(std::string_view marker) {
  // One look at each byte of the marker, as every line of both passes is
  // classified.
  bool hasP = false;
  bool hasT = false;
  for (const char c : marker) {
    const char upper = AsciiUpper(c);
    hasP |= upper == 'P';
    hasT |= upper == 'T';
  }
  return {hasP, hasT || !hasP};
}

}  // namespace tavrinok

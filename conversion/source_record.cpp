#include "conversion/source_record.h"

#include "conversion/text_rules.h"

namespace tavrinok {

SourceRecord SplitLine(std::string_view line) {
  SourceRecord record;
  std::size_t field = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    record.fields[field] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos || ++field == kFieldCount) break;
    start = tab + 1;
  }
  return record;
}

bool IsComplete(const SourceRecord& record) {
  for (Field f : {kName, kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes})
    if (record[f].empty()) return false;
  return true;
}

PointKind Classify(const SourceRecord& record) {
  const bool hasP = ContainsUpper(record[kKindMarker], 'P');
  const bool hasT = ContainsUpper(record[kKindMarker], 'T');
  return {hasP, hasT || !hasP};
}

}  // namespace tavrinok

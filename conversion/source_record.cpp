#include "conversion/source_record.h"

#include "conversion/byte_scan.h"
#include "conversion/text_rules.h"

namespace tavrinok {

SourceRecord SplitLine(std::string_view line) {
  SourceRecord record;
  const char* start = line.data();
  const char* const stop = start + line.size();
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const char* tab = FindAny<'\t'>(start, stop);
    record.fields[field] = std::string_view(start, static_cast<std::size_t>(tab - start));
    if (tab == stop) break;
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

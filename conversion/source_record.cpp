/*
 * Splits a TAB-separated line into views on that line, which must outlive the record, checks a
 * point's required fields and reads its kind marker.
 */
#include "conversion/source_record.h"

#include "conversion/byte_scan.h"
#include "conversion/text_rules.h"

namespace tavrinok {

SourceRecord SplitLine(std::string_view line) {
  SourceRecord record;
  std::size_t field = 0;
  std::size_t start = 0;
  const bool full = ForEachMatch<'\t'>(line.data(), line.size(), [&](std::size_t tab) {
    record.fields[field] = std::string_view(line.data() + start, tab - start);
    start = tab + 1;
    // Stops once kFieldCount fields are filled, dropping the text after that TAB.
    return ++field == kFieldCount;
  });
  if (!full) record.fields[field] = std::string_view(line.data() + start, line.size() - start);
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
  // With neither P nor T the marker reads as T alone.
  return {hasP, hasT || !hasP};
}

}  // namespace tavrinok

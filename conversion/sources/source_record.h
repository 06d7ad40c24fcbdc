// One line of the source table cut into its eight TAB-separated fields.
#pragma once

#include <array>
#include <string_view>

namespace tavrinok {

enum Field : std::size_t {
  kName,
  kLatDegrees,
  kLatMinutes,
  kLonDegrees,
  kLonMinutes,
  kAltitude,
  kDescription,
  kKindMarker,
  kFieldCount
};

// Views into the line it was split from; valid while that line is unchanged.
struct SourceRecord {
  std::array<std::string_view, kFieldCount> fields;
  std::string_view operator[](Field f) const { return fields[f]; }
};

struct PointKind {
  bool waypoint = false;
  bool track = false;
  bool operator==(const PointKind&) const = default;
};

// Text after an eighth TAB (a ninth cell and beyond) is dropped. Every
// field of `record` is set: a table's reader keeps one record for all its
// lines, as clearing a fresh one costs more than the cutting.
void SplitLine(std::string_view line, SourceRecord& record);
inline SourceRecord SplitLine(std::string_view line) {
  SourceRecord record;
  SplitLine(line, record);
  return record;
}

// Fields 1 to 5 non-empty, as split (blanks count).
bool IsComplete(const SourceRecord& record);

// P anywhere in the marker makes a waypoint; T, or no P at all, a track point.
PointKind ClassifyMarker(std::string_view marker);
inline PointKind Classify(const SourceRecord& record) {
  return ClassifyMarker(record[kKindMarker]);
}

}  // namespace tavrinok

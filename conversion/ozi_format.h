// The OziExplorer waypoint (1.1) and track point (2.1) text formats as this
// program writes them. Every line includes its CR LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/source_record.h"

namespace tavrinok {

std::string_view WaypointHeader();
std::string TrackHeader(std::int64_t trackCount);

// Minutes text to millionths of a degree, 000000 to 999999.
std::optional<std::int32_t> MinutesToFraction(std::string_view minutes);
// Field conversions, appended to `out` so a long run does not allocate per line.
// Metres to feet; "-777" when the text is not an integer.
void AppendAltitudeFeet(std::string& out, std::string_view metres);
void AppendWaypointName(std::string& out, std::string_view field);
void AppendDescription(std::string& out, std::string_view field);

enum class Rejection { kNone, kNotANumber, kOutOfRange };

struct ConvertedRecord {
  std::string waypointLine;
  std::string trackLine;
  bool rejected = false;
  // For a rejected record: its first coordinate cell that does not read.
  Field rejectedCell = kName;
  Rejection why = Rejection::kNone;
};

// Converts a complete record and builds the lines `wanted` names; `out` is
// reused between calls so that a long run does not allocate per line.
void ConvertRecord(const SourceRecord& record, std::int64_t waypointNumber, PointKind wanted,
                   ConvertedRecord& out);

}  // namespace tavrinok

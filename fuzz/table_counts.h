// What the counting pass of a run must find in a table, worked out here
// without the program's own reader, as the fuzzer's reference.
#pragma once

#include <string_view>

namespace tavrinok::fuzz {

struct TableCounts {
  long long waypoints = 0;
  long long tracks = 0;
};

// Lines end at CR, LF or CR LF and Ctrl-Z ends the input; a line counts when
// its first five TAB-separated cells are non-empty, as a waypoint when its
// eighth cell holds P or p, as a track point when it holds T or t or no P.
TableCounts CountTable(std::string_view table);

}  // namespace tavrinok::fuzz

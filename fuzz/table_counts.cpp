/*
 * Counts waypoints and track points the way the counting pass should, by splitting the text into
 * lines and TAB-separated cells.
 */
#include "table_counts.h"

#include <array>

namespace tavrinok::fuzz {
namespace {

void CountLine(std::string_view line, TableCounts& counts) {
  // Only eight cells are kept: anything after the eighth TAB is ignored, and cells that are absent
  // stay empty.
  std::array<std::string_view, 8> cells{};
  for (std::string_view& cell : cells) {
    const std::size_t tab = line.find('\t');
    cell = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  for (std::size_t i = 0; i < 5; ++i)
    if (cells[i].empty()) return;
  bool p = false;
  bool t = false;
  for (char c : cells[7]) {
    p |= c == 'P' || c == 'p';
    t |= c == 'T' || c == 't';
  }
  counts.waypoints += p;
  // A line whose eighth cell has neither letter counts as a track point. One with both letters
  // counts once in each total.
  counts.tracks += t || !p;
}

}  // namespace

TableCounts CountTable(std::string_view table) {
  table = table.substr(0, table.find('\x1A'));
  TableCounts counts;
  // Empty lines reach CountLine with no cells, so they count nothing. A final line with no break
  // is still counted.
  while (!table.empty()) {
    const std::size_t end = table.find_first_of("\r\n");
    CountLine(table.substr(0, end), counts);
    if (end == std::string_view::npos) break;
    const bool crlf = table[end] == '\r' && end + 1 < table.size() && table[end + 1] == '\n';
    table.remove_prefix(end + (crlf ? 2 : 1));
  }
  return counts;
}

}  // namespace tavrinok::fuzz

// The quoting a spreadsheet adds when it saves a cell that holds a double
// quote: the cell in quotes, each quote inside doubled. Text tables come
// that way, and the sheet readers quote their cells alike.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// A cell's text as typed: without the outer pair of quotes when it both
// begins and ends with one (a lone quote gives nothing), and each doubled
// quote as one, left to right, whether the outer pair was there or not.
// A view of `trimmed`, or of `buffer` when a quote was doubled.
std::string_view UnquotedCell(std::string_view trimmed, std::string& buffer);

}  // namespace tavrinok

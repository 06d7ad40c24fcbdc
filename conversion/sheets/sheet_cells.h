// How a spreadsheet cell becomes the text of a field, for both formats.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The stored number (XML's decimal text) as the shortest decimal that reads
// back as the same double, whole numbers without a decimal part, the point
// replaced by `decimalSeparator`; with an exponent (1E+308) only when it
// would take more than 30 digits written out. Text that is no number is
// kept as it is.
std::string NumberCellText(std::string_view stored, char decimalSeparator);

// A cell as the field a text export gives the rest of the program: line
// breaks, TABs and Ctrl-Z become spaces (a field is one line of a table that goes
// on), and a text with a double quote is quoted with its quotes doubled, as
// Calc saves it, so that the rules for quotes in fields read it as they read
// the saved table.
void CellAsField(std::string& text);

// Office Open XML writes characters XML cannot hold as _xHHHH_ (and a
// literal "_x" sequence as _x005F_x...); this reads them back.
void DecodeOoxmlEscapes(std::string& text);

}  // namespace tavrinok

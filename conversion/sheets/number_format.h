// How a number cell of an .xlsx shows its value under its number format, as
// Calc shows it (and its text export writes it): General, fixed decimals,
// thousands, percent, exponent, and dates and times in figures.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The format code of a built-in number format; empty for General, and for
// those shown as General here (fractions).
std::string_view BuiltinNumberFormat(int id);

// `value` under `code`, numbers with `decimalSeparator`; empty when the code
// shows the value as General does. Dates count days from 1899-12-30, as
// Calc reads an .xlsx (from 1904-01-01 for a workbook in the 1904 system).
std::string FormatNumber(double value, std::string_view code, char decimalSeparator,
                         bool system1904);

}  // namespace tavrinok

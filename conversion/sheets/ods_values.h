// The stored numbers of OpenDocument dates and times, for cells that show no
// text: a date as days from the document's null date, a time as a fraction of
// a day, both as the decimal text of a double.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The null date when a document declares none.
constexpr std::string_view kOdsNullDate = "1899-12-30";

// "2024-03-05" or "2024-03-05T12:00:00[.5]"; empty when it reads as no date.
std::string OdsDateNumber(std::string_view dateValue, std::string_view nullDate);
// A duration such as "PT13H05M00S" or "-P1DT2H"; empty when it reads as none.
std::string OdsTimeNumber(std::string_view timeValue);

}  // namespace tavrinok

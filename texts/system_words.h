// The system's own words for an error number it reports, in UTF-8, for the
// errors the program has no words of its own for.
#pragma once

#include <string>

namespace tavrinok {

std::string SystemErrorText(int code);

}  // namespace tavrinok

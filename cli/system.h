// What the converter asks of the system beyond files: the user's decimal
// separator, whether a person sits at standard input, and the system's words
// for an error code.
#pragma once

#include <string>

namespace tavrinok::cli {

// Standard output and error carry the texts' bytes as they are, the same on
// every system: Windows would otherwise put a CR before every LF.
void KeepStandardStreamsBinary();
// The first byte of the user's decimal separator, or a point.
char LocaleDecimalSeparator();
bool StandardInputIsTerminal();
// UTF-8, like the converter's other texts.
std::string SystemErrorText(int code);

}  // namespace tavrinok::cli

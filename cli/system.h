// What the converter asks of the system beyond files: binary standard
// streams, and whether a person sits at standard input.
#pragma once

namespace tavrinok::cli {

// Standard output and error carry the texts' bytes as they are, the same on
// every system: Windows would otherwise put a CR before every LF.
void KeepStandardStreamsBinary();
bool StandardInputIsTerminal();

}  // namespace tavrinok::cli

/*
 * On POSIX the streams need no binary mode, and standard input is a terminal when isatty says so.
 */
#include <unistd.h>

#include "cli/system.h"

namespace tavrinok::cli {

void KeepStandardStreamsBinary() {}

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

}  // namespace tavrinok::cli

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/system.h"

namespace tavrinok::cli {

void KeepStandardStreamsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardInputIsTerminal() {
  // Only a console: _isatty() also says yes for NUL and other devices.
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace tavrinok::cli

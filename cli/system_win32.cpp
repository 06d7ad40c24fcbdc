#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/system.h"
#include "conversion/files/wide_path_win32.h"

namespace tavrinok::cli {

void KeepStandardStreamsBinary() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

char LocaleDecimalSeparator() {
  char separator[8];
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                    static_cast<int>(sizeof separator));
  return length > 1 ? separator[0] : '.';
}

bool StandardInputIsTerminal() {
  // Only a console: _isatty() also says yes for NUL and other devices.
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::string SystemErrorText(int code) {
  wchar_t* wide = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  std::string text = length > 0 ? Narrow({wide, length}) : std::string();
  LocalFree(wide);
  // The system's texts end in CR LF, some in a full stop.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace tavrinok::cli

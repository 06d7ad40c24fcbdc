/*
 * Asks Windows for its own message for an error number, in a wide buffer the system allocates,
 * then narrows it, frees the buffer and trims trailing CR, LF, spaces and full stops; when no text
 * is left, it gives "error N".
 */
#include <windows.h>

#include "conversion/files/wide_path_win32.h"
#include "texts/system_words.h"

namespace tavrinok {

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

}  // namespace tavrinok

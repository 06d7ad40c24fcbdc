#include <io.h>
#include <windows.h>

#include <algorithm>

#include "cli/console.h"
#include "conversion/files/wide_path_win32.h"

namespace tavrinok::cli {
namespace {

// The console behind `stream`, or nothing when it is redirected.
HANDLE ConsoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Redirected text is read where the program runs: `type log.txt` in the
// console, or PowerShell through its pipe, both in the console's output code
// page; without a console, in the OEM code page, as console programs write.
// Shown as well as the code page can: "?" for what it lacks.
std::string RedirectedText(std::string_view utf8) {
  const UINT console = GetConsoleOutputCP();
  bool lost = false;
  return ToCodePage(utf8, console != 0 ? console : GetOEMCP(), lost);
}

}  // namespace

void Print(std::FILE* stream, std::string_view text) {
  const HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    const std::string bytes = RedirectedText(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    return;
  }
  std::fflush(stream);
  const std::wstring wide = Widen(text);
  // Old consoles refuse large writes; a pair of surrogates stays together.
  constexpr std::size_t kPiece = 4096;
  for (std::size_t at = 0; at < wide.size();) {
    std::size_t count = std::min(kPiece, wide.size() - at);
    if (at + count < wide.size() && IS_HIGH_SURROGATE(wide[at + count - 1])) --count;
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) ||
        written == 0)
      return;
    at += written;
  }
}

std::string ReadReply(std::FILE* input) {
  const HANDLE console = ConsoleOf(input);
  // Only a console is ever asked; anything else answers no.
  if (console == nullptr) return {};
  std::wstring reply;
  for (wchar_t piece[256];;) {
    DWORD got = 0;
    if (!ReadConsoleW(console, piece, 256, &got, nullptr) || got == 0) break;
    reply.append(piece, got);
    if (reply.back() == L'\n') break;
  }
  while (!reply.empty() && (reply.back() == L'\n' || reply.back() == L'\r')) reply.pop_back();
  return Narrow(reply);
}

}  // namespace tavrinok::cli

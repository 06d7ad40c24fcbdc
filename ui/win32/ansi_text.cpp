/*
 * Converts between the program's UTF-8 texts and Windows' code pages. Cp1251 turns a UTF-8 text
 * into Windows-1251 bytes by way of wide characters. MessageText reads a mix of UTF-8 and ANSI
 * bytes one sequence at a time into wide text.
 */
#include "ui/win32/ansi_text.h"

#include <windows.h>

#include <cstring>

namespace tavrinok::ui::win32 {

namespace {

constexpr UINT kCyrillic = 1251;

std::wstring Wide(UINT codePage, DWORD flags, const char* bytes, int length) {
  // The first call asks for the size and the second fills the string; a failure or an empty input
  // gives an empty string.
  const int size = MultiByteToWideChar(codePage, flags, bytes, length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, flags, bytes, length, wide.data(), size);
  return wide;
}

// The length of the valid UTF-8 sequence at `text`, or 0.
int Utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // Examples: lead F2 gives 4, E5 gives 3, F7 gives 0 and C9 gives 2; ASCII, continuation bytes,
  // C0 and C1 give 0 and go to the ANSI branch.
  const int length = lead >= 0xF0 && lead < 0xF5   ? 4
                     : lead >= 0xE0                ? (lead < 0xF0 ? 3 : 0)
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                                                   : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return 0;
  // The strict conversion rejects broken or overlong sequences, so only valid UTF-8 counts, and a
  // sequence cut off by the end gives 0.
  return Wide(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + at, length).empty() ? 0 : length;
}

}  // namespace

std::string Cp1251(const char* utf8) {
  const std::wstring wide = Wide(CP_UTF8, 0, utf8, static_cast<int>(std::strlen(utf8)));
  const int wideLength = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(kCyrillic, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(kCyrillic, 0, wide.data(), wideLength, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::wstring MessageText(const std::string& mixed) {
  std::wstring text;
  for (std::size_t at = 0; at < mixed.size();) {
    const int sequence = Utf8SequenceLength(mixed, at);
    if (sequence > 0) {
      text += Wide(CP_UTF8, 0, mixed.data() + at, sequence);
      at += static_cast<std::size_t>(sequence);
    } else {
      // A byte that starts no valid sequence, ASCII included, is read alone in the ANSI code page.
      text += Wide(CP_ACP, 0, mixed.data() + at, 1);
      ++at;
    }
  }
  return text;
}

}  // namespace tavrinok::ui::win32

/*
 * Converts between the program's UTF-8 and the system's UTF-16 or ANSI code pages, each with two
 * calls of the system converter: one with no buffer to learn the size, then one into a string of
 * exactly that size. SystemPath builds on Widen to give the W calls a path, and adds the long-path
 * prefix only when the full path needs it.
 */
#include "conversion/files/wide_path_win32.h"

#include <windows.h>

namespace tavrinok {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // A failed size query returns zero, which leaves an empty string, so the second call has nothing
  // to fill.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string ToCodePage(std::string_view utf8, unsigned codePage, bool& lost) {
  lost = false;
  const std::wstring wide = Widen(utf8);
  // Empty input gives an empty result with `lost` still false.
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // UTF-8, the code page under Windows' worldwide language option, holds
  // every character; its conversion fails when asked for no best fit or
  // for a report of lost characters.
  const bool utf8CodePage = codePage == CP_UTF8;
  const DWORD flags = utf8CodePage ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used = FALSE;
  BOOL* const report = utf8CodePage ? nullptr : &used;
  const int size =
      WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, report);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), size, nullptr, report);
  // Lost when the converter put in its default character, or when it gave no bytes at all for a
  // non-empty text.
  lost = used || size <= 0;
  return bytes;
}

std::wstring SystemPath(std::string_view utf8) {
  std::wstring wide = Widen(utf8);
  // A path already in a device or long form is passed through untouched.
  if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
  // The size with the terminating null.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // The size counts the null, so a full path of 259 characters gives 260 and stays short, while
  // 260 characters gives 261 and takes the prefix.
  if (size <= MAX_PATH) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // If the call fails, or the path's full form grew between the two calls, the widened form is
  // used as it is.
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace tavrinok

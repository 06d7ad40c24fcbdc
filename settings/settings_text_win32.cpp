#include <windows.h>

#include "conversion/files/wide_path_win32.h"
#include "settings/settings_text.h"

namespace tavrinok {
namespace {

std::wstring FromCodePage(UINT codePage, DWORD flags, std::string_view bytes) {
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(codePage, flags, bytes.data(), length, wide.data(), size);
  return wide;
}

std::wstring FromUtf16(std::string_view bytes, bool bigEndian) {
  std::wstring wide;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    wide += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return wide;
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  for (char byte : bytes) beyond = beyond || static_cast<unsigned char>(byte) >= 0x80;
  return beyond && !FromCodePage(CP_UTF8, MB_ERR_INVALID_CHARS, bytes).empty();
}

// The code page a program of the user's language used before UTF-8.
UINT LegacyCodePage() {
  DWORD codePage = 0;
  const bool known =
      GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                      reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t)) > 0;
  return known && codePage != 0 && codePage != CP_UTF8 ? codePage : 1251;
}

}  // namespace

// The program writes the ANSI code page; Notepad may have saved the file in
// UTF-8, with a mark or without, or in UTF-16 with a mark. Windows-1251 text
// is almost never valid UTF-8 as a whole.
std::string SettingsText(std::string_view fileBytes, unsigned ansiCodePage) {
  if (fileBytes.starts_with("\xEF\xBB\xBF"))
    return Narrow(FromCodePage(CP_UTF8, 0, fileBytes.substr(3)));
  if (fileBytes.starts_with("\xFF\xFE")) return Narrow(FromUtf16(fileBytes.substr(2), false));
  if (fileBytes.starts_with("\xFE\xFF")) return Narrow(FromUtf16(fileBytes.substr(2), true));
  if (IsUtf8BeyondAscii(fileBytes)) return std::string(fileBytes);
  // Written under the code page the user had before switching to UTF-8.
  const UINT codePage = ansiCodePage == CP_UTF8 ? LegacyCodePage() : ansiCodePage;
  return Narrow(FromCodePage(codePage, 0, fileBytes));
}

std::string SettingsText(std::string_view fileBytes) {
  return SettingsText(fileBytes, GetACP());
}

std::string SettingsBytes(const std::string& text, unsigned ansiCodePage) {
  bool lost = false;
  std::string bytes = ToCodePage(text, ansiCodePage, lost);
  return lost ? "\xEF\xBB\xBF" + text : bytes;
}

std::string SettingsBytes(const std::string& text) {
  return SettingsBytes(text, GetACP());
}

}  // namespace tavrinok

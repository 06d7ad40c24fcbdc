#include <windows.h>

#include <stdexcept>

#include "conversion/wide_path_win32.h"
#include "settings/settings_text.h"

namespace tavrinok {

std::string SettingsText(std::string_view fileBytes) {
  if (fileBytes.empty()) return {};
  const int length = static_cast<int>(fileBytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, fileBytes.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, fileBytes.data(), length, wide.data(), size);
  return Narrow(wide);
}

std::string SettingsBytes(const std::string& path) {
  const std::wstring wide = Widen(path);
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // No best fit: "қ" must not quietly become "к" or "?".
  BOOL lost = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr,
                                       0, nullptr, &lost);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, bytes.data(), size,
                      nullptr, &lost);
  if (lost || size <= 0)
    throw std::runtime_error("Путь " + path +
                             " нельзя сохранить в файле настроек: в кодовой странице Windows нет "
                             "некоторых его букв");
  return bytes;
}

}  // namespace tavrinok

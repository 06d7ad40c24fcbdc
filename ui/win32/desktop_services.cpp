#include "ui/win32/desktop_services.h"

#include <commdlg.h>
#include <shellapi.h>

#include "conversion/files/wide_path_win32.h"

namespace tavrinok::ui::win32 {

std::string Registry::HtmlFileOpenCommand() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"htmlfile\\shell\\open\\command", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  std::wstring value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The size is in bytes, and may be odd.
    value.resize(size / sizeof(wchar_t) + 1);
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS)
      size = 0;
    value.resize(size / sizeof(wchar_t));
    // The stored string usually ends in its zero.
    const auto end = value.find(L'\0');
    if (end != std::wstring::npos) value.resize(end);
  }
  RegCloseKey(key);
  return Narrow(value);
}

void Shell::Start(const std::string& program, const std::string& parameters) {
  ShellExecuteW(nullptr, L"open", Widen(program).c_str(), Widen(parameters).c_str(), nullptr,
                SW_SHOW);
}

bool Execute(HWND owner, FileDialog& dialog) {
  // The dialogs' usual limit: 259 characters and the zero.
  wchar_t file[MAX_PATH] = {};
  Widen(dialog.fileName).copy(file, MAX_PATH - 1);
  const std::wstring folder = Widen(dialog.initialFolder);
  OPENFILENAMEW settings = {};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = owner;
  settings.lpstrFile = file;
  settings.nMaxFile = MAX_PATH;
  settings.lpstrDefExt = dialog.defaultExtension;
  // A source is read by its content; the filter only offers the usual kinds.
  if (!dialog.save)
    settings.lpstrFilter =
        L"Таблицы (*.txt, *.csv, *.ods, *.xlsx)\0*.txt;*.csv;*.ods;*.xlsx\0Все файлы (*.*)\0*.*\0";
  settings.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  settings.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  const BOOL confirmed = dialog.save ? GetSaveFileNameW(&settings) : GetOpenFileNameW(&settings);
  if (confirmed) dialog.fileName = Narrow(file);
  return confirmed != 0;
}

}  // namespace tavrinok::ui::win32

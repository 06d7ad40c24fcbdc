#include "ui/win32/desktop_services.h"

#include <commdlg.h>
#include <shellapi.h>

namespace tavrinok::ui::win32 {

std::string Registry::HtmlFileOpenCommand() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  std::string value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    value.resize(size);
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS)
      size = 0;
    value.resize(size);
    // The stored string usually ends in its zero byte.
    const auto end = value.find('\0');
    if (end != std::string::npos) value.resize(end);
  }
  RegCloseKey(key);
  return value;
}

void Shell::Start(const std::string& program, const std::string& parameters) {
  ShellExecuteA(nullptr, "open", program.c_str(), parameters.c_str(), nullptr, SW_SHOW);
}

bool Execute(HWND owner, FileDialog& dialog) {
  // The dialogs' usual limit: 259 characters and the zero byte.
  char file[MAX_PATH] = {};
  dialog.fileName.copy(file, MAX_PATH - 1);
  OPENFILENAMEA settings = {};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = owner;
  settings.lpstrFile = file;
  settings.nMaxFile = MAX_PATH;
  settings.lpstrDefExt = dialog.defaultExtension;
  settings.lpstrInitialDir = dialog.initialFolder.empty() ? nullptr : dialog.initialFolder.c_str();
  settings.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  const BOOL confirmed = dialog.save ? GetSaveFileNameA(&settings) : GetOpenFileNameA(&settings);
  if (confirmed) dialog.fileName = file;
  return confirmed != 0;
}

}  // namespace tavrinok::ui::win32

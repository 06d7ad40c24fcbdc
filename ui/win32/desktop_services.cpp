#include "ui/win32/desktop_services.h"

#include <commdlg.h>
#include <shellapi.h>

#include "conversion/files/wide_path_win32.h"
#include "ui/logic/file_types.h"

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
  if (program.empty())
    ShellExecuteW(nullptr, L"open", Widen(parameters).c_str(), nullptr, nullptr, SW_SHOW);
  else
    ShellExecuteW(nullptr, L"open", Widen(program).c_str(), Widen(parameters).c_str(), nullptr,
                  SW_SHOW);
}

namespace {

// "Name (*.a, *.b)", then "*.a;*.b", each ended by a zero; every file as
// "*.*"; a second zero after the last.
std::wstring Filter(PathBox box) {
  std::wstring filter;
  for (const FileType& type : FileTypesFor(box)) {
    std::wstring shown, patterns;
    for (const std::string& extension : type.extensions) {
      shown += (shown.empty() ? L"*." : L", *.") + Widen(extension);
      patterns += (patterns.empty() ? L"*." : L";*.") + Widen(extension);
    }
    if (patterns.empty()) shown = patterns = L"*.*";
    filter += Widen(type.name) + L" (" + shown + L")" + L'\0' + patterns + L'\0';
  }
  return filter + L'\0';
}

}  // namespace

bool Execute(HWND owner, FileDialog& dialog) {
  // The dialogs' usual limit: 259 characters and the zero.
  wchar_t file[MAX_PATH] = {};
  Widen(dialog.fileName).copy(file, MAX_PATH - 1);
  const std::wstring folder = Widen(dialog.initialFolder);
  const std::wstring filter = Filter(dialog.box);
  // With a default extension given, the dialog gives a name typed without
  // one the chosen type's extension instead (this one for every file).
  const std::wstring extension = Widen(DefaultExtension(dialog.box, 0));
  OPENFILENAMEW settings = {};
  settings.lStructSize = sizeof settings;
  settings.hwndOwner = owner;
  settings.lpstrFile = file;
  settings.nMaxFile = MAX_PATH;
  settings.lpstrDefExt = extension.c_str();
  settings.lpstrFilter = filter.c_str();
  settings.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  settings.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
  const bool save = dialog.box != PathBox::kSource;
  const BOOL confirmed = save ? GetSaveFileNameW(&settings) : GetOpenFileNameW(&settings);
  if (confirmed) dialog.fileName = Narrow(file);
  return confirmed != 0;
}

}  // namespace tavrinok::ui::win32

// The registry, the shell and the file dialogs, as the Win32 windows use them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tavrinok::ui::win32 {

// The default value of HKEY_CLASSES_ROOT\htmlfile\shell\open\command, unexpanded;
// empty when the key or a string value is missing.
std::string HtmlFileOpenCommand();

// ShellExecuteA with "open" and SW_SHOW; its answer is ignored.
void StartProgram(const std::string& program, const std::string& parameters);

// One file dialog; fileName is where it starts, and afterwards the last file
// the user confirmed.
struct FileDialog {
  bool save;
  const char* defaultExtension;
  std::string initialFolder;
  std::string fileName;
};

// Runs the dialog; true when the user confirmed a file.
bool Execute(HWND owner, FileDialog& dialog);

}  // namespace tavrinok::ui::win32

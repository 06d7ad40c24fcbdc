// The registry, the shell and the file dialogs, as the Win32 windows use them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/logic/desktop_services.h"

namespace tavrinok::ui::win32 {

// The default value of HKEY_CLASSES_ROOT\htmlfile\shell\open\command, unexpanded;
// empty when the key or a string value is missing.
class Registry final : public ui::Registry {
 public:
  std::string HtmlFileOpenCommand() override;
};

// ShellExecuteW with "open" and SW_SHOW; its answer is ignored.
class Shell final : public ui::Shell {
 public:
  void Start(const std::string& program, const std::string& parameters) override;
};

// One file dialog; fileName is where it starts, and afterwards the last file
// the user confirmed. Paths are UTF-8.
struct FileDialog {
  bool save;
  const wchar_t* defaultExtension;
  std::string initialFolder;
  std::string fileName;
};

// Runs the dialog; true when the user confirmed a file.
bool Execute(HWND owner, FileDialog& dialog);

}  // namespace tavrinok::ui::win32

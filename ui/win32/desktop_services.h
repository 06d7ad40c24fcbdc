// The registry, the shell and the file dialogs, as the Win32 windows use them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/logic/desktop_services.h"
#include "ui/logic/main_window_logic.h"

namespace tavrinok::ui::win32 {

// The default value of HKEY_CLASSES_ROOT\htmlfile\shell\open\command, unexpanded;
// empty when the key or a string value is missing.
class Registry final : public ui::Registry {
 public:
  std::string HtmlFileOpenCommand() override;
};

// ShellExecuteW with "open" and SW_SHOW; its answer is ignored. Without a
// program the address itself is opened, in the user's default browser.
class Shell final : public ui::Shell {
 public:
  void Start(const std::string& program, const std::string& parameters) override;
};

// One box's file dialog, listing the box's file types (an open dialog for
// the source, a save dialog for an output); fileName is where it starts, and
// afterwards the last file the user confirmed. Paths are UTF-8.
struct FileDialog {
  PathBox box;
  std::string initialFolder;
  std::string fileName;
};

// Runs the dialog; true when the user confirmed a file.
bool Execute(HWND owner, FileDialog& dialog);

}  // namespace tavrinok::ui::win32

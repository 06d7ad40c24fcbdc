// The program's end, in one order for both toolkits.
#pragma once

#include <functional>

#include "ui/logic/desktop_services.h"
#include "ui/logic/main_window_logic.h"

namespace tavrinok::ui {

// What a toolkit does with its two windows at the end.
struct ClosingWindows {
  std::function<void()> hideBoth;
  std::function<void()> destroyHelp;
  std::function<void()> destroyMain;
};

// All windows are hidden together, then destroyed in the reverse order of
// their creation, the help window first; the main window saves the settings
// (FormDestroy) while its boxes still hold their texts, and an error saving
// them is reported once both windows are gone.
void ShutDown(const ClosingWindows& windows, MainWindowLogic& logic, MessageService& messages);

}  // namespace tavrinok::ui

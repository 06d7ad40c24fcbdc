/*
 * Closes both windows in a fixed order; a failure while saving the settings is held until the main
 * window is destroyed, then reported.
 */
#include "ui/logic/shutdown.h"

#include <exception>
#include <optional>
#include <string>

#include "ui/logic/window_rules.h"

namespace tavrinok::ui {

void ShutDown(const ClosingWindows& windows, MainWindowLogic& logic, MessageService& messages) {
  windows.hideBoth();
  windows.destroyHelp();
  std::optional<std::string> failure;
  try {
    logic.FormDestroy();
  } catch (const std::exception& error) {
    failure = ErrorReportText(error.what());
  }
  windows.destroyMain();
  if (failure) messages.ErrorReport(*failure);
}

}  // namespace tavrinok::ui

// Start-up and shutdown of the window program.
#pragma once

#include <memory>
#include <string_view>

#include "ui/qt/platform.h"

namespace tavrinok::ui {

class TfHelp;
class TfMain;

// False when Qt would look for an X11 or Wayland display and none is set.
bool DisplayAvailable(std::string_view display, std::string_view waylandDisplay,
                      std::string_view qpaPlatform);

// Destroys the help window, then the main window, which saves the settings
// on its way; an error saving is reported once both are gone.
void ShutDown(std::unique_ptr<TfHelp>& help, std::unique_ptr<TfMain>& main,
              MessageService& messages);

int RunApplication(int argc, char** argv);

}  // namespace tavrinok::ui

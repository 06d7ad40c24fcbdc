// What the Qt windows need from the desktop, behind interfaces so that tests
// can drive every handler with fakes.
#pragma once

#include <QMargins>
#include <QString>
#include <optional>
#include <string>

#include "ui/logic/desktop_services.h"
#include "ui/logic/main_window_logic.h"

class QWidget;

namespace tavrinok::ui {

// One box's file dialog, listing the box's file types (an open dialog for
// the source, a save dialog for an output); fileName is where it starts, and
// afterwards the last file the user confirmed.
struct FileDialog {
  PathBox box;
  QString initialFolder;
  QString fileName;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen file, or nothing when cancelled.
  virtual std::optional<QString> Execute(const FileDialog& dialog) = 0;
};

class WindowFrames {
 public:
  virtual ~WindowFrames() = default;
  // The frame and title bar the window manager puts around `window`, known
  // before its first show wherever the system can tell; the centring rule
  // needs the outer size before the window appears.
  virtual QMargins FrameOf(QWidget& window) = 0;
};

struct Platform {
  MessageService& messages;
  FileDialogs& dialogs;
  Registry& registry;
  Shell& shell;
  WindowFrames& frames;
};

}  // namespace tavrinok::ui

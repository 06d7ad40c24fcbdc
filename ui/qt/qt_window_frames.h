// The window manager's frame around a top-level window, before it is shown.
#pragma once

#include "ui/qt/platform.h"

namespace tavrinok::ui {

// On X11 asks the window manager for the frame it will draw
// (_NET_REQUEST_FRAME_EXTENTS) and waits briefly for its answer; elsewhere,
// and without such a window manager, takes the frame Qt already knows.
class QtWindowFrames final : public WindowFrames {
 public:
  QMargins FrameOf(QWidget& window) override;
};

}  // namespace tavrinok::ui

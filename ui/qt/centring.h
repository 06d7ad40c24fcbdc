// Places a window in the middle of the desktop the first time it is shown.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QWidget;

namespace tavrinok::ui {

// Half the free space each way, rounded down, never negative.
QPoint CentredPosition(QSize desktop, QSize outer);

// The rectangle that bounds every screen; only its size matters.
QSize DesktopSize();

// Call from showEvent, before the window is mapped; only the first show
// moves it. `frame` is what the window manager adds around the client area:
// the rule centres the outer window, and the client area is placed inside it
// so that no window manager has to guess the frame.
class FirstShowCentring {
 public:
  void OnShow(QWidget& window, QMargins frame);
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

}  // namespace tavrinok::ui

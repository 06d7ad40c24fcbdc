// Places a window in the middle of the desktop the first time it is shown.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace tavrinok::ui {

// Half the free space each way, rounded down, never negative.
QPoint CentredPosition(QSize desktop, QSize outer);

// The rectangle that bounds every screen; only its size matters.
QSize DesktopSize();

// Call from showEvent; moves the window only on its first show.
class FirstShowCentring {
 public:
  void OnShow(QWidget& window);
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

}  // namespace tavrinok::ui

/*
 * Centres a window's outer rectangle, client area plus frame, on the box bounding every screen,
 * and does so only on the first show; the client area is then placed inside that outer rectangle.
 */
#include "ui/qt/centring.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ui/logic/window_rules.h"

namespace tavrinok::ui {

QPoint CentredPosition(QSize desktop, QSize outer) {
  const Position place =
      CentredPosition(desktop.width(), desktop.height(), outer.width(), outer.height());
  return {place.left, place.top};
}

QSize DesktopSize() {
  QRect bounds;
  for (const QScreen* screen : QGuiApplication::screens()) bounds |= screen->geometry();
  return bounds.size();
}

void FirstShowCentring::OnShow(QWidget& window, QMargins frame) {
  if (done_) return;
  done_ = true;
  const QSize outer = window.size().grownBy(frame);
  // With a frame of left 4 and top 30, and the outer corner centred at (100, 50), the client area
  // goes to (104, 80).
  const QPoint client = CentredPosition(DesktopSize(), outer) + QPoint(frame.left(), frame.top());
  window.setGeometry(QRect(client, window.size()));
}

}  // namespace tavrinok::ui

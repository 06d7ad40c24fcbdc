/*
 * Centres a window on the rectangle that bounds all screens, once per FirstShowCentring, since
 * done_ is set on the first call. The window's size is grown by its frame and centred, then the
 * frame's left and top are added back, so the client area sits inside the centred outer frame.
 */
#include "ui/centring.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tavrinok::ui {

QPoint CentredPosition(QSize desktop, QSize outer) {
  return {std::max(0, (desktop.width() - outer.width()) / 2),
          std::max(0, (desktop.height() - outer.height()) / 2)};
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
  const QPoint client = CentredPosition(DesktopSize(), outer) + QPoint(frame.left(), frame.top());
  window.setGeometry(QRect(client, window.size()));
}

}  // namespace tavrinok::ui

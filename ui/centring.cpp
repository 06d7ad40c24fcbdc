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

void FirstShowCentring::OnShow(QWidget& window) {
  if (done_) return;
  done_ = true;
  window.move(CentredPosition(DesktopSize(), window.frameGeometry().size()));
}

}  // namespace tavrinok::ui

#include "ui/qt/window_font.h"

#include <QFontInfo>

#include "ui/logic/window_layout.h"

namespace tavrinok::ui {
namespace {

const QString kFamily = QString::fromLatin1(kMainWindow.fontName);

}  // namespace

QFont WindowFont() {
  [[maybe_unused]] static const bool substituted = [] {
    QFont::insertSubstitution(kFamily, QStringLiteral("Liberation Sans"));
    return true;
  }();
  QFont font(kFamily);
  font.setStyleHint(QFont::SansSerif);
  // A negative height is the characters' own, which is Qt's pixel size.
  font.setPixelSize(-kMainWindow.fontHeight);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  if (QFontInfo(font).family() != kFamily) font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return font;
}

}  // namespace tavrinok::ui

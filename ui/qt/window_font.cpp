#include "ui/qt/window_font.h"

#include <QFontInfo>

namespace tavrinok::ui {
namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");

}  // namespace

QFont WindowFont() {
  [[maybe_unused]] static const bool substituted = [] {
    QFont::insertSubstitution(kFamily, QStringLiteral("Liberation Sans"));
    return true;
  }();
  QFont font(kFamily);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  if (QFontInfo(font).family() != kFamily) font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return font;
}

}  // namespace tavrinok::ui

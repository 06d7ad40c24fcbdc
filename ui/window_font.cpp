/*
 * Builds the Qt windows' font: MS Sans Serif at 11 pixels, which Qt renders as Liberation Sans
 * through a substitution registered once, on the first call.
 */
#include "ui/window_font.h"

#include <QFontInfo>

namespace tavrinok::ui {
namespace {

const QString kDesignFamily = QStringLiteral("MS Sans Serif");

}  // namespace

QFont WindowFont() {
  [[maybe_unused]] static const bool substituted = [] {
    QFont::insertSubstitution(kDesignFamily, QStringLiteral("Liberation Sans"));
    return true;
  }();
  QFont font(kDesignFamily);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  // A substituted bold face gets one pixel of extra letter spacing.
  if (QFontInfo(font).family() != kDesignFamily) font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  return font;
}

}  // namespace tavrinok::ui

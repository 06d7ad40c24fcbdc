// The font both windows ask for; the system substitutes its own sans font.
#pragma once

#include <QFont>

namespace tavrinok::ui {

QFont WindowFont();

}  // namespace tavrinok::ui

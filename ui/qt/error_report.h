// The general error report: what every handler's uncaught error turns into.
#pragma once

#include <QString>
#include <string>

#include "ui/logic/window_rules.h"
#include "ui/qt/platform.h"

namespace tavrinok::ui {

// The executable's file name cut at its first dot, lower case after the
// first character.
QString ApplicationTitle(const QString& executablePath);

}  // namespace tavrinok::ui

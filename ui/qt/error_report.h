// The general error report: what every handler's uncaught error turns into.
#pragma once

#include <QString>
#include <exception>
#include <string>

#include "ui/logic/window_rules.h"
#include "ui/qt/platform.h"

namespace tavrinok::ui {

// The executable's file name cut at its first dot, lower case after the
// first character.
QString ApplicationTitle(const QString& executablePath);

// Runs a handler; an error leaving it is reported and the program goes on.
template <typename Handler>
void Guarded(MessageService& messages, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    messages.ErrorReport(ErrorReportText(error.what()));
  }
}

}  // namespace tavrinok::ui

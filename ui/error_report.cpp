/*
 * Derives the window title from the executable's name, so "TAVRINOK.EXE" gives "Tavrinok", and
 * ends error report texts with a period.
 */
#include "ui/error_report.h"

#include <QFileInfo>

namespace tavrinok::ui {

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

std::string ErrorReportText(const std::string& message) {
  // A final '!', ')' or space sorts at or below '.', so it gets no period.
  const bool addPeriod = !message.empty() && static_cast<unsigned char>(message.back()) > '.';
  return addPeriod ? message + "." : message;
}

}  // namespace tavrinok::ui

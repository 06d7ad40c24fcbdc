/*
 * Derives a window title from the executable's name; "TAVRINOK.bin" gives "Tavrinok".
 */
#include "ui/qt/error_report.h"

#include <QFileInfo>

namespace tavrinok::ui {

QString ApplicationTitle(const QString& executablePath) {
  const QString name = QFileInfo(executablePath).fileName().section(u'.', 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace tavrinok::ui

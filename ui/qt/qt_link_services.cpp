#include "ui/qt/qt_link_services.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tavrinok::ui {

std::string QtRegistry::HtmlFileOpenCommand() {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return {};
  return ('"' + QFile::encodeName(opener) + R"(" "%1")").toStdString();
}

void QtShell::Start(const std::string& program, const std::string& parameters) {
  QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)),
                          {QString::fromUtf8(parameters)});
}

}  // namespace tavrinok::ui

/*
 * Builds the html-file open command from the opener found on PATH, and starts programs as children
 * of one QObject so that the destructor can find every start still running and stop it. A start
 * that fails to launch, or that ends with a non-zero code or abnormally, shows a warning naming
 * the address and then deletes itself; a successful one only deletes itself.
 */
#include "ui/qt/qt_link_services.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tavrinok::ui {

std::string QtRegistry::HtmlFileOpenCommand() {
  QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) opener = QStringLiteral("xdg-open");
  // With the opener at /usr/bin/xdg-open, this gives "/usr/bin/xdg-open" "%1", quotes included.
  return ('"' + QFile::encodeName(opener) + R"(" "%1")").toStdString();
}

std::string NoBrowserText(const std::string& address) {
  return "Страницу " + address + " открыть не удалось: не найден браузер.";
}

QtShell::~QtShell() {
  // Stopped quietly: no warning for it, and none from Qt on the console.
  for (QProcess* process : starts_.findChildren<QProcess*>()) {
    // Disconnecting first keeps the kill from reaching the finished handler, which would otherwise
    // warn.
    process->disconnect();
    process->kill();
    process->waitForFinished();
  }
}

void QtShell::Start(const std::string& program, const std::string& parameters) {
  auto* process = new QProcess(&starts_);
  process->setProgram(QFile::decodeName(QByteArray::fromStdString(program)));
  process->setArguments({QString::fromUtf8(parameters)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const auto failed = [this, process, parameters] {
    boxes_.Warning(NoBrowserText(parameters));
    process->deleteLater();
  };
  QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](auto error) {
    // A crash or a kill shows through finished() too.
    if (error == QProcess::FailedToStart) failed();
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int code, QProcess::ExitStatus status) {
                     if (code != 0 || status != QProcess::NormalExit) return failed();
                     process->deleteLater();
                   });
  process->start();
}

}  // namespace tavrinok::ui

#include "ui/qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "conversion/files/temp_cleanup.h"
#include "ui/logic/shutdown.h"
#include "ui/qt/command_line.h"
#include "ui/qt/decimal_separator.h"
#include "ui/qt/error_report.h"
#include "ui/qt/qt_file_dialogs.h"
#include "ui/qt/qt_link_services.h"
#include "ui/qt/qt_message_service.h"
#include "ui/qt/qt_window_frames.h"
#include "ui/qt/runtime_directory.h"
#include "ui/qt/system_translations.h"
#include "ui/qt/uHelp.h"
#include "ui/qt/uMain.h"

namespace tavrinok::ui {

bool DisplayAvailable(std::string_view display, std::string_view waylandDisplay,
                      std::string_view qpaPlatform) {
  const bool needsDisplay =
      qpaPlatform.empty() || qpaPlatform.starts_with("xcb") || qpaPlatform.starts_with("wayland");
  return !needsDisplay || !display.empty() || !waylandDisplay.empty();
}

void ShutDown(std::unique_ptr<TfHelp>& help, std::unique_ptr<TfMain>& main,
              MessageService& messages) {
  MainWindowLogic& logic = main->logic;
  ui::ShutDown({[&] {
                  help->hide();
                  main->hide();
                },
                [&] {
                  help.reset();
                  fHelp = nullptr;
                },
                [&] {
                  main.reset();
                  fMain = nullptr;
                }},
               logic, messages);
}

namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

int RunApplication(int argc, char** argv) {
  if (!DisplayAvailable(Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
                        Environment("QT_QPA_PLATFORM"))) {
    std::fputs(
        "tavrinok: no display found (set DISPLAY to run the window program; "
        "tavrinok-convert works without one)\n",
        stderr);
    return 1;
  }
  ProvideRuntimeDirectory();
  CommandLine commandLine(argc, argv);
  QApplication application(commandLine.QtCount(), argv);
  // The system's dialogs and menus speak the user's language; the program's
  // own texts and boxes are fixed and do not change with it.
  QTranslator translator;
  InstallSystemTranslations(translator, QLocale::system());
  QIcon icon;
  for (const char* name : {":/icons/tavrinok-16.png", ":/tavrinok.png", ":/icons/tavrinok-48.png",
                           ":/icons/tavrinok-64.png"})
    icon.addFile(QString::fromLatin1(name));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("tavrinok"));

  const QString executable = QCoreApplication::applicationFilePath();
  QtMessageService messages(ApplicationTitle(executable));
  QtFileDialogs dialogs;
  QtRegistry registry;
  QtShell shell(messages);
  QtWindowFrames frames;
  const Platform platform{messages, dialogs, registry, shell, frames};

  auto main = std::make_unique<TfMain>(platform, executable);
  fMain = main.get();
  // "Open with": the file given is the source table, as if chosen with "<<".
  if (const auto file = commandLine.SourceFile())
    Guarded(messages, [&] { main->logic.OpenFile(*file); });
  auto help = std::make_unique<TfHelp>(frames);
  fHelp = help.get();
  // A logout (SIGTERM, SIGHUP, the session manager's end) closes the program
  // as its Выход does: a run under way ends first (a question it asks is
  // closed unanswered, so no file is replaced), the settings are saved, and
  // a signal then ends the process as it would have.
  const auto quit = [&application] {
    QMetaObject::invokeMethod(
        &application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  };
  AskBeforeEnding(quit);
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                   [quit](QSessionManager&) { quit(); });
  main->show();
  QApplication::exec();
  ShutDown(help, main, messages);
  EndIfAsked();
  return 0;
}

}  // namespace tavrinok::ui

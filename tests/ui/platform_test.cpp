#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "conversion/text_rules.h"
#include "ui/decimal_separator.h"
#include "ui/qt_file_dialogs.h"
#include "ui/qt_link_services.h"
#include "ui/qt_message_service.h"

using namespace tavrinok;
using namespace tavrinok::ui;

Q_DECLARE_METATYPE(tavrinok::Answer)

namespace {

// Runs `check` on the modal window once it is up; QTest cannot step into a
// nested event loop otherwise.
void WhenModalShows(std::function<void(QWidget*)> check) {
  QTimer::singleShot(0, [check = std::move(check)] {
    QWidget* modal = nullptr;
    QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(modal));
    check(modal);
  });
}

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  return texts;
}

enum class Action { kEnter, kEscape, kClose, kClickNo };

}  // namespace

Q_DECLARE_METATYPE(Action)

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void confirmation_data();
  void confirmation();
  void singleButtonBoxes_data();
  void singleButtonBoxes();
  void openDialogAcceptsANewNameWithTheDefaultExtension();
  void saveDialogReplacesWithoutAskingAndCancelGivesNothing();
  void registryAnswersWithTheOpenerOnPath();
  void shellStartsTheProgramWithOneArgument();
  void decimalSeparator_data();
  void decimalSeparator();
  void decimalSeparatorFollowsLocaleChanges();
};

void PlatformTest::confirmation_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<Answer>("answer");
  QTest::newRow("Enter") << Action::kEnter << Answer::kYes;
  QTest::newRow("Escape") << Action::kEscape << Answer::kNo;
  QTest::newRow("No button") << Action::kClickNo << Answer::kNo;
  QTest::newRow("close box") << Action::kClose << Answer::kClosed;
}

void PlatformTest::confirmation() {
  QFETCH(Action, action);
  QFETCH(Answer, answer);
  WhenModalShows([action](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->text(), QStringLiteral("Файл /a b уже существует! Продолжить?"));
    QCOMPARE(ButtonTexts(box), (QStringList{"&Yes", "&No"}));
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
    QCOMPARE(QApplication::focusWidget(), box->defaultButton());
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY((box->frameGeometry().center() - centre).manhattanLength() <= 2);
    switch (action) {
      case Action::kEnter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
      case Action::kEscape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
      case Action::kClickNo:
        QTest::mouseClick(box->buttons()[1], Qt::LeftButton);
        break;
      case Action::kClose:
        box->close();
        break;
    }
  });
  QtMessageService messages(QStringLiteral("tavrinok"));
  QCOMPARE(messages.Confirmation("Файл /a b уже существует! Продолжить?"), answer);
}

void PlatformTest::singleButtonBoxes_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("icon");
  const struct {
    const char* kind;
    const char* title;
    QMessageBox::Icon icon;
  } kinds[] = {{"warning", "Warning", QMessageBox::Warning},
               {"information", "Information", QMessageBox::Information},
               {"error report", "Tavrinok", QMessageBox::Critical}};
  for (const auto& kind : kinds) {
    for (const auto& [keyName, key] :
         {std::pair{"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}})
      QTest::addRow("%s, %s", kind.kind, keyName)
          << int(key) << QString::fromLatin1(kind.title) << int(kind.icon);
  }
}

void PlatformTest::singleButtonBoxes() {
  QFETCH(int, key);
  QFETCH(QString, title);
  QFETCH(int, icon);
  bool checked = false;
  WhenModalShows([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->text(), QStringLiteral("Файл /x открыть не удалось!"));
    QCOMPARE(ButtonTexts(box), QStringList{"OK"});
    checked = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  });
  QtMessageService messages(QStringLiteral("Tavrinok"));
  const std::string text = "Файл /x открыть не удалось!";
  if (title == QLatin1String("Warning"))
    messages.Warning(text);
  else if (title == QLatin1String("Information"))
    messages.Information(text);
  else
    messages.ErrorReport(text);
  QVERIFY(checked);
}

void PlatformTest::openDialogAcceptsANewNameWithTheDefaultExtension() {
  QTemporaryDir folder;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("start.txt"));
    name->setText(QStringLiteral("new table"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  QtFileDialogs dialogs;
  const auto chosen = dialogs.Execute(
      {FileDialog::Kind::kOpen, QStringLiteral("txt"), {}, folder.filePath("start.txt")});
  QCOMPARE(chosen, std::optional<QString>(folder.filePath("new table.txt")));
}

void PlatformTest::saveDialogReplacesWithoutAskingAndCancelGivesNothing() {
  QTemporaryDir folder;
  const QString existing = folder.filePath("points.wpt");
  QFile(existing).open(QIODevice::WriteOnly);
  QtFileDialogs dialogs;
  const FileDialog save{FileDialog::Kind::kSave, QStringLiteral("wpt"), {}, existing};

  WhenModalShows([](QWidget* modal) {
    QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
  });
  QCOMPARE(dialogs.Execute(save), std::optional<QString>(existing));

  WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  QCOMPARE(dialogs.Execute(save), std::nullopt);
}

void PlatformTest::registryAnswersWithTheOpenerOnPath() {
  QTemporaryDir folder;
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(folder.path()));
  QtRegistry registry;
  const std::string missing = registry.HtmlFileOpenCommand();
  QFile opener(folder.filePath("xdg-open"));
  QVERIFY(opener.open(QIODevice::WriteOnly));
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  opener.close();
  const std::string found = registry.HtmlFileOpenCommand();
  qputenv("PATH", oldPath);
  QCOMPARE(missing, std::string());
  const QByteArray expected = '"' + QFile::encodeName(opener.fileName()) + R"(" "%1")";
  QCOMPARE(QByteArray::fromStdString(found), expected);
}

void PlatformTest::shellStartsTheProgramWithOneArgument() {
  QTemporaryDir folder;
  const QString output = folder.filePath("arguments");
  QFile script(folder.filePath("browser"));
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\necho \"$#:$1\" > \"$(dirname \"$0\")/arguments\"\n");
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  script.close();
  QtShell shell;
  shell.Start("", "https://tavrinok.example.org/");  // fails quietly
  shell.Start(QFile::encodeName(script.fileName()).toStdString(), "https://a.example.org/ b");
  const auto written = [&output] {
    QFile result(output);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
  };
  QTRY_COMPARE(written(), QByteArray("1:https://a.example.org/ b\n"));
}

void PlatformTest::decimalSeparator_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<char>("separator");
  QTest::newRow("C") << QLocale::c() << '.';
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
  // U+066B, two bytes in UTF-8: the first one counts.
  QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '\xD9';
}

void PlatformTest::decimalSeparator() {
  QFETCH(QLocale, locale);
  QFETCH(char, separator);
  QCOMPARE(LocaleDecimalSeparator(locale), separator);
}

void PlatformTest::decimalSeparatorFollowsLocaleChanges() {
  SetDecimalSeparator('#');
  DecimalSeparatorWatcher watcher;
  QCOMPARE(DecimalSeparator(), '.');  // the tests run with LC_ALL=C
  SetDecimalSeparator('#');
  QEvent other(QEvent::LanguageChange);
  QCoreApplication::sendEvent(qApp, &other);
  QCOMPARE(DecimalSeparator(), '#');
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  QCOMPARE(DecimalSeparator(), '.');
}

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"

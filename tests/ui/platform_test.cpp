/*
 * Tests the program's Qt desktop layer against real widgets: message boxes, open and save file
 * dialogs, Qt's own texts in Russian, lookup of the opener on PATH, quiet starting of a browser,
 * and the locale's decimal separator. A call that shows a modal window blocks in a nested event
 * loop, so each test first schedules its checks with WhenModalShows and then makes the call; the
 * scheduled code inspects the window and closes it with keys or clicks. RussianQtTexts switches
 * the default locale and Qt's translations for one scope and restores both when destroyed.
 * initTestCase installs the icon style and a private config folder before any dialog opens.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "ui/logic/main_window_logic.h"
#include "ui/qt/decimal_separator.h"
#include "ui/qt/qt_file_dialogs.h"
#include "ui/qt/qt_link_services.h"
#include "ui/qt/qt_message_service.h"
#include "ui/qt/system_translations.h"

using namespace tavrinok;
using namespace tavrinok::ui;

Q_DECLARE_METATYPE(tavrinok::Answer)
Q_DECLARE_METATYPE(tavrinok::ui::PathBox)

namespace {

// Runs `check` on the modal window once it is up; QTest cannot step into a
// nested event loop otherwise.
void WhenModalShows(std::function<void(QWidget*)> check) {
  // A zero-delay timer fires only once an event loop runs, which is the modal window's own loop,
  // so this must be called before the call that opens the window. QTRY_VERIFY keeps polling until
  // the modal widget exists or its timeout passes.
  QTimer::singleShot(0, [check = std::move(check)] {
    QWidget* modal = nullptr;
    QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(modal));
    check(modal);
  });
}

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  // Texts come in the order the box holds its buttons, so comparisons also check that order.
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  return texts;
}

// How the program's boxes look whatever the style: plain buttons, and
// wide enough for the window manager to show the title whole.
void CheckPlainAndWideEnough(QMessageBox* box) {
  // IconButtonsStyle asks for icons on dialog buttons, so a null icon here shows that the
  // program's boxes drop them.
  for (QAbstractButton* button : box->buttons()) QVERIFY(button->icon().isNull());
  QVERIFY2(box->width() >= MinimumBoxWidth(box->windowTitle()),
           qPrintable(QString::number(box->width())));
}

QStringList ActionTexts(QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);
  return texts;
}

// A Russian-speaking user's Qt while it lives: Qt's own texts, and the
// locale that file sizes and file types are shown in.
class RussianQtTexts {
 public:
  // previous_ is built before this body runs, so it holds the default locale from before the
  // switch; InstallSystemTranslations then sees the Russian locale through QLocale().
  RussianQtTexts() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    installed_ = InstallSystemTranslations(translator_, QLocale());
  }
  ~RussianQtTexts() {
    // The translator is removed before translator_ itself is destroyed, so the application never
    // keeps a pointer to a dead translator.
    QCoreApplication::removeTranslator(&translator_);
    QLocale::setDefault(previous_);
  }
  bool installed() const { return installed_; }

 private:
  QLocale previous_;
  QTranslator translator_;
  bool installed_;
};

enum class Action { kEnter, kEscape, kClose, kClickNo };

// Desktop themes put icons on dialog buttons (Fusion under X11 does); the
// offscreen one does not, so the tests ask for them.
class IconButtonsStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    // Returning 1 turns icons on for any dialog button box, as a desktop theme would.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

Q_DECLARE_METATYPE(Action)

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void qtTextsInTheUsersLanguage();
  void confirmation_data();
  void confirmation();
  void singleButtonBoxes_data();
  void singleButtonBoxes();
  void aShortErrorReportIsWideEnoughForItsTitle();
  void openDialogAcceptsANewNameWithTheDefaultExtension();
  void saveDialogReplacesWithoutAskingAndCancelGivesNothing();
  void dialogsListTheFileTypes_data();
  void dialogsListTheFileTypes();
  void registryAnswersWithTheOpenerOnPath();
  void shellStartsTheProgramQuietly_data();
  void shellStartsTheProgramQuietly();
  void decimalSeparator_data();
  void decimalSeparator();
  void decimalSeparatorFollowsLocaleChanges();

 private:
  // Lives as long as the test object, so XDG_CONFIG_HOME points at an existing empty folder for
  // every test.
  QTemporaryDir configHome_;
};

void PlatformTest::initTestCase() {
  // QApplication takes ownership of the style object.
  QApplication::setStyle(new IconButtonsStyle);
  // The file dialogs keep their column widths in QtProject.conf; every run
  // starts from Qt's defaults, as a new user does.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome_.path()));
}

void PlatformTest::qtTextsInTheUsersLanguage() {
  RussianQtTexts russian;
  QVERIFY(russian.installed());
  QLineEdit edit;
  // The standard context menu belongs to the caller; unique_ptr deletes it when the test ends.
  const std::unique_ptr<QMenu> editMenu(edit.createStandardContextMenu());
  QCOMPARE(ActionTexts(editMenu.get()),
           (QStringList{"&Отменить действие", "&Повторить действие", "&Вырезать", "&Копировать",
                        "В&ставить", "Удалить", "Выделить всё"}));
  QPlainTextEdit memo;
  memo.setReadOnly(true);
  const std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
  QCOMPARE(ActionTexts(memoMenu.get()), (QStringList{"&Копировать", "Выделить всё"}));

  QTemporaryDir folder;
  // One file for each dialog's first type of file.
  QFile(folder.filePath("points.txt")).open(QIODevice::WriteOnly);
  QFile(folder.filePath("points.wpt")).open(QIODevice::WriteOnly);
  // Translated, the texts in the details' columns are longer; none is cut.
  const auto checkColumns = [](QWidget* modal) {
    auto* details = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
    QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 1);
    // Columns 1 to 3 of the file system model are size, type and date modified; column 0, the
    // name, is not checked.
    for (int column = 1; column < 4; ++column) {
      const QModelIndex cell = details->model()->index(0, column, details->rootIndex());
      QStyleOptionViewItem option;
      option.initFrom(details);
      // The delegate's size hint is the width the cell's text needs; the visible rect must be at
      // least that wide.
      const int needed = details->itemDelegate()->sizeHint(option, cell).width();
      QVERIFY2(details->visualRect(cell).width() >= needed, qPrintable(cell.data().toString()));
    }
  };
  const auto texts = [](QWidget* modal) {
    QStringList result{modal->windowTitle()};
    // These object names belong to the widgets inside Qt's own file dialog.
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      result << modal->findChild<QLabel*>(name)->text();
    for (QAbstractButton* button : modal->findChild<QDialogButtonBox*>()->buttons())
      result << button->text();
    return result;
  };
  QtFileDialogs dialogs;
  QStringList open;
  WhenModalShows([&](QWidget* modal) {
    checkColumns(modal);
    open = texts(modal);
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Escape cancels, so Execute gives nothing; the scheduled check has already filled `open` by the
  // time Execute returns.
  QCOMPARE(dialogs.Execute({PathBox::kSource, folder.path(), {}}), std::nullopt);
  QCOMPARE(open, (QStringList{"Открыть", "Перейти к:", "&Имя файла:", "Типы файлов:", "&Открыть",
                              "Отмена"}));
  QStringList save;
  WhenModalShows([&](QWidget* modal) {
    checkColumns(modal);
    save = texts(modal);
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  QCOMPARE(dialogs.Execute({PathBox::kWaypoints, folder.path(), {}}), std::nullopt);
  QCOMPARE(save, (QStringList{"Сохранить как", "Перейти к:", "&Имя файла:", "Типы файлов:",
                              "&Сохранить", "Отмена"}));
}

void PlatformTest::confirmation_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<Answer>("answer");
  QTest::addColumn<bool>("russianQt");
  // Enter presses the default button, Yes.
  QTest::newRow("Enter") << Action::kEnter << Answer::kYes << false;
  QTest::newRow("Escape") << Action::kEscape << Answer::kNo << false;
  QTest::newRow("No button") << Action::kClickNo << Answer::kNo << false;
  // Closing the window is reported as kClosed, apart from an answer of No.
  QTest::newRow("close box") << Action::kClose << Answer::kClosed << false;
  // The program's own box keeps its texts when Qt's own are translated.
  QTest::newRow("Enter, Qt in Russian") << Action::kEnter << Answer::kYes << true;
}

void PlatformTest::confirmation() {
  QFETCH(Action, action);
  QFETCH(Answer, answer);
  QFETCH(bool, russianQt);
  // The optional builds RussianQtTexts only for the rows that want it, and undoes it when the test
  // ends.
  std::optional<RussianQtTexts> russian;
  if (russianQt) russian.emplace();
  WhenModalShows([action](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    // The title stays "Confirm" whatever name the service was built with.
    QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->text(), QStringLiteral("Файл /a b уже существует! Продолжить?"));
    QCOMPARE(ButtonTexts(box), (QStringList{"&Yes", "&No"}));
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Yes"));
    QCOMPARE(QApplication::focusWidget(), box->defaultButton());
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // The window's frame must be centred on the primary screen to within two pixels, counted as
    // Manhattan length.
    QVERIFY((box->frameGeometry().center() - centre).manhattanLength() <= 2);
    CheckPlainAndWideEnough(box);
    switch (action) {
      case Action::kEnter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
      case Action::kEscape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
      case Action::kClickNo:
        // Index 1 is No, by the button order compared above.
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
  QTest::addColumn<bool>("russianQt");
  const struct {
    const char* kind;
    const char* title;
    QMessageBox::Icon icon;
  } kinds[] = {{"warning", "Warning", QMessageBox::Warning},
               {"information", "Information", QMessageBox::Information},
               {"error report", "Tavrinok", QMessageBox::Critical}};
  for (const auto& kind : kinds) {
    // Each kind gets an Enter row, an Escape row and a Russian Qt row, nine rows in all.
    for (const auto& [keyName, key] :
         {std::pair{"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}})
      QTest::addRow("%s, %s", kind.kind, keyName)
          << int(key) << QString::fromLatin1(kind.title) << int(kind.icon) << false;
    QTest::addRow("%s, Qt in Russian", kind.kind)
        << int(Qt::Key_Return) << QString::fromLatin1(kind.title) << int(kind.icon) << true;
  }
}

void PlatformTest::singleButtonBoxes() {
  QFETCH(int, key);
  QFETCH(QString, title);
  QFETCH(int, icon);
  QFETCH(bool, russianQt);
  std::optional<RussianQtTexts> russian;
  if (russianQt) russian.emplace();
  // These calls return nothing, so the flag is the only proof that a box was actually shown and
  // checked.
  bool checked = false;
  WhenModalShows([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->text(), QStringLiteral("Файл /x открыть не удалось!"));
    QCOMPARE(ButtonTexts(box), QStringList{"OK"});
    CheckPlainAndWideEnough(box);
    checked = true;
    // Both Return and Escape must close a box that has only an OK button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  });
  QtMessageService messages(QStringLiteral("Tavrinok"));
  const std::string text = "Файл /x открыть не удалось!";
  // The title column picks which of the three methods to call.
  if (title == QLatin1String("Warning"))
    messages.Warning(text);
  else if (title == QLatin1String("Information"))
    messages.Information(text);
  else
    messages.ErrorReport(text);
  QVERIFY(checked);
}

void PlatformTest::aShortErrorReportIsWideEnoughForItsTitle() {
  int width = 0;
  WhenModalShows([&](QWidget* modal) {
    width = modal->width();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  // The text is short, so the box's width depends on its title alone.
  QtMessageService(QStringLiteral("tavrinok")).ErrorReport("File access denied.");
  QVERIFY2(width >= MinimumBoxWidth(QStringLiteral("tavrinok")),
           qPrintable(QString::number(width)));
}

void PlatformTest::openDialogAcceptsANewNameWithTheDefaultExtension() {
  QTemporaryDir folder;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The dialog starts with the file name taken from the given path.
    QCOMPARE(name->text(), QStringLiteral("start.txt"));
    name->setText(QStringLiteral("new table"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  QtFileDialogs dialogs;
  const auto chosen = dialogs.Execute({PathBox::kSource, {}, folder.filePath("start.txt")});
  // The typed name has no extension, and the returned path gains the one from the selected type:
  // "new table" becomes "new table.txt".
  QCOMPARE(chosen, std::optional<QString>(folder.filePath("new table.txt")));
}

void PlatformTest::saveDialogReplacesWithoutAskingAndCancelGivesNothing() {
  QTemporaryDir folder;
  const QString existing = folder.filePath("points.wpt");
  QFile(existing).open(QIODevice::WriteOnly);
  QtFileDialogs dialogs;
  const FileDialog save{PathBox::kWaypoints, {}, existing};

  WhenModalShows([](QWidget* modal) {
    // Return accepts the existing name; Execute is expected to give back that path with no
    // confirmation box in between.
    QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
  });
  QCOMPARE(dialogs.Execute(save), std::optional<QString>(existing));

  // The same FileDialog is reused; Escape must yield nothing.
  WhenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  QCOMPARE(dialogs.Execute(save), std::nullopt);
}

void PlatformTest::dialogsListTheFileTypes_data() {
  QTest::addColumn<PathBox>("box");
  QTest::addColumn<QStringList>("types");
  QTest::addColumn<int>("chosen");
  QTest::addColumn<QString>("named");
  const QStringList waypoints{"Путевые точки OziExplorer (*.wpt)", "GPX (*.gpx)", "KML (*.kml)",
                              "Все файлы (*)"};
  const QStringList tracks{"Трек OziExplorer (*.plt)", "GPX (*.gpx)", "KML (*.kml)",
                           "Все файлы (*)"};
  const QStringList sources{"Таблицы (*.txt *.csv *.tsv *.ods *.xlsx)", "Все файлы (*)"};
  // chosen is the filter's index; under "Все файлы (*)" a bare name takes the first type's
  // extension, so waypoints give .wpt and tracks .plt.
  QTest::newRow("waypoints") << PathBox::kWaypoints << waypoints << 0 << "new.wpt";
  QTest::newRow("waypoints as GPX") << PathBox::kWaypoints << waypoints << 1 << "new.gpx";
  QTest::newRow("waypoints as KML") << PathBox::kWaypoints << waypoints << 2 << "new.kml";
  QTest::newRow("waypoints, every file") << PathBox::kWaypoints << waypoints << 3 << "new.wpt";
  QTest::newRow("tracks as GPX") << PathBox::kTracks << tracks << 1 << "new.gpx";
  QTest::newRow("tracks, every file") << PathBox::kTracks << tracks << 3 << "new.plt";
  QTest::newRow("source") << PathBox::kSource << sources << 0 << "new.txt";
}

// The chosen type gives a name typed without an extension its extension.
void PlatformTest::dialogsListTheFileTypes() {
  QFETCH(PathBox, box);
  QFETCH(QStringList, types);
  QFETCH(int, chosen);
  QFETCH(QString, named);
  QTemporaryDir folder;
  QStringList listed;
  WhenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog);
    listed = dialog->nameFilters();
    auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(combo);
    // As the user picks it, with the keys.
    for (int i = 0; i < chosen; ++i) QTest::keyClick(combo, Qt::Key_Down);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setText(QStringLiteral("new"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  QtFileDialogs dialogs;
  const auto result = dialogs.Execute({box, folder.path(), {}});
  QCOMPARE(listed, types);
  QCOMPARE(result, std::optional<QString>(folder.filePath(named)));
}

void PlatformTest::registryAnswersWithTheOpenerOnPath() {
  QTemporaryDir folder;
  const QByteArray oldPath = qgetenv("PATH");
  // PATH holds only the empty folder, so the first lookup cannot find xdg-open.
  qputenv("PATH", QFile::encodeName(folder.path()));
  QtRegistry registry;
  // With nothing on PATH, the command falls back to the bare quoted name.
  const std::string missing = registry.HtmlFileOpenCommand();
  QFile opener(folder.filePath("xdg-open"));
  QVERIFY(opener.open(QIODevice::WriteOnly));
  // The lookup needs the execute permission to accept the file.
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  opener.close();
  const std::string found = registry.HtmlFileOpenCommand();
  // PATH is restored before any comparison, because a failing QCOMPARE returns at once and would
  // leave PATH changed for later tests.
  qputenv("PATH", oldPath);
  // Without one the start is still attempted, and fails with a warning.
  QCOMPARE(missing, std::string(R"("xdg-open" "%1")"));
  // Once found, the command holds the opener's full path, quoted, followed by the "%1"
  // placeholder.
  const QByteArray expected = '"' + QFile::encodeName(opener.fileName()) + R"(" "%1")";
  QCOMPARE(QByteArray::fromStdString(found), expected);
}

namespace {

// Stands in for the program's boxes: warnings are recorded, confirmations answer No, information
// is dropped.
class RecordedWarnings final : public MessageBoxes {
 public:
  void Warning(const std::string& text) override { warnings.push_back(text); }
  Answer Confirmation(const std::string&) override { return Answer::kNo; }
  void Information(const std::string&) override {}
  std::vector<std::string> warnings;
};

}  // namespace

void PlatformTest::shellStartsTheProgramQuietly_data() {
  QTest::addColumn<QByteArray>("script");  // empty: no such program
  QTest::addColumn<bool>("warned");
  // Each script notes its arguments and where its output goes.
  const QByteArray notes =
      "#!/bin/sh\necho \"$#:$1\" $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2) "
      "> \"$(dirname \"$0\")/notes\"\necho chatter; echo more chatter >&2\n";
  // Exit 0 means success with no warning; a non-zero exit or a missing program must bring the
  // warning.
  QTest::newRow("browser started") << notes + "exit 0\n" << false;
  QTest::newRow("opener finds no browser") << notes + "exit 3\n" << true;
  QTest::newRow("no such program") << QByteArray() << true;
}

void PlatformTest::shellStartsTheProgramQuietly() {
  QFETCH(QByteArray, script);
  QFETCH(bool, warned);
  QTemporaryDir folder;
  QFile program(folder.filePath("browser"));
  // For the empty script no file is written, so the path names a program that does not exist.
  if (!script.isEmpty()) {
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(script);
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program.close();
  }
  RecordedWarnings boxes;
  {
    // The shell lives in this block, so it is destroyed before the final count of warnings.
    QtShell shell(boxes);
    // The URL contains a space; "1:" in the notes shows it arrives as one argument.
    shell.Start(QFile::encodeName(program.fileName()).toStdString(), "https://a.example.org/ b");
    const std::vector<std::string> expected{
        "Страницу https://a.example.org/ b открыть не удалось: не найден браузер."};
    // The start runs asynchronously, so the warning is waited for rather than expected at once.
    if (warned) QTRY_COMPARE(boxes.warnings, expected);
    if (script.isEmpty()) return;
    const auto notes = [&folder] {
      QFile file(folder.filePath("notes"));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Both output descriptors pointing at /dev/null shows the program's chatter is discarded.
    QTRY_COMPARE(notes(), QByteArray("1:https://a.example.org/ b /dev/null /dev/null\n"));
    // The pause gives any late, extra warning time to arrive before the count below.
    QTest::qWait(200);
  }
  // Warned rows must get exactly one warning and the others none.
  QCOMPARE(boxes.warnings.size(), std::size_t{warned});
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
  // LocaleDecimalSeparator gives a single byte of the separator.
  QCOMPARE(LocaleDecimalSeparator(locale), separator);
}

void PlatformTest::decimalSeparatorFollowsLocaleChanges() {
  char separator = '#';
  // The watcher writes the current separator as soon as it is built, replacing the '#'.
  DecimalSeparatorWatcher watcher(separator);
  QCOMPARE(separator, '.');  // the tests run with LC_ALL=C
  // Resetting to '#' shows whether a later event writes the separator again.
  separator = '#';
  QEvent other(QEvent::LanguageChange);
  // A language change is not a locale change and must leave the value alone.
  QCoreApplication::sendEvent(qApp, &other);
  QCOMPARE(separator, '#');
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(qApp, &change);
  // The locale has not changed, so the value is '.' again; the point is that the event rewrote it.
  QCOMPARE(separator, '.');
}

// Creates the application and runs the private slots in the order they are declared, each _data
// slot supplying rows to the test of the same name.
QTEST_MAIN(PlatformTest)
#include "platform_test.moc"

/*
 * Qt Test suite for the main window TfMain, driven through the recording fakes instead of real
 * boxes, dialogs, registry and shell. Each test starts in a fresh temporary folder, with
 * XDG_CONFIG_HOME pointing at a config folder inside it, and a window whose executable path lies
 * in that folder, so settings files are read from and written to the scratch folder only. The
 * tests check layout against the MainWindowControls spec, fonts and look, tab order and Enter, the
 * Browse dialogs and output names derived from the table's name, conversion runs and their boxes,
 * reading and saving the settings file, drag and drop, the help window, and shutdown.
 */
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "conversion/files/file_layer.h"
#include "tests/ui/fakes.h"
#include "ui/qt/application.h"
#include "ui/qt/centring.h"
#include "ui/qt/uHelp.h"
#include "ui/qt/uMain.h"

using namespace tavrinok;
using namespace tavrinok::ui;
using namespace tavrinok::ui::testing;

// Registers PathBox with Qt's meta types, so it can be a data column in dialogs_data and be
// compared with QCOMPARE.
Q_DECLARE_METATYPE(PathBox)

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void layout_data();
  void layout();
  void labelsKeepTheirMsSansSerifWidths_data();
  void labelsKeepTheirMsSansSerifWidths();
  void appearance();
  void tabOrderStartsAtButton4();
  void enterPressesTheFocusedButtonOnly();
  void fillOutputNames_data();
  void fillOutputNames();
  void dialogs_data();
  void dialogs();
  void cancelledDialogsChangeNothing();
  void label4Click_data();
  void label4Click();
  void convertButtonRunsTheTable();
  void convertButtonNamesTheSkippedLines();
  void convertButtonWritesTheGpxBoxesTyped();
  void errorsLeavingAHandlerAreReported();
  void settingsFillTheWindow();
  void settingsKeepEachPathsBytesUntilItsBoxIsEdited_data();
  void settingsKeepEachPathsBytesUntilItsBoxIsEdited();
  void settingsGoToTheConfigFolderWhenTheExecutablesIsNotWritable();
  void unreadableSettingsAreReportedAndTheWindowStillOpens();
  void centredOnFirstShowOnly();
  void droppedFiles_data();
  void droppedFiles();
  void droppedNameKeepsItsBytes();
  void helpButtonShowsTheHelpWindowModeless();
  void exitButtonClosesTheWindow();
  void shutDownSavesTheSettings();
  void saveErrorIsReportedAfterTheWindowsAreGone();

 private:
  // By default the executable lies directly in the temporary folder, so the settings beside it are
  // folder/tavrinok.ini.
  void Create(const QString& executable = QStringLiteral("tavrinok"));
  QString Path(const QString& name) const { return folder_->filePath(name); }
  static void WriteFile(const QString& path, const QByteArray& bytes);
  static QByteArray ReadFile(const QString& path);
  // Looks the button up by object name; the data-driven tests pass a data tag as that name.
  QPushButton* Button(const char* name) const { return window_->findChild<QPushButton*>(name); }

  // Built in init and torn down in cleanup in an explicit order, not by member destruction.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<FakePlatform> fakes_;
  std::unique_ptr<TfMain> window_;
};

// Runs before each test, so no test sees another's files, settings or fake answers.
void MainWindowTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  // Where the settings go when the executable's folder is not writable.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
  fakes_ = std::make_unique<FakePlatform>();
  Create();
}

// The reverse of creation: the window goes first, since it was built from the fakes' platform, and
// the temporary folder, which QTemporaryDir deletes, goes last.
void MainWindowTest::cleanup() {
  window_.reset();
  fakes_.reset();
  folder_.reset();
}

// The old window is destroyed before the new one is built, so only one exists at a time when the
// new one reads the settings.
void MainWindowTest::Create(const QString& executable) {
  window_.reset();
  window_ = std::make_unique<TfMain>(fakes_->platform(), Path(executable));
}

void MainWindowTest::WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so the comparison then fails rather than the
// helper.
QByteArray MainWindowTest::ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void MainWindowTest::layout_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QPoint>("position");
  // Labels and links get an invalid size here, which layout reads as "compare with the size hint".
  QTest::addColumn<QSize>("size");  // invalid for labels, which fit their text
  for (const ControlSpec& spec : MainWindowControls()) {
    // Both label kinds size themselves to their text, so their spec width is not checked here.
    const bool label = spec.kind == ControlKind::kLabel || spec.kind == ControlKind::kLink;
    QTest::newRow(spec.name) << QString::fromLatin1(spec.parent)
                             << QPoint(spec.place.left, spec.place.top)
                             << (label ? QSize() : QSize(spec.place.width, spec.place.height));
  }
}

void MainWindowTest::layout() {
  QFETCH(QString, parent);
  QFETCH(QPoint, position);
  QFETCH(QSize, size);
  window_->show();
  // The data tag is the control's object name.
  const auto* control = window_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(control);
  QCOMPARE(control->parentWidget()->objectName(), parent);
  QCOMPARE(control->pos(), position);
  QCOMPARE(control->size(), size.isValid() ? size : control->sizeHint());
}

void MainWindowTest::labelsKeepTheirMsSansSerifWidths_data() {
  QTest::addColumn<int>("msSansSerifWidth");
  // Label4 shows this program's own web address; its width is its own.
  for (const ControlSpec& spec : MainWindowControls())
    if (spec.kind == ControlKind::kLabel) QTest::newRow(spec.name) << spec.place.width;
}

// The stand-in font must measure like MS Sans Serif, or the labels run into
// each other and past the panel.
void MainWindowTest::labelsKeepTheirMsSansSerifWidths() {
  QFETCH(int, msSansSerifWidth);
  const auto* label = window_->findChild<QLabel*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(label);
  // Allows 10%: for a spec width of 100, anything from 90 to 110 pixels passes, since |w - 100| *
  // 10 must be at most 100.
  QVERIFY2(std::abs(label->width() - msSansSerifWidth) * 10 <= msSansSerifWidth,
           qPrintable(QStringLiteral("%1 px wide, %2 in MS Sans Serif (font %3)")
                          .arg(label->width())
                          .arg(msSansSerifWidth)
                          .arg(QFontInfo(label->font()).family())));
}

void MainWindowTest::appearance() {
  QCOMPARE(window_->windowTitle(), QString::fromUtf8(kMainWindow.caption));
  QCOMPARE(window_->size(), QSize(kMainWindow.width, kMainWindow.height));
  // Equal minimum and maximum sizes fix the window's size.
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QVERIFY(
      !(window_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(window_->font().family(), QString::fromLatin1(kMainWindow.fontName));
  // The spec keeps the font height negated, so a fontHeight of -11 means a pixel size of 11.
  QCOMPARE(window_->font().pixelSize(), -kMainWindow.fontHeight);

  for (const ControlSpec& spec : MainWindowControls()) {
    const auto* control = window_->findChild<QWidget*>(QString::fromLatin1(spec.name));
    QVERIFY2(control, spec.name);
    QCOMPARE(control->font().bold(), spec.bold);
    if (const auto* label = qobject_cast<const QLabel*>(control))
      QCOMPARE(label->text(), QString::fromUtf8(spec.caption));
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
      QCOMPARE(button->text(), QString::fromUtf8(spec.caption));
      QCOMPARE(button->isDefault(), spec.defaultButton);
    }
    // With no settings file in the fresh folder, every edit box starts empty.
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) QVERIFY(edit->text().isEmpty());
  }
  // The build's version, from project() in CMakeLists.txt.
  QCOMPARE(window_->Label3->text(), QStringLiteral("Tavrinok 1.1"));
  // Label4 is drawn as a link: underlined, blue, with a pointing-hand cursor.
  QVERIFY(window_->Label4->font().underline());
  QCOMPARE(window_->Label4->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QCOMPARE(window_->Label4->cursor().shape(), Qt::PointingHandCursor);
}

void MainWindowTest::tabOrderStartsAtButton4() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Focus starts on Button4, the first tab stop of Panel1.
  QCOMPARE(QApplication::focusWidget(), window_->Button4);
  // Round the tab stops and back to the first.
  QStringList expected;
  for (const ControlSpec* stop : TabStops("Panel1")) expected << QString::fromLatin1(stop->name);
  // The first stop is moved to the end: for stops A, B, C, starting on A, three Tab presses visit
  // B, C and then A again.
  expected << expected.takeFirst();
  QStringList visited;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, expected);
}

void MainWindowTest::enterPressesTheFocusedButtonOnly() {
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // Return presses the focused Button4, which opens the source dialog; no replies are queued, so
  // the dialog counts as cancelled.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(fakes_->dialogs.seen.size(), std::size_t{1});
  QCOMPARE(fakes_->dialogs.seen[0].box, PathBox::kSource);

  // Return, Enter and Escape in an edit box neither trigger a default button nor close the window.
  for (QLineEdit* edit : {window_->Edit1, window_->Edit2, window_->Edit3}) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    QTest::keyClick(edit, Qt::Key_Escape);
  }
  QCOMPARE(fakes_->dialogs.seen.size(), std::size_t{1});
  QVERIFY(fakes_->messages.calls.empty());
  QVERIFY(window_->isVisible());
}

void MainWindowTest::fillOutputNames_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("waypoints");
  QTest::addColumn<QString>("tracks");
  // The output names replace everything after the last dot of the whole path with .wpt and .plt,
  // or append them when there is no dot.
  QTest::newRow("extension") << "/data/points.txt"
                             << "/data/points.wpt"
                             << "/data/points.plt";
  QTest::newRow("last dot only") << "/data/archive.txt.bak"
                                 << "/data/archive.txt.wpt"
                                 << "/data/archive.txt.plt";
  // The last dot here is in the folder name, so the cut happens there: "/My.Data/points" gives
  // "/My.wpt".
  QTest::newRow("dot in a folder") << "/My.Data/points"
                                   << "/My.wpt"
                                   << "/My.plt";
  QTest::newRow("no dot") << "/data/points"
                          << "/data/points.wpt"
                          << "/data/points.plt";
  // A trailing dot is replaced like any extension: "points." gives "points.wpt".
  QTest::newRow("trailing dot") << "/data/points."
                                << "/data/points.wpt"
                                << "/data/points.plt";
  QTest::newRow("cyrillic") << "/данные/точки.txt"
                            << "/данные/точки.wpt"
                            << "/данные/точки.plt";
}

void MainWindowTest::fillOutputNames() {
  QFETCH(QString, chosen);
  QFETCH(QString, waypoints);
  QFETCH(QString, tracks);
  // Button4's dialog returns the chosen name; the next two dialogs are cancelled, but they still
  // record the name they started from.
  fakes_->dialogs.replies = {chosen, std::nullopt, std::nullopt};
  QTest::mouseClick(window_->Button4, Qt::LeftButton);
  QCOMPARE(window_->Edit1->text(), chosen);
  QCOMPARE(window_->Edit2->text(), waypoints);
  QCOMPARE(window_->Edit3->text(), tracks);

  // The save dialogs now start from the derived names.
  QTest::mouseClick(window_->Button5, Qt::LeftButton);
  QTest::mouseClick(window_->Button6, Qt::LeftButton);
  // seen[0] is Button4's source dialog, so the save dialogs come at 1 and 2.
  QCOMPARE(fakes_->dialogs.seen[1].fileName, waypoints);
  QCOMPARE(fakes_->dialogs.seen[2].fileName, tracks);
}

void MainWindowTest::dialogs_data() {
  QTest::addColumn<QString>("edit");
  QTest::addColumn<PathBox>("dialog");
  QTest::newRow("Button4") << "Edit1" << PathBox::kSource;
  QTest::newRow("Button5") << "Edit2" << PathBox::kWaypoints;
  QTest::newRow("Button6") << "Edit3" << PathBox::kTracks;
}

void MainWindowTest::dialogs() {
  QFETCH(QString, edit);
  QFETCH(PathBox, dialog);
  QPushButton* button = Button(QTest::currentDataTag());
  auto* box = window_->findChild<QLineEdit*>(edit);
  // The first click chooses a name; the nullopt reply cancels the second click, whose starting
  // name is what is checked.
  fakes_->dialogs.replies = {QStringLiteral("/x/chosen"), std::nullopt};
  QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(fakes_->dialogs.seen[0].box, dialog);
  QCOMPARE(box->text(), QStringLiteral("/x/chosen"));

  // Typing changes the box only; the dialog starts from its last choice.
  box->setText(QStringLiteral("/typed"));
  QTest::mouseClick(button, Qt::LeftButton);
  // The dialog starts from the last name it returned, not from the typed text.
  QCOMPARE(fakes_->dialogs.seen[1].fileName, QStringLiteral("/x/chosen"));
}

void MainWindowTest::cancelledDialogsChangeNothing() {
  window_->Edit1->setText(QStringLiteral("a"));
  window_->Edit2->setText(QStringLiteral("b"));
  window_->Edit3->setText(QStringLiteral("c"));
  // No replies are queued, so all three dialogs are cancelled.
  for (QPushButton* button : {window_->Button4, window_->Button5, window_->Button6})
    QTest::mouseClick(button, Qt::LeftButton);
  QCOMPARE(fakes_->dialogs.seen.size(), std::size_t{3});
  QCOMPARE(window_->Edit1->text() + window_->Edit2->text() + window_->Edit3->text(),
           QStringLiteral("abc"));
  // The remembered save-dialog names stay empty, since no dialog returned a name.
  QVERIFY(window_->logic.SaveDialog1.empty() && window_->logic.SaveDialog2.empty());
  QVERIFY(fakes_->messages.calls.empty());
}

void MainWindowTest::label4Click_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("program");
  // The program is the text between the first pair of double quotes; whatever follows, such as
  // "--", is ignored.
  QTest::newRow("opener") << R"("/usr/bin/xdg-open" "%1")"
                          << "/usr/bin/xdg-open";
  QTest::newRow("browser with arguments") << R"("C:\Program Files\Браузер\browser.exe" -- "%1")"
                                          << R"(C:\Program Files\Браузер\browser.exe)";
  // No program: the shell is asked to open the address itself.
  QTest::newRow("no quotes") << "/usr/bin/browser %1"
                             << "";
  // A single quote makes no pair, so no program is taken from it.
  QTest::newRow("one quote") << R"(/usr/bin/"browser %1)"
                             << "";
  QTest::newRow("empty") << ""
                         << "";
}

void MainWindowTest::label4Click() {
  QFETCH(QString, value);
  QFETCH(QString, program);
  fakes_->registry.value = value.toStdString();
  window_->show();
  QTest::mouseClick(window_->Label4, Qt::LeftButton);
  QCOMPARE(fakes_->shell.launches.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(fakes_->shell.launches[0].program), program);
  // Whatever the registry says, the parameters are always kWebPageAddress.
  QCOMPARE(fakes_->shell.launches[0].parameters, std::string(kWebPageAddress));
  QVERIFY(fakes_->messages.calls.empty());
}

void MainWindowTest::convertButtonRunsTheTable() {
  // A Cyrillic folder and file name, so the paths cross from QString to bytes through encodeName.
  QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("данные")));
  const QString source = Path(QStringLiteral("данные/точки.txt"));
  const QString waypoints = Path(QStringLiteral("данные/точки.wpt"));
  const QString tracks = Path(QStringLiteral("данные/точки.plt"));
  // Degrees and minutes become decimal degrees: 53 + 12.123 / 60 = 53.20205, and 50 + 25.123 / 60
  // = 50.4187166..., written as 53.202050 and 50.418717 in both outputs.
  WriteFile(source, "WPT1\t53\t12.123\t50\t25.123\t100\tLake\tPT\r\n");
  // An existing waypoints file makes the run ask before overwriting it; the queued kYes lets it go
  // on.
  WriteFile(waypoints, "old");
  window_->Edit1->setText(source);
  window_->Edit2->setText(waypoints);
  window_->Edit3->setText(tracks);
  fakes_->messages.answers = {Answer::kYes};

  QTest::mouseClick(window_->Button1, Qt::LeftButton);

  const auto& calls = fakes_->messages.calls;
  QCOMPARE(calls.size(), std::size_t{2});
  QCOMPARE(calls[0].kind, std::string("confirmation"));
  // The question names the file by its encoded bytes, as the conversion core gets it.
  QCOMPARE(calls[0].text, AlreadyExistsText(QFile::encodeName(waypoints).toStdString()));
  QCOMPARE(calls[1].kind, std::string("information"));
  QCOMPARE(calls[1].text, std::string(kReadyText));
  // Neither box was shown with the busy pointer up, and no override cursor is left after the run.
  QVERIFY(!calls[0].busyPointer && !calls[1].busyPointer);
  QVERIFY(!QApplication::overrideCursor());
  QVERIFY(ReadFile(waypoints).contains("\r\n1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake"));
  QVERIFY(ReadFile(tracks).endsWith("\r\n1\r\n53.202050,50.418717,0,328,,,\r\n"));
}

void MainWindowTest::convertButtonNamesTheSkippedLines() {
  const QString source = Path(QStringLiteral("t.txt"));
  WriteFile(source, "Name\tLat\tMin\tLon\tMin\r\nBAD\t53\t61\t50\t1\r\nT\t53\t1\t50\t1\r\n");
  window_->Edit1->setText(source);
  // Edit2 is left empty, and no line is marked P; the report says the waypoints file was not made.
  window_->Edit3->setText(Path(QStringLiteral("t.plt")));

  QTest::mouseClick(window_->Button1, Qt::LeftButton);

  const auto& calls = fakes_->messages.calls;
  QCOMPARE(calls.size(), std::size_t{1});
  QCOMPARE(calls[0].kind, std::string("information"));
  QCOMPARE(calls[0].text, std::string(kReadyText) +
                              "\nФайл путевых точек не создан: ни одна строка не помечена P.\n\n"
                              "Пропущены строки: 2 — числа в них не читаются.");
}

// Typing a .gpx name into both boxes is all it takes: one GPX file with the
// waypoint and the track, named after the table.
void MainWindowTest::convertButtonWritesTheGpxBoxesTyped() {
  const QString source = Path(QStringLiteral("точки.txt"));
  const QString gpx = Path(QStringLiteral("маршрут.gpx"));
  WriteFile(source, "WPT1\t53\t12.123\t50\t25.123\t100\tLake, north\tPT\r\n");
  window_->Edit1->setText(source);
  // The same .gpx name in both boxes gives one GPX file holding both the waypoints and the track.
  window_->Edit2->setText(gpx);
  window_->Edit3->setText(gpx);

  QTest::mouseClick(window_->Button1, Qt::LeftButton);

  QCOMPARE(fakes_->messages.calls.size(), std::size_t{1});
  QCOMPARE(fakes_->messages.calls[0].text, std::string(kReadyText));
  const QString written = QString::fromUtf8(ReadFile(gpx));
  QVERIFY(
      written.contains(QStringLiteral("<wpt lat=\"53.202050\" lon=\"50.418717\"><ele>100</ele>"
                                      "<name>WPT1</name><desc>Lake, north</desc></wpt>")));
  // The track is named after the table's file name without its extension.
  QVERIFY(written.contains(QStringLiteral("<trk>\n    <name>точки</name>")));
  QVERIFY(written.endsWith(QStringLiteral("</trkseg>\n  </trk>\n</gpx>\n")));
}

void MainWindowTest::errorsLeavingAHandlerAreReported() {
  // Opens fine, but reading from address 0 fails.
  window_->Edit1->setText(QStringLiteral("/proc/self/mem"));
  QTest::mouseClick(window_->Button1, Qt::LeftButton);
  // The failure leaves the click handler and is reported once, as an error box with the error's
  // text, with the busy pointer already gone.
  QCOMPARE(fakes_->messages.calls.size(), std::size_t{1});
  QCOMPARE(fakes_->messages.calls[0].kind, std::string("error"));
  QCOMPARE(fakes_->messages.calls[0].text, std::string("I/O error 1117."));
  QVERIFY(!fakes_->messages.calls[0].busyPointer);

  // The program goes on.
  QTest::mouseClick(window_->Button5, Qt::LeftButton);
  // The window still answers: Button5 opens its dialog as usual.
  QCOMPARE(fakes_->dialogs.seen.size(), std::size_t{1});
}

void MainWindowTest::settingsFillTheWindow() {
  // The file starts with a title line and a blank line, then NAME = value lines ending in CR LF;
  // the space inside "/o p.wpt" stays part of the value.
  WriteFile(Path("tavrinok.ini"),
            "Tavrinok initialisation file\r\n\r\nIN = /данные/t.txt\r\nOUTPOINTS = /o p.wpt\r\n"
            "OUTTRACKS = /o.plt\r\nLEFT = 3\r\nTOP = 4\r\n");
  Create();
  // The settings file is found beside the executable, and its name is kept as encoded bytes.
  QCOMPARE(window_->logic.IniFileName, QFile::encodeName(Path("tavrinok.ini")).toStdString());
  QCOMPARE(window_->Edit1->text(), QStringLiteral("/данные/t.txt"));
  QCOMPARE(window_->Edit2->text(), QStringLiteral("/o p.wpt"));
  QCOMPARE(window_->Edit3->text(), QStringLiteral("/o.plt"));
  // Each Browse dialog starts from the path the settings give for its box.
  QCOMPARE(window_->logic.OpenDialog1, std::string("/данные/t.txt"));
  QCOMPARE(window_->logic.SaveDialog1, std::string("/o p.wpt"));
  QCOMPARE(window_->logic.SaveDialog2, std::string("/o.plt"));
  // LEFT and TOP place the window before it is shown.
  QCOMPARE(window_->pos(), QPoint(3, 4));
  QVERIFY(fakes_->messages.calls.empty());
}

void MainWindowTest::settingsKeepEachPathsBytesUntilItsBoxIsEdited_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::newRow("Windows-1251") << QByteArray("/home/user/\xCF\xF3\xF2\xFC.txt");
  QTest::newRow("broken UTF-8") << QByteArray("/data/\xD0.txt\xFF");
  // The path is a slash and 39999 "a" characters, 40000 bytes in all, and must survive without
  // being cut.
  QTest::newRow("40000 bytes") << "/" + QByteArray(39999, 'a');
  // Shown, and given to the dialogs, up to the zero byte.
  QTest::newRow("zero byte") << QByteArray("/data/wp\0t.wpt", 14);
}

void MainWindowTest::settingsKeepEachPathsBytesUntilItsBoxIsEdited() {
  QFETCH(QByteArray, path);
  // A table whose name is not UTF-8, as an old settings file names it.
  const QByteArray source = QFile::encodeName(folder_->path()) + "/\xD2\xEE\xF7\xEA\xE8.txt";
  // Created through fopen with the raw bytes, so the name stays exactly these bytes.
  std::FILE* table = std::fopen(source.constData(), "wb");
  QVERIFY(table);
  // QTemporaryDir could not name it to remove it.
  const auto removeTable = qScopeGuard([&source] { std::remove(source.constData()); });
  std::fputs("WPT1\t53\t12.123\t50\t25.123\t100\tLake\tT\r\n", table);
  std::fclose(table);
  WriteFile(Path("tavrinok.ini"),
            "IN = " + source + "\r\nOUTPOINTS = " + path + "\r\nOUTTRACKS = " + path + "\r\n");
  Create();
  // QByteArray from constData stops at the first zero byte, so the box shows only the text before
  // it, decoded for display.
  const QString shown = QFile::decodeName(QByteArray(path.constData()));
  QCOMPARE(window_->Edit2->text(), shown);
  QTest::mouseClick(window_->Button5, Qt::LeftButton);
  QCOMPARE(fakes_->dialogs.seen.at(0).fileName, shown);

  // The run opens the file the settings name.
  window_->Edit3->setText(Path("tracks.plt"));
  // The run reads the table by its exact bytes. It reports only that no waypoints file was made,
  // since no line is marked P, so the odd OUTPOINTS path is never opened.
  QTest::mouseClick(window_->Button1, Qt::LeftButton);
  QCOMPARE(fakes_->messages.calls.size(), std::size_t{1});
  QCOMPARE(
      fakes_->messages.calls[0].text,
      std::string(kReadyText) + "\nФайл путевых точек не создан: ни одна строка не помечена P.");

  window_->Edit3->clear();
  // Typing edits Edit3, so OUTTRACKS is saved from the box, while IN and OUTPOINTS are written
  // back byte for byte, even past a zero byte.
  QTest::keyClicks(window_->Edit3, QStringLiteral("/typed.plt"));
  auto help = std::make_unique<TfHelp>(fakes_->frames);
  // ShutDown saves the settings and destroys both windows, leaving both pointers null.
  ShutDown(help, window_, fakes_->messages);
  QCOMPARE(ReadFile(Path("tavrinok.ini")), "Tavrinok initialisation file\r\n\r\nIN = " + source +
                                               "\r\nOUTPOINTS = " + path +
                                               "\r\nOUTTRACKS = /typed.plt\r\n");
}

void MainWindowTest::settingsGoToTheConfigFolderWhenTheExecutablesIsNotWritable() {
  // A folder that does not exist stands for one the user cannot write to.
  Create(QStringLiteral("missing/tavrinok"));
  // The executable's folder does not exist, so the settings go to the config home that init set.
  QCOMPARE(window_->logic.IniFileName,
           QFile::encodeName(Path("config/tavrinok/tavrinok.ini")).toStdString());
  window_->Edit1->setText(QStringLiteral("/t.txt"));
  auto help = std::make_unique<TfHelp>(fakes_->frames);
  ShutDown(help, window_, fakes_->messages);
  QVERIFY(fakes_->messages.calls.empty());
  // ShutDown created config/tavrinok to save there, with no box about it.
  QVERIFY(ReadFile(Path("config/tavrinok/tavrinok.ini")).contains("\r\nIN = /t.txt\r\n"));

  // Read back from there at the next start.
  Create(QStringLiteral("missing/tavrinok"));
  // A window built with the same executable reads the same file back.
  QCOMPARE(window_->Edit1->text(), QStringLiteral("/t.txt"));
}

void MainWindowTest::unreadableSettingsAreReportedAndTheWindowStillOpens() {
  WriteFile(Path("tavrinok.ini"), "IN = x\r\n");
  // An OutputFile is kept open on the settings file while the window is being built.
  OutputFile writer(QFile::encodeName(Path("tavrinok.ini")).toStdString());
  Create();
  QCOMPARE(fakes_->messages.calls.size(), std::size_t{1});
  // The box gives the error's text, then names the settings file.
  QCOMPARE(fakes_->messages.calls[0].text,
           "I/O error 32.\nФайл настроек " + window_->logic.IniFileName +
               " не прочитан: файл занят, закройте его в другой программе.");
  // The box came up while the window was being built, before it was shown, and the window still
  // opens with empty boxes.
  QVERIFY(!window_->isVisible());
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(window_->Edit1->text().isEmpty());
}

void MainWindowTest::centredOnFirstShowOnly() {
  // LEFT and TOP are set, yet the first show centres the window anyway.
  WriteFile(Path("tavrinok.ini"), "LEFT = 5\r\nTOP = 7\r\n");
  Create();
  QCOMPARE(DesktopSize(), QSize(1824, 768));  // both screens of offscreen.json
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  const QRect frame = window_->frameGeometry();
  // The frame is larger than the client area, so the centring uses the outer frame, as the help
  // window does.
  QVERIFY(frame.size() != window_->size());
  QCOMPARE(frame.topLeft(), QPoint((1824 - frame.width()) / 2, (768 - frame.height()) / 2));

  window_->move(40, 50);
  window_->hide();
  window_->show();
  // Later shows keep wherever the window was moved to.
  QCOMPARE(window_->pos(), QPoint(40, 50));
}

void MainWindowTest::droppedFiles_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QList<QUrl>>("urls");
  QTest::addColumn<QStringList>("boxes");  // Edit1, Edit2, Edit3 afterwards
  const QUrl table = QUrl::fromLocalFile(QStringLiteral("/данные/точки.txt"));
  const QUrl other = QUrl::fromLocalFile(QStringLiteral("/b.txt"));
  const QStringList derived{"/данные/точки.txt", "/данные/точки.wpt", "/данные/точки.plt"};
  // A drop on anything but Edit2 or Edit3 sets the source box and derives both output names from
  // it.
  QTest::newRow("on the panel") << "Panel1" << QList{table} << derived;
  QTest::newRow("on a label") << "Label3" << QList{table} << derived;
  QTest::newRow("on Edit1") << "Edit1" << QList{table} << derived;
  QTest::newRow("on Button5") << "Button5" << QList{table} << derived;
  // A drop on Edit2 or Edit3 puts the file's path into that box only.
  QTest::newRow("on Edit2") << "Edit2" << QList{table}
                            << QStringList{"a", "/данные/точки.txt", "c"};
  QTest::newRow("on Edit3") << "Edit3" << QList{table}
                            << QStringList{"a", "b", "/данные/точки.txt"};
  // The first local file wins: the web address is passed over and /b.txt is taken, not the table
  // after it.
  QTest::newRow("several, the first local one")
      << "Edit3" << QList{QUrl("https://example.org/x.txt"), other, table}
      << QStringList{"a", "b", "/b.txt"};
  // With no local file the drop is refused, and every box keeps its text.
  QTest::newRow("no local file") << "Edit2" << QList{QUrl("https://example.org/x.txt")}
                                 << QStringList{"a", "b", "c"};
}

void MainWindowTest::droppedFiles() {
  QFETCH(QString, target);
  QFETCH(QList<QUrl>, urls);
  QFETCH(QStringList, boxes);
  window_->Edit1->setText(QStringLiteral("a"));
  window_->Edit2->setText(QStringLiteral("b"));
  window_->Edit3->setText(QStringLiteral("c"));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  const auto* widget = window_->findChild<QWidget*>(target);
  QVERIFY(widget);
  // The events go to the window itself, at the target's centre in window coordinates; the window
  // decides which box, if any, lies under that point.
  const QPoint point = widget->mapTo(window_.get(), widget->rect().center());

  QMimeData data;
  data.setUrls(urls);
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  // A case expects a local file exactly when its boxes change, and only then is the drag accepted.
  const bool local = boxes != QStringList{"a", "b", "c"};
  QCOMPARE(enter.isAccepted(), local);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);

  QCOMPARE((QStringList{window_->Edit1->text(), window_->Edit2->text(), window_->Edit3->text()}),
           boxes);
  // A box's own drop inserts no text: the boxes leave drops to the window.
  for (QLineEdit* edit : {window_->Edit1, window_->Edit2, window_->Edit3})
    QVERIFY(!edit->acceptDrops());
  QVERIFY(fakes_->messages.calls.empty());
}

void MainWindowTest::droppedNameKeepsItsBytes() {
  // A file manager names a file that is not UTF-8 ("точки" in Windows-1251)
  // by its bytes, percent-encoded.
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QMimeData data;
  data.setUrls({QUrl::fromEncoded("file:///d/%D2%EE%F7%EA%E8%201.txt")});
  const QPoint point = window_->Panel1->geometry().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &drop);

  auto help = std::make_unique<TfHelp>(fakes_->frames);
  ShutDown(help, window_, fakes_->messages);
  // The settings hold the dropped name's raw bytes, both in IN and in the two names derived from
  // it.
  QCOMPARE(
      ReadFile(Path("tavrinok.ini")),
      "Tavrinok initialisation file\r\n\r\nIN = /d/\xD2\xEE\xF7\xEA\xE8 1.txt\r\n"
      "OUTPOINTS = /d/\xD2\xEE\xF7\xEA\xE8 1.wpt\r\nOUTTRACKS = /d/\xD2\xEE\xF7\xEA\xE8 1.plt\r\n");
}

void MainWindowTest::helpButtonShowsTheHelpWindowModeless() {
  TfHelp help(fakes_->frames);
  // fHelp is the window the Help button shows; it is cleared right after the click, before the
  // local window goes out of scope.
  fHelp = &help;
  window_->show();
  QTest::mouseClick(window_->Button2, Qt::LeftButton);
  fHelp = nullptr;
  QVERIFY(help.isVisible());
  QVERIFY(!QApplication::activeModalWidget());
  QVERIFY(!help.isModal());
  // The help window is modeless, so the main window still responds: Button5 opens its dialog.
  QTest::mouseClick(window_->Button5, Qt::LeftButton);
  QCOMPARE(fakes_->dialogs.seen.size(), std::size_t{1});
}

void MainWindowTest::exitButtonClosesTheWindow() {
  window_->show();
  QTest::mouseClick(window_->Button3, Qt::LeftButton);
  // Button3 hides the main window.
  QVERIFY(!window_->isVisible());
}

void MainWindowTest::shutDownSavesTheSettings() {
  auto help = std::make_unique<TfHelp>(fakes_->frames);
  help->show();
  window_->show();
  window_->Edit1->setText(QStringLiteral("/данные/t.txt"));
  window_->Edit3->setText(QStringLiteral("/t.plt"));
  ShutDown(help, window_, fakes_->messages);
  // ShutDown destroys both windows, including the help window that was shown.
  QVERIFY(!help && !window_);
  // An empty Edit2 is saved as "OUTPOINTS = " with nothing after it, and the file then ends with
  // OUTTRACKS.
  QCOMPARE(ReadFile(Path("tavrinok.ini")),
           QByteArray("Tavrinok initialisation file\r\n\r\nIN = /данные/t.txt\r\nOUTPOINTS = \r\n"
                      "OUTTRACKS = /t.plt\r\n"));
  QVERIFY(fakes_->messages.calls.empty());
}

void MainWindowTest::saveErrorIsReportedAfterTheWindowsAreGone() {
  // A plain file named config is where the config folder has to go, so config/tavrinok cannot be
  // created.
  WriteFile(Path("config"), "a file where the folder should be");
  Create(QStringLiteral("missing/tavrinok"));
  auto help = std::make_unique<TfHelp>(fakes_->frames);
  QPointer<QWidget> helpAlive = help.get();
  QPointer<QWidget> mainAlive = window_.get();
  bool windowsGone = false;
  // Runs as ErrorReport starts, before the box is recorded, and notes whether both windows were
  // already destroyed by then.
  fakes_->messages.onErrorReport = [&] { windowsGone = !helpAlive && !mainAlive; };
  ShutDown(help, window_, fakes_->messages);
  QVERIFY(windowsGone);
  QCOMPARE(fakes_->messages.calls.size(), std::size_t{1});
  const std::string folder = QFile::encodeName(Path("config/tavrinok")).toStdString();
  // The text names both the settings file and the folder that could not be made.
  QCOMPARE(fakes_->messages.calls[0].text, "Invalid filename.\nФайл настроек " + folder +
                                               "/tavrinok.ini не записан: папка " + folder +
                                               " не создаётся (неверное имя или нет такой папки).");
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

/*
 * Data-driven Qt tests check four rules from the ui/qt headers: the window title taken from an
 * executable path, the text shown for an error message, where a window is centred on a desktop,
 * and whether a display is available. QtTest runs each _data slot first to build a table of named
 * columns and rows. It then runs the matching test slot once per row, and QFETCH reads that row's
 * values by column name. QTEST_MAIN supplies main, which runs every private slot.
 */
#include <QtTest>

#include "ui/qt/application.h"
#include "ui/qt/centring.h"
#include "ui/qt/error_report.h"

using namespace tavrinok::ui;

class RulesTest : public QObject {
  Q_OBJECT

 private slots:
  void applicationTitle_data();
  void applicationTitle();
  void errorReportText_data();
  void errorReportText();
  void centredPosition_data();
  void centredPosition();
  void displayAvailable_data();
  void displayAvailable();
};

// The title is the last path part up to its first dot, with the first letter in capitals and the
// rest in lower case, Cyrillic included; "/opt.d/Tav.Rin.Ok" gives "Tav", so a dot in a folder
// name does not count.
void RulesTest::applicationTitle_data() {
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QString>("title");
  QTest::newRow("plain") << "/usr/bin/tavrinok"
                         << "tavrinok";
  QTest::newRow("first letter kept") << "/opt/TAVRINOK.EXE"
                                     << "Tavrinok";
  QTest::newRow("first dot cuts") << "/opt.d/Tav.Rin.Ok"
                                  << "Tav";
  QTest::newRow("cyrillic") << "/opt/ПРОГРАММА"
                            << "Программа";
}

void RulesTest::applicationTitle() {
  QFETCH(QString, executable);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(executable), title);
}

// A period is added after a letter, a digit, a slash or a non-ASCII final byte, but not after '.',
// '-' or '!'; an empty message stays empty.
void RulesTest::errorReportText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QByteArray>("shown");
  QTest::newRow("letter") << QByteArray("File not found") << QByteArray("File not found.");
  QTest::newRow("digit") << QByteArray("I/O error 32") << QByteArray("I/O error 32.");
  QTest::newRow("slash") << QByteArray("a/") << QByteArray("a/.");
  QTest::newRow("period") << QByteArray("Done.") << QByteArray("Done.");
  QTest::newRow("hyphen") << QByteArray("end-") << QByteArray("end-");
  QTest::newRow("exclamation") << QByteArray("Stop!") << QByteArray("Stop!");
  QTest::newRow("non-ASCII byte") << QByteArray("Ошибка") << QByteArray("Ошибка.");
  QTest::newRow("empty") << QByteArray() << QByteArray();
}

void RulesTest::errorReportText() {
  QFETCH(QByteArray, message);
  QFETCH(QByteArray, shown);
  QCOMPARE(QByteArray::fromStdString(ErrorReportText(message.toStdString())), shown);
}

// Each coordinate is half the size difference, rounded down: (1025-524)/2 = 250.5 gives 250; an
// outer size larger than the desktop gives 0 rather than a negative position.
void RulesTest::centredPosition_data() {
  QTest::addColumn<QSize>("desktop");
  QTest::addColumn<QSize>("outer");
  QTest::addColumn<QPoint>("position");
  QTest::newRow("even") << QSize(1024, 768) << QSize(524, 268) << QPoint(250, 250);
  QTest::newRow("odd rounds down") << QSize(1025, 769) << QSize(524, 268) << QPoint(250, 250);
  QTest::newRow("too large") << QSize(400, 300) << QSize(525, 301) << QPoint(0, 0);
}

void RulesTest::centredPosition() {
  QFETCH(QSize, desktop);
  QFETCH(QSize, outer);
  QFETCH(QPoint, position);
  QCOMPARE(CentredPosition(desktop, outer), position);
}

// A display or wayland value is enough on its own; with neither, the platform "offscreen" still
// counts as available, while "xcb" does not.
void RulesTest::displayAvailable_data() {
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QByteArray>("wayland");
  QTest::addColumn<QByteArray>("platform");
  QTest::addColumn<bool>("available");
  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << false;
  QTest::newRow("X11") << QByteArray(":0") << QByteArray() << QByteArray() << true;
  QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << true;
  QTest::newRow("xcb asked") << QByteArray() << QByteArray() << QByteArray("xcb") << false;
  QTest::newRow("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen") << true;
}

void RulesTest::displayAvailable() {
  QFETCH(QByteArray, display);
  QFETCH(QByteArray, wayland);
  QFETCH(QByteArray, platform);
  QFETCH(bool, available);
  QCOMPARE(DisplayAvailable(display.toStdString(), wayland.toStdString(), platform.toStdString()),
           available);
}

QTEST_MAIN(RulesTest)
#include "rules_test.moc"

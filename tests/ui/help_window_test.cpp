/*
 * Qt Test suite for the help window TfHelp; each test builds its own window from one shared
 * QtWindowFrames. The tests pin the help text line by line and check that the text box takes focus
 * and can be selected but not changed. They also check that the first ShowWindow centres the whole
 * outer frame on the desktop, and that at the window's own size no line wraps. Finally they check
 * that a smaller window scrolls only vertically, and that closing merely hides the window, so a
 * later ShowWindow finds it where it was left.
 */
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include "ui/qt/qt_window_frames.h"
#include "ui/qt/uHelp.h"

using namespace tavrinok::ui;

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void textHasItsTwentyFourLines();
  void textCannotBeChangedButCanBeSelected();
  void firstShowCentresTheOuterFrame();
  void noLineWrapsAtTheWindowsOwnSize();
  void closingHidesAndTheWindowKeepsItsPlace();
  void aWindowTooSmallForTheTextScrolls();

 private:
  // Shared by every test, each of which hands it to the window it builds.
  QtWindowFrames frames_;
};

void HelpWindowTest::textHasItsTwentyFourLines() {
  TfHelp help(frames_);
  QCOMPARE(help.windowTitle(), QStringLiteral("Помощь Tavrinok"));
  // 24 parts from splitting on newlines means 23 newlines and none at the end, since a trailing
  // one would add an empty 25th part.
  const QStringList lines = help.Memo1->toPlainText().split(u'\n');
  QCOMPARE(lines.size(), 24);
  QCOMPARE(lines[0], QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ TAVRINOK 1.0"));
  QCOMPARE(lines[3], QStringLiteral("текстового файла, разделенного "));
  QCOMPARE(lines[19],
           QStringLiteral("После этого в Tavrinok устанавливаем \"Исходный файл\" - только что "
                          "сохраненный"));
  QCOMPARE(lines[23], QStringLiteral("И нажимаем кнопку \"Делать\""));
  for (int i = 0; i < lines.size(); ++i) {
    const bool trailingSpace = i == 2 || i == 3;
    QCOMPARE(lines[i].endsWith(u' '), trailingSpace);
    QCOMPARE(lines[i].isEmpty(), QList<int>({1, 5, 7, 16, 18, 20, 22}).contains(i));
  }
}

void HelpWindowTest::textCannotBeChangedButCanBeSelected() {
  TfHelp help(frames_);
  help.ShowWindow();
  QVERIFY(QTest::qWaitForWindowActive(&help));
  QCOMPARE(QApplication::focusWidget(), help.Memo1);
  const QString before = help.Memo1->toPlainText();
  // Typing, Backspace and Delete must all leave the text as it was.
  QTest::keyClicks(help.Memo1, QStringLiteral("typed"));
  QTest::keyClick(help.Memo1, Qt::Key_Backspace);
  QTest::keyClick(help.Memo1, Qt::Key_Delete);
  QCOMPARE(help.Memo1->toPlainText(), before);
  QTest::keyClick(help.Memo1, Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A selects all of it; selectedText gives each newline back as one paragraph separator
  // character, so the lengths match.
  QCOMPARE(help.Memo1->textCursor().selectedText().size(), before.size());
  QCOMPARE(help.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(help.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(help.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

void HelpWindowTest::firstShowCentresTheOuterFrame() {
  TfHelp help(frames_);
  help.ShowWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  const QRect frame = help.frameGeometry();
  // The frame is the outer geometry including the decorations. Its top-left is therefore (662,
  // 171): (1824 - 499) / 2 = 662 and (768 - 425) / 2 = 171 with integer division.
  QCOMPARE(frame.size(), QSize(499, 425));
  // The desktop bounds both screens of offscreen.json: 1824 by 768.
  QCOMPARE(frame.topLeft(), QPoint((1824 - 499) / 2, (768 - 425) / 2));
  // The text box fills the whole client area, with no margin.
  QCOMPARE(help.Memo1->geometry(), help.rect());
}

// The lines are broken where the text means them to be; with a font wider
// than MS Sans Serif, line 3 would leave its last word alone on a line.
void HelpWindowTest::noLineWrapsAtTheWindowsOwnSize() {
  TfHelp help(frames_);
  help.ShowWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  QCOMPARE(help.frameGeometry().size(), QSize(499, 425));
  QCOMPARE(QFontInfo(help.Memo1->font()).family(), QStringLiteral("Liberation Sans"));
  // Each block is one line of the text, and it must be laid out as a single visual line; on
  // failure, the message names that line.
  for (QTextBlock line = help.Memo1->document()->begin(); line.isValid(); line = line.next())
    QVERIFY2(line.lineCount() == 1, qPrintable(line.text()));
}

void HelpWindowTest::aWindowTooSmallForTheTextScrolls() {
  TfHelp help(frames_);
  help.ShowWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  QVERIFY(!help.Memo1->verticalScrollBar()->isVisible());
  // At 300 by 150 the 24 lines no longer fit. QTRY_VERIFY keeps checking while the event loop
  // runs, since the scroll bar appears only after the new size has been laid out.
  help.resize(300, 150);
  QTRY_VERIFY(help.Memo1->verticalScrollBar()->isVisible());
  QVERIFY(help.Memo1->verticalScrollBar()->maximum() > 0);
  // The horizontal bar stays hidden, because its policy is always-off and the lines wrap at the
  // widget's width.
  QVERIFY(!help.Memo1->horizontalScrollBar()->isVisible());
}

void HelpWindowTest::closingHidesAndTheWindowKeepsItsPlace() {
  TfHelp help(frames_);
  help.ShowWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  help.setGeometry(30, 40, 300, 200);
  // close reports success, and since delete-on-close is not set, the object survives to be shown
  // again.
  QVERIFY(help.close());
  QVERIFY(!help.isVisible());
  QVERIFY(!help.testAttribute(Qt::WA_DeleteOnClose));
  help.ShowWindow();
  QVERIFY(help.isVisible());
  // The geometry set before closing comes back unchanged, so only the first show centres.
  QCOMPARE(help.geometry(), QRect(30, 40, 300, 200));
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"

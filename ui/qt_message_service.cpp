/*
 * Shows the program's warnings, questions, information and error reports as modal boxes centred on
 * the primary screen. Each has a fixed English title, except the error report, which carries the
 * application title. Confirmation tells a Yes, a No and a closed box apart.
 */
#include "ui/qt_message_service.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace tavrinok::ui {
namespace {

// A box centred on the screen whose close box gives no answer: Qt's own box
// would count a close as its escape button, which is "No" here.
class Box final : public QMessageBox {
 public:
  Box(Icon icon, const QString& title, const std::string& text) {
    setIcon(icon);
    setWindowTitle(title);
    setText(QString::fromUtf8(text));
    // Plain text keeps a message that contains angle brackets, such as a path, from being read as
    // markup.
    setTextFormat(Qt::PlainText);
  }

  QPushButton* Add(StandardButton which, const QString& caption) {
    QPushButton* button = addButton(which);
    button->setText(caption);
    return button;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // The move comes after the base show, when the frame's size is known, so the whole frame sits
    // at the screen's centre.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect frame = frameGeometry();
    frame.moveCenter(screen.center());
    move(frame.topLeft());
  }

  // Skipping QMessageBox's own close handling leaves clickedButton null after a close.
  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

void ShowWithOk(QMessageBox::Icon icon, const QString& title, const std::string& text) {
  Box box(icon, title, text);
  box.setDefaultButton(box.Add(QMessageBox::Ok, QStringLiteral("OK")));
  box.exec();
}

}  // namespace

void QtMessageService::Warning(const std::string& text) {
  ShowWithOk(QMessageBox::Warning, QStringLiteral("Warning"), text);
}

Answer QtMessageService::Confirmation(const std::string& text) {
  Box box(QMessageBox::Question, QStringLiteral("Confirm"), text);
  QPushButton* yes = box.Add(QMessageBox::Yes, QStringLiteral("&Yes"));
  QPushButton* no = box.Add(QMessageBox::No, QStringLiteral("&No"));
  box.setDefaultButton(yes);
  // Escape clicks No and so answers kNo; only the close box gives kClosed.
  box.setEscapeButton(no);
  box.exec();
  if (box.clickedButton() == yes) return Answer::kYes;
  return box.clickedButton() == no ? Answer::kNo : Answer::kClosed;
}

void QtMessageService::Information(const std::string& text) {
  ShowWithOk(QMessageBox::Information, QStringLiteral("Information"), text);
}

void QtMessageService::ErrorReport(const std::string& message) {
  ShowWithOk(QMessageBox::Critical, applicationTitle_, message);
}

}  // namespace tavrinok::ui

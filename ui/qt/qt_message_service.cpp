#include "ui/qt/qt_message_service.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>

namespace tavrinok::ui {

int MinimumBoxWidth(const QString& title) {
  QFont bold = QGuiApplication::font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarControlsWidth;
}

namespace {

// A box centred on the screen whose close box gives no answer: Qt's own box
// would count a close as its escape button, which is "No" here.
class Box final : public QMessageBox {
 public:
  Box(Icon icon, const QString& title, const std::string& text) {
    setIcon(icon);
    setWindowTitle(title);
    setText(QString::fromUtf8(text));
    setTextFormat(Qt::PlainText);
    // A message box sizes itself to its text; a short one would leave the
    // window manager too little room for the title. A spacer across the
    // box's grid is the one width it honours.
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addItem(new QSpacerItem(MinimumBoxWidth(title), 0, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }

  // Plain buttons: styles such as Fusion would add an icon to each.
  QPushButton* Add(StandardButton which, const QString& caption) {
    QPushButton* button = addButton(which);
    button->setText(caption);
    button->setIcon(QIcon());
    return button;
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QRect frame = frameGeometry();
    frame.moveCenter(screen.center());
    move(frame.topLeft());
  }

  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }

  // A minimised box would leave the main window blocked with nothing to
  // answer; some window managers offer it anyway, so the box comes back.
  void changeEvent(QEvent* event) override {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
      QTimer::singleShot(0, this, [this] { showNormal(); });
  }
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

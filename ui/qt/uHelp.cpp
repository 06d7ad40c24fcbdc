#include "ui/qt/uHelp.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/logic/window_layout.h"
#include "ui/logic/window_rules.h"
#include "ui/qt/window_font.h"

namespace tavrinok::ui {

TfHelp* fHelp = nullptr;

namespace {

// Frame and title bar included.
const QSize kOuterSize(kHelpWindow.width, kHelpWindow.height);
}  // namespace

TfHelp::TfHelp(WindowFrames& frames, QWidget* parent)
    : QWidget(parent, Qt::Window), frames_(frames) {
  setObjectName(QString::fromLatin1(kHelpWindow.name));
  setWindowTitle(QString::fromUtf8(kHelpWindow.caption));
  setFont(WindowFont());
  // The program ends with the main window, whether this one is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(kOuterSize);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Lines wrap, so only a window made smaller than the text needs a scroll
  // bar; without one the rest of the text could not be reached.
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(QString::fromUtf8(kHelpText));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  Memo1->setFocus();
}

void TfHelp::ShowWindow() {
  show();
  raise();
  activateWindow();
}

void TfHelp::showEvent(QShowEvent* event) {
  if (!centring_.done()) {
    const QMargins frame = frames_.FrameOf(*this);
    resize(kOuterSize.shrunkBy(frame));
    centring_.OnShow(*this, frame);
  }
  QWidget::showEvent(event);
}

}  // namespace tavrinok::ui

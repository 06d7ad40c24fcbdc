/*
 * Builds the help window: a read-only, selectable text that fills the window, shown on demand
 * through ShowWindow and centred on its first show. The outer size, frame included, is fixed by
 * kOuterSize. For that reason the first show takes the platform's frame margins off it before
 * centring.
 */
#include "ui/uHelp.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/window_font.h"

namespace tavrinok::ui {

TfHelp* fHelp = nullptr;

namespace {

// Shown as plain text and wrapped to the window's width; with both scroll bars off, the scroll
// bars reach nothing beyond the window's height.
const char* const kHelpText =
    "ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ TAVRINOK 1.0\n"
    "\n"
    "Программа предназначена для создания файла путевых точек, на основе данных из \n"
    "текстового файла, разделенного \n"
    "табуляциями.\n"
    "\n"
    "Проще всего такой файл создать в программе Microsoft Excel.\n"
    "\n"
    "На листе Microsoft Excel заполняются данными семь колонок:\n"
    "1) название точки (латинские буквы, не более 8 символов)\n"
    "2) Широта - градусы (целое число, например 53)\n"
    "3) Широта - минуты (в формате с десятичной точкой, например 12.123)\n"
    "4) Долгота - градусы (целое число, например 50)\n"
    "5) Долгота - минуты (в формате с десятичной точкой, например 25.123)\n"
    "6) Высота (в метрах, можно оставить пустое значение)\n"
    "7) Описание точки\n"
    "\n"
    "После заполнения файла лист надо сохранить как текст с табуляциями.\n"
    "\n"
    "После этого в Tavrinok устанавливаем \"Исходный файл\" - только что сохраненный\n"
    "\n"
    "Если нужно, в \"Файл результата\" выбираем, куда сохранять файл\n"
    "\n"
    "И нажимаем кнопку \"Делать\"";

// Frame and title bar included.
constexpr QSize kOuterSize(499, 425);
}  // namespace

TfHelp::TfHelp(WindowFrames& frames, QWidget* parent)
    : QWidget(parent, Qt::Window), frames_(frames) {
  setObjectName(QStringLiteral("fHelp"));
  setWindowTitle(QStringLiteral("Помощь Tavrinok"));
  setFont(WindowFont());
  // The program ends with the main window, whether this one is open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  // A first size only; the first showEvent replaces it once the frame is known.
  resize(kOuterSize);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // Read-only but still selectable, so the text can be copied.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(QString::fromUtf8(kHelpText));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  // The text holds the focus when the window first appears.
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
    // Example: with frame margins of 4, 23, 4 and 4, the inside becomes 491 by 398, so frame and
    // inside together make 499 by 425.
    resize(kOuterSize.shrunkBy(frame));
    centring_.OnShow(*this, frame);
  }
  QWidget::showEvent(event);
}

}  // namespace tavrinok::ui

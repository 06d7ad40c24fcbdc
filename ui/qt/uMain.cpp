#include "ui/qt/uMain.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <limits>

#include "settings/settings_location.h"
#include "ui/logic/window_rules.h"
#include "ui/qt/error_report.h"
#include "ui/qt/uHelp.h"
#include "ui/qt/window_font.h"

namespace tavrinok::ui {

TfMain* fMain = nullptr;

namespace {

// Paths travel to the core and the settings file as the system's bytes.
std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}
// A path names its file up to its first zero byte, as the system's calls
// read it; a zero byte passed on to Qt's file dialogs makes them complain
// on the console.
QString PathText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.c_str()));
}

class ClickLabel final : public QLabel {
 public:
  ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
      : QLabel(text, parent), onClick_(std::move(onClick)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// The busy pointer while the conversion works, the normal one while it
// waits for an answer in one of its boxes.
class BusyBoxes final : public MessageBoxes {
 public:
  explicit BusyBoxes(MessageBoxes& boxes) : boxes_(boxes) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyBoxes() override { QApplication::restoreOverrideCursor(); }

  void Warning(const std::string& text) override {
    Idle idle;
    boxes_.Warning(text);
  }
  Answer Confirmation(const std::string& text) override {
    Idle idle;
    return boxes_.Confirmation(text);
  }
  void Information(const std::string& text) override {
    Idle idle;
    boxes_.Information(text);
  }

 private:
  MessageBoxes& boxes_;
  struct Idle {
    Idle() { QApplication::restoreOverrideCursor(); }
    ~Idle() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  };
};

// The first local file among dropped items.
std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return std::nullopt;
}

}  // namespace

TfMain::TfMain(const Platform& platform, QString executablePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      logic(*this, Bytes(executablePath), LocateIniFile),
      platform_(platform),
      openDialog_{FileDialog::Kind::kOpen, QStringLiteral("txt"), QDir::homePath(), {}},
      waypointsDialog_{FileDialog::Kind::kSave, QStringLiteral("wpt"), {}, {}},
      tracksDialog_{FileDialog::Kind::kSave, QStringLiteral("plt"), {}, {}} {
  setObjectName(QStringLiteral("fMain"));
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setFont(WindowFont());
  setFixedSize(523, 250);
  setAcceptDrops(true);
  CreateControls();
  Guarded(platform_.messages, [this] { logic.FormCreate(); });
}

void TfMain::CreateControls() {
  auto label = [](QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    result->move(left, top);
    return result;
  };
  auto button = [this](const char* name, const QString& text, QRect place) {
    auto* result = new QPushButton(text, Panel1);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(place);
    // Enter presses the focused button, as Space does.
    result->setAutoDefault(true);
    return result;
  };
  auto edit = [this](const char* name, QRect place) {
    auto* result = new QLineEdit(Panel1);
    result->setObjectName(QString::fromLatin1(name));
    result->setGeometry(place);
    // Paths have no length limit of their own.
    result->setMaxLength(std::numeric_limits<int>::max());
    // Dropped files go to the window, which puts them where they belong.
    result->setAcceptDrops(false);
    return result;
  };

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(16, 16, 489, 209);

  Label1 = label(Panel1, "Label1", QStringLiteral("Исходный файл (с разделителями-табуляциями)"),
                 48, 16);
  Button4 = button("Button4", QStringLiteral("<<"), {16, 32, 21, 21});
  Edit1 = edit("Edit1", {48, 32, 425, 21});
  Label2 = label(Panel1, "Label2", QStringLiteral("Файл путевых точек"), 48, 64);
  Button5 = button("Button5", QStringLiteral(">>"), {16, 80, 21, 21});
  Edit2 = edit("Edit2", {48, 80, 425, 21});
  Button1 = button("Button1", QStringLiteral("Делать"), {96, 168, 75, 25});
  Button2 = button("Button2", QStringLiteral("Помощь"), {200, 168, 75, 25});
  Button3 = button("Button3", QStringLiteral("Выход"), {304, 168, 75, 25});
  Label6 = label(Panel1, "Label6", QStringLiteral("Файл трека"), 48, 112);
  Edit3 = edit("Edit3", {48, 128, 425, 21});
  Button6 = button("Button6", QStringLiteral(">>"), {17, 128, 21, 22});
  Label3 = label(this, "Label3", QStringLiteral("Tavrinok 1.1"), 16, 232);
  Label5 = label(this, "Label5", QStringLiteral("(24/12/2006)"), 96, 232);
  Label4 = new ClickLabel(QString::fromUtf8(kWebPageAddress), this,
                          [this] { Guarded(platform_.messages, [this] { Label4Click(); }); });
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->move(296, 232);

  for (QPushButton* small : {Button4, Button5, Button6}) small->setFont(Bold(font()));
  Label3->setFont(Bold(font()));
  QFont link = font();
  link.setUnderline(true);
  Label4->setFont(link);
  QPalette blue = Label4->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  Label4->setPalette(blue);
  Label4->setCursor(Qt::PointingHandCursor);
  for (QLabel* each : {Label1, Label2, Label6, Label3, Label5, Label4}) each->adjustSize();

  QWidget* order[] = {Button4, Edit1, Button5, Edit2, Button1, Button2, Button3, Edit3, Button6};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  Button4->setFocus();

  OnClick(Button1, [this] { Button1Click(); });
  OnClick(Button2, [this] { Button2Click(); });
  OnClick(Button3, [this] { Button3Click(); });
  OnClick(Button4, [this] { logic.Button4Click(); });
  OnClick(Button5, [this] { logic.Button5Click(); });
  OnClick(Button6, [this] { logic.Button6Click(); });
}

void TfMain::OnClick(QPushButton* button, std::function<void()> handler) {
  connect(button, &QPushButton::clicked, this,
          [this, handler] { Guarded(platform_.messages, handler); });
}

void TfMain::showEvent(QShowEvent* event) {
  if (!centring_.done()) centring_.OnShow(*this, platform_.frames.FrameOf(*this));
  QWidget::showEvent(event);
}

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TfMain::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DroppedFile(event->mimeData());
  if (!file) return;
  event->acceptProposedAction();
  const QWidget* target = childAt(event->position().toPoint());
  const auto on = [target](const QWidget* edit) {
    return target != nullptr && (target == edit || edit->isAncestorOf(target));
  };
  Guarded(platform_.messages, [&] {
    if (on(Edit2))
      logic.Edit2DropFile(Bytes(*file));
    else if (on(Edit3))
      logic.Edit3DropFile(Bytes(*file));
    else
      logic.FormDropFile(Bytes(*file));
  });
}

QLineEdit* TfMain::EditOf(PathBox box) const {
  switch (box) {
    case PathBox::kSource:
      return Edit1;
    case PathBox::kWaypoints:
      return Edit2;
    case PathBox::kTracks:
      break;
  }
  return Edit3;
}

std::string TfMain::PathIn(PathBox box) {
  const QLineEdit* edit = EditOf(box);
  const auto loaded = loadedPaths_.find(edit);
  if (loaded != loadedPaths_.end() && edit->text() == PathText(loaded->second))
    return loaded->second;
  return Bytes(edit->text());
}

void TfMain::ShowPath(PathBox box, const std::string& bytes) {
  EditOf(box)->setText(PathText(bytes));
}

void TfMain::ShowLoadedPath(PathBox box, const std::string& bytes) {
  ShowPath(box, bytes);
  loadedPaths_[EditOf(box)] = bytes;
}

std::optional<std::string> TfMain::ChooseFile(PathBox box, const std::string& fileName) {
  FileDialog dialog = box == PathBox::kSource      ? openDialog_
                      : box == PathBox::kWaypoints ? waypointsDialog_
                                                   : tracksDialog_;
  dialog.fileName = PathText(fileName);
  const std::optional<QString> chosen = platform_.dialogs.Execute(dialog);
  if (!chosen) return std::nullopt;
  return Bytes(*chosen);
}

void TfMain::MoveTo(int left, int top) {
  move(left, top);
}

void TfMain::Button1Click() {
  BusyBoxes boxes(platform_.messages);
  logic.Button1Click(boxes);
}

void TfMain::Button2Click() {
  fHelp->ShowWindow();
}

void TfMain::Button3Click() {
  close();
}

void TfMain::Label4Click() {
  OpenWebPage(platform_.registry, platform_.shell, Label4->text().toUtf8().toStdString());
}

}  // namespace tavrinok::ui

/*
 * Builds the main window from the layout specs, wires its buttons, link, drops and file choosers
 * to MainWindowLogic, and serves as that logic's view. Paths cross between Qt text and the
 * system's bytes through Bytes and PathText. shownPaths_ keeps the bytes each box was last given,
 * so a path the text cannot carry survives until the user edits it. Every handler runs through
 * Guarded with the message boxes, and Button1's run shows the busy pointer while it works. The
 * constructor creates all controls first and runs FormCreate last.
 */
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
#include <string_view>
#include <vector>

#include "settings/settings_location.h"
#include "ui/logic/window_layout.h"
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

// A label that acts only on a left button released over itself, so a press dragged off the label
// and released elsewhere does nothing.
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
  // Pushes the wait pointer for this object's lifetime; the destructor pops it, so the pointer is
  // restored even when the wrapped run throws.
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
  // Qt keeps override pointers as a stack: Idle pops this object's wait pointer on creation and
  // pushes a new one on destruction, so the stack stays one deep across each box.
  struct Idle {
    Idle() { QApplication::restoreOverrideCursor(); }
    ~Idle() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  };
};

// The first local file among dropped items, as its bytes: the URL carries
// them percent-encoded, and decoding them as text would replace a name that
// is not UTF-8.
std::optional<std::string> DroppedFile(const QMimeData* data) {
  // No data, or no local-file URL among the items, gives none, and the window then refuses the
  // drag.
  if (data == nullptr) return std::nullopt;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) {
      const QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
      const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
      return ((host.isEmpty() ? "" : "//" + host) + QByteArray::fromPercentEncoding(path))
          .toStdString();
    }
  return std::nullopt;
}

}  // namespace

// A fixed-size window with only a title, a system menu and a close button. Of the three dialogs,
// only the source one is given the home folder.
TfMain::TfMain(const Platform& platform, QString executablePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      logic(*this, Bytes(executablePath), LocateIniFile),
      platform_(platform),
      openDialog_{PathBox::kSource, QDir::homePath(), {}},
      waypointsDialog_{PathBox::kWaypoints, {}, {}},
      tracksDialog_{PathBox::kTracks, {}, {}} {
  setObjectName(QString::fromLatin1(kMainWindow.name));
  setWindowTitle(QString::fromUtf8(kMainWindow.caption));
  setFont(WindowFont());
  setFixedSize(kMainWindow.width, kMainWindow.height);
  setAcceptDrops(true);
  CreateControls();
  // FormCreate runs last, when every control and member exists, and is guarded like every other
  // handler.
  Guarded(platform_.messages, [this] { logic.FormCreate(); });
}

void TfMain::CreateControls() {
  QFont link = font();
  link.setUnderline(true);
  for (const ControlSpec& spec : MainWindowControls()) {
    // A parent other than the window is found by name among the controls already made, so a spec
    // must come after its parent's spec.
    auto* parent = spec.parent == std::string_view(kMainWindow.name)
                       ? static_cast<QWidget*>(this)
                       : findChild<QWidget*>(QString::fromLatin1(spec.parent));
    const QString caption = QString::fromUtf8(spec.caption);
    const QRect place(spec.place.left, spec.place.top, spec.place.width, spec.place.height);
    QWidget* control = nullptr;
    switch (spec.kind) {
      case ControlKind::kPanel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setGeometry(place);
        control = panel;
        break;
      }
      case ControlKind::kLabel:
      case ControlKind::kLink: {
        // Labels take the size of their text.
        auto* label = spec.kind == ControlKind::kLabel
                          ? new QLabel(caption, parent)
                          : new ClickLabel(caption, parent, [this] {
                              // The link's click goes to Label4Click, guarded like the buttons'
                              // handlers.
                              Guarded(platform_.messages, [this] { Label4Click(); });
                            });
        if (spec.kind == ControlKind::kLink) {
          label->setFont(link);
          QPalette blue = label->palette();
          blue.setColor(QPalette::WindowText, Qt::blue);
          label->setPalette(blue);
          label->setCursor(Qt::PointingHandCursor);
        }
        label->move(place.topLeft());
        control = label;
        break;
      }
      case ControlKind::kButton: {
        auto* button = new QPushButton(caption, parent);
        button->setGeometry(place);
        button->setDefault(spec.defaultButton);
        // Enter presses the focused button, as Space does.
        button->setAutoDefault(true);
        control = button;
        break;
      }
      case ControlKind::kEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setGeometry(place);
        // Paths have no length limit of their own.
        edit->setMaxLength(std::numeric_limits<int>::max());
        // Dropped files go to the window, which puts them where they belong.
        edit->setAcceptDrops(false);
        control = edit;
        break;
      }
    }
    control->setObjectName(QString::fromLatin1(spec.name));
    if (spec.bold) control->setFont(Bold(font()));
    // Sized after the font is final, so a bold caption gets its bold width.
    if (auto* label = qobject_cast<QLabel*>(control)) label->adjustSize();
  }

  // Each member takes the child that has its name; a name the specs lack leaves the member null.
  const auto named = [this]<typename Control>(Control*& member, const char* name) {
    member = findChild<Control*>(QString::fromLatin1(name));
  };
  named(Panel1, "Panel1");
  named(Label1, "Label1");
  named(Button4, "Button4");
  named(Edit1, "Edit1");
  named(Label2, "Label2");
  named(Button5, "Button5");
  named(Edit2, "Edit2");
  named(Button1, "Button1");
  named(Button2, "Button2");
  named(Button3, "Button3");
  named(Label6, "Label6");
  named(Edit3, "Edit3");
  named(Button6, "Button6");
  named(Label3, "Label3");
  named(Label5, "Label5");
  named(Label4, "Label4");

  // TabStops gives Panel1's controls in tab order; each neighbouring pair is chained, and the
  // first control takes the focus.
  const std::vector<const ControlSpec*> order = TabStops(Panel1->objectName().toStdString());
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(findChild<QWidget*>(QString::fromLatin1(order[i - 1]->name)),
                findChild<QWidget*>(QString::fromLatin1(order[i]->name)));
  findChild<QWidget*>(QString::fromLatin1(order.front()->name))->setFocus();

  // Buttons 1 to 3 go through this window's own handlers, and 4 to 6 go straight to the logic;
  // OnClick guards all of them.
  OnClick(Button1, [this] { Button1Click(); });
  OnClick(Button2, [this] { Button2Click(); });
  OnClick(Button3, [this] { Button3Click(); });
  OnClick(Button4, [this] { logic.Button4Click(); });
  OnClick(Button5, [this] { logic.Button5Click(); });
  OnClick(Button6, [this] { logic.Button6Click(); });
}

void TfMain::OnClick(QPushButton* button, std::function<void()> handler) {
  // The handler is copied into the slot, and the connection ends when either the button or the
  // window is destroyed.
  connect(button, &QPushButton::clicked, this,
          [this, handler] { Guarded(platform_.messages, handler); });
}

void TfMain::showEvent(QShowEvent* event) {
  // Only the first show centres the window, using the frame margins the platform reports; later
  // shows skip this step.
  if (!centring_.done()) centring_.OnShow(*this, platform_.frames.FrameOf(*this));
  QWidget::showEvent(event);
}

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry a local file are accepted, so dropEvent sees nothing else.
  if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TfMain::dropEvent(QDropEvent* event) {
  const std::optional<std::string> file = DroppedFile(event->mimeData());
  if (!file) return;
  event->acceptProposedAction();
  // childAt gives the deepest control under the point, which may be a part inside an edit; that is
  // why the ancestor test is needed. A drop over Edit1 or between controls goes to FormDropFile.
  const QWidget* target = childAt(event->position().toPoint());
  const auto on = [target](const QWidget* edit) {
    return target != nullptr && (target == edit || edit->isAncestorOf(target));
  };
  Guarded(platform_.messages, [&] {
    if (on(Edit2))
      logic.Edit2DropFile(*file);
    else if (on(Edit3))
      logic.Edit3DropFile(*file);
    else
      logic.FormDropFile(*file);
  });
}

// Any value that is neither source nor waypoints gives Edit3.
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
  const auto shown = shownPaths_.find(edit);
  // Example: a box given the bytes E0 2E 74 78 74, which are not UTF-8 in a UTF-8 locale, shows a
  // replacement character and then .txt. While that text is untouched, the original five bytes
  // come back; encoding the text would give other bytes. Once the box is edited, the text's own
  // bytes are the path.
  if (shown != shownPaths_.end() && edit->text() == PathText(shown->second)) return shown->second;
  return Bytes(edit->text());
}

void TfMain::ShowPath(PathBox box, const std::string& bytes) {
  EditOf(box)->setText(PathText(bytes));
  // The stored bytes may run past a zero byte where the shown text stops. PathIn compares through
  // PathText, which stops there too, so the full bytes still come back.
  shownPaths_[EditOf(box)] = bytes;
}

void TfMain::ShowLoadedPath(PathBox box, const std::string& bytes) {
  // A loaded path is shown and remembered the same way as any other.
  ShowPath(box, bytes);
}

std::optional<std::string> TfMain::ChooseFile(PathBox box, const std::string& fileName) {
  // Works on a copy of the box's dialog that carries the given name, so the stored dialog is left
  // unchanged.
  FileDialog dialog = box == PathBox::kSource      ? openDialog_
                      : box == PathBox::kWaypoints ? waypointsDialog_
                                                   : tracksDialog_;
  dialog.fileName = PathText(fileName);
  const std::optional<QString> chosen = platform_.dialogs.Execute(dialog);
  if (!chosen) return std::nullopt;
  // A cancelled dialog gives none; a chosen name goes back as the system's bytes.
  return Bytes(*chosen);
}

void TfMain::MoveTo(int left, int top) {
  move(left, top);
}

void TfMain::Button1Click() {
  // The wait pointer lasts for the whole conversion and goes away when boxes leaves scope.
  BusyBoxes boxes(platform_.messages);
  logic.Button1Click(boxes);
}

void TfMain::Button2Click() {
  // fHelp must be set before the first click.
  fHelp->ShowWindow();
}

void TfMain::Button3Click() {
  close();
}

void TfMain::Label4Click() {
  // The link's own caption is the address, passed as UTF-8 together with the registry and shell
  // services.
  OpenWebPage(platform_.registry, platform_.shell, Label4->text().toUtf8().toStdString());
}

}  // namespace tavrinok::ui

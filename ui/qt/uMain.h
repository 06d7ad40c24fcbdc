// The main window: the three paths, the file choosers, the buttons and the
// web link.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ui/logic/main_window_logic.h"
#include "ui/logic/window_layout.h"
#include "ui/logic/window_rules.h"
#include "ui/qt/centring.h"
#include "ui/qt/decimal_separator.h"
#include "ui/qt/platform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrinok::ui {

// Draws the controls and forwards their events; the handlers are in `logic`.
class TfMain : public QWidget, private MainWindowView {
 public:
  // Builds the window and runs FormCreate; `executablePath` locates the
  // settings file.
  TfMain(const Platform& platform, QString executablePath, QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Label4Click();

  QFrame* Panel1;
  QLabel* Label1;
  QPushButton* Button4;
  QLineEdit* Edit1;
  QLabel* Label2;
  QPushButton* Button5;
  QLineEdit* Edit2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label6;
  QLineEdit* Edit3;
  QPushButton* Button6;
  QLabel* Label3;
  QLabel* Label5;
  QLabel* Label4;

  MainWindowLogic logic;

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void OnClick(QPushButton* button, std::function<void()> handler);
  QLineEdit* EditOf(PathBox box) const;

  std::string PathIn(PathBox box) override;
  void ShowPath(PathBox box, const std::string& bytes) override;
  void ShowLoadedPath(PathBox box, const std::string& bytes) override;
  std::optional<std::string> ChooseFile(PathBox box, const std::string& fileName) override;
  void MoveTo(int left, int top) override;

  Platform platform_;
  // Each box's file dialog; where it starts comes from `logic`.
  FileDialog openDialog_;
  FileDialog waypointsDialog_;
  FileDialog tracksDialog_;
  FirstShowCentring centring_;
  DecimalSeparatorWatcher decimalSeparator_{logic.decimalSeparator};
  // The bytes of the path the program last put in each box (from the
  // settings file, the command line, a derived name). A path that is not
  // valid in the system's encoding (Windows-1251 from an old file, say)
  // shows with replacement characters; while the box still shows exactly
  // that, these bytes are the path.
  std::map<const QLineEdit*, std::string> shownPaths_;
};

extern TfMain* fMain;

}  // namespace tavrinok::ui

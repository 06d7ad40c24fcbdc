// The main window: the three paths, the file choosers, the buttons and the
// web link.
#pragma once

#include <QString>
#include <QWidget>
#include <map>
#include <string>

#include "ui/logic/window_rules.h"
#include "ui/qt/centring.h"
#include "ui/qt/platform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrinok::ui {

class TfMain : public QWidget {
 public:
  // Builds the window and runs FormCreate; `executablePath` locates the
  // settings file.
  TfMain(const Platform& platform, QString executablePath, QWidget* parent = nullptr);

  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Label4Click();
  // A file dropped on the window, or on Edit2 or Edit3.
  void FormDropFile(const QString& fileName);
  void Edit2DropFile(const QString& fileName);
  void Edit3DropFile(const QString& fileName);
  void FillOutputNames(const QString& fileName);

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

  FileDialog OpenDialog1;
  FileDialog SaveDialog1;
  FileDialog SaveDialog2;
  std::string IniFileName;

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void OnClick(QPushButton* button, void (TfMain::*handler)());
  bool Execute(FileDialog& dialog);
  void SetLoadedPath(QLineEdit* edit, const std::string& bytes);
  std::string PathOf(const QLineEdit* edit) const;

  Platform platform_;
  QString executablePath_;
  FirstShowCentring centring_;
  // The settings file's bytes for each box it filled. A path that is not
  // valid in the system's encoding (Windows-1251 from an old file, say)
  // shows with replacement characters; while the box still shows exactly
  // that, these bytes are the path.
  std::map<const QLineEdit*, std::string> loadedPaths_;
};

extern TfMain* fMain;

}  // namespace tavrinok::ui

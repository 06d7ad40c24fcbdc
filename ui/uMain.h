// The main window: the three paths, the file choosers, the buttons and the
// web link.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "ui/centring.h"
#include "ui/platform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrinok::ui {

extern const char* const kWebPageAddress;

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

 private:
  void CreateControls();
  void OnClick(QPushButton* button, void (TfMain::*handler)());
  bool Execute(FileDialog& dialog);

  Platform platform_;
  QString executablePath_;
  FirstShowCentring centring_;
};

extern TfMain* fMain;

}  // namespace tavrinok::ui

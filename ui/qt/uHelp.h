// The help window: a fixed usage text, hidden until asked for.
#pragma once

#include <QWidget>

#include "ui/qt/centring.h"
#include "ui/qt/platform.h"

class QPlainTextEdit;

namespace tavrinok::ui {

class TfHelp : public QWidget {
 public:
  explicit TfHelp(WindowFrames& frames, QWidget* parent = nullptr);

  // Shows the window, or brings it forward when it is visible already.
  void ShowWindow();

  QPlainTextEdit* Memo1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  WindowFrames& frames_;
  FirstShowCentring centring_;
};

extern TfHelp* fHelp;

}  // namespace tavrinok::ui

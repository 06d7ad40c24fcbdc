// The program's modal message boxes on Qt.
#pragma once

#include <QString>

#include "ui/qt/platform.h"

namespace tavrinok::ui {

// Room a title bar needs beside its text: the window's icon and its buttons.
constexpr int kTitleBarControlsWidth = 160;

// The narrowest a box titled `title` may be, so that the title shows whole.
int MinimumBoxWidth(const QString& title);

class QtMessageService final : public MessageService {
 public:
  // `applicationTitle` titles the general error report.
  explicit QtMessageService(QString applicationTitle)
      : applicationTitle_(std::move(applicationTitle)) {}

  void Warning(const std::string& text) override;
  Answer Confirmation(const std::string& text) override;
  void Information(const std::string& text) override;
  void ErrorReport(const std::string& message) override;

 private:
  QString applicationTitle_;
};

}  // namespace tavrinok::ui

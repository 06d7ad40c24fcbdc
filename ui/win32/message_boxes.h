// The run's boxes and the general error report as Windows message boxes.
#pragma once

#include <windows.h>

#include <string>

#include "ui/logic/desktop_services.h"

namespace tavrinok::ui::win32 {

class MessageBoxes final : public MessageService {
 public:
  explicit MessageBoxes(std::string applicationTitle) : title_(std::move(applicationTitle)) {}
  // The window the boxes belong to; none before it exists and after it is gone.
  void SetOwner(HWND owner) { owner_ = owner; }

  void Warning(const std::string& text) override;
  Answer Confirmation(const std::string& text) override;
  void Information(const std::string& text) override;
  // With an error icon, titled with the application title.
  void ErrorReport(const std::string& message) override;

 private:
  std::string title_;
  HWND owner_ = nullptr;
};

}  // namespace tavrinok::ui::win32

#include "ui/win32/message_boxes.h"

#include "conversion/wide_path_win32.h"

namespace tavrinok::ui::win32 {

void MessageBoxes::Warning(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), L"Warning", MB_OK | MB_ICONWARNING);
}

Answer MessageBoxes::Confirmation(const std::string& text) {
  const int answer =
      MessageBoxW(owner_, Widen(text).c_str(), L"Confirm", MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES ? Answer::kYes : answer == IDNO ? Answer::kNo : Answer::kClosed;
}

void MessageBoxes::Information(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), L"Information", MB_OK | MB_ICONINFORMATION);
}

void MessageBoxes::ErrorReport(const std::string& message) {
  MessageBoxW(owner_, Widen(message).c_str(), Widen(title_).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace tavrinok::ui::win32

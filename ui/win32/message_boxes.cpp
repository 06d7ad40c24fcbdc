#include "ui/win32/message_boxes.h"

#include "conversion/files/wide_path_win32.h"

namespace tavrinok::ui::win32 {
namespace {

// A yes/no box of the system ignores Escape and has its close box disabled.
// Here Escape answers no, as the second button, and the close box (or
// Alt+F4) closes the box without an answer.
thread_local HHOOK activationHook = nullptr;
thread_local WNDPROC boxProcedure = nullptr;

LRESULT CALLBACK ConfirmationProcedure(HWND box, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && LOWORD(w) == IDCANCEL) {  // Escape
    EndDialog(box, IDNO);
    return 0;
  }
  if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE)) {
    EndDialog(box, IDCLOSE);
    return 0;
  }
  return CallWindowProcW(boxProcedure, box, message, w, l);
}

// Takes over the box when it first becomes active, then steps aside.
LRESULT CALLBACK OnActivation(int code, WPARAM w, LPARAM l) {
  const HHOOK hook = activationHook;
  if (code == HCBT_ACTIVATE && boxProcedure == nullptr) {
    const auto box = reinterpret_cast<HWND>(w);
    boxProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ConfirmationProcedure)));
    EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    UnhookWindowsHookEx(hook);
    activationHook = nullptr;
  }
  return CallNextHookEx(hook, code, w, l);
}

}  // namespace

void MessageBoxes::Warning(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), L"Warning", MB_OK | MB_ICONWARNING);
}

Answer MessageBoxes::Confirmation(const std::string& text) {
  boxProcedure = nullptr;
  activationHook = SetWindowsHookExW(WH_CBT, &OnActivation, nullptr, GetCurrentThreadId());
  const int answer =
      MessageBoxW(owner_, Widen(text).c_str(), L"Confirm", MB_YESNO | MB_ICONQUESTION);
  if (activationHook != nullptr) UnhookWindowsHookEx(activationHook);
  activationHook = nullptr;
  boxProcedure = nullptr;
  return answer == IDYES ? Answer::kYes : answer == IDNO ? Answer::kNo : Answer::kClosed;
}

void MessageBoxes::Information(const std::string& text) {
  MessageBoxW(owner_, Widen(text).c_str(), L"Information", MB_OK | MB_ICONINFORMATION);
}

void MessageBoxes::ErrorReport(const std::string& message) {
  MessageBoxW(owner_, Widen(message).c_str(), Widen(title_).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace tavrinok::ui::win32

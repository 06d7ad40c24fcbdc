/*
 * Registers its own window class and creates a top-level window sized from the shared layout and
 * scaled to the screen dpi. A read-only multiline edit holding the help text fills its client
 * area. The window procedure finds the TfHelp through the pointer passed at creation and stored in
 * the window's user data. It keeps the edit the size of the client area, passes focus to it and
 * paints it white. Closing hides the window, so ShowWindow brings back the same window and text;
 * the window is destroyed in the destructor.
 */
#include "ui/win32/uHelp.h"

#include <string>

#include "conversion/files/wide_path_win32.h"
#include "ui/logic/window_layout.h"
#include "ui/logic/window_rules.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {

namespace {

const wchar_t* const kClassName = L"TfHelp";

// The edit box wants its lines ending in CR LF.
std::string CrLfLines(const std::string& text) {
  // Puts a CR before each LF, so "a\nb" becomes "a\r\nb".
  std::string lines;
  for (char byte : text) {
    if (byte == '\n') lines += '\r';
    lines += byte;
  }
  return lines;
}

}  // namespace

TfHelp::TfHelp(HINSTANCE instance, HFONT font) {
  WNDCLASSEXW type = {};
  type.cbSize = sizeof type;
  type.lpfnWndProc = Procedure;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, L"MAINICON");
  type.hCursor = LoadCursor(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = kClassName;
  RegisterClassExW(&type);
  // The outer size, frame and title bar included, scaled like the rest.
  const int dpi = ScreenDpi();
  // Created without WS_VISIBLE, so it stays hidden until ShowWindow, and at 0,0 until centred;
  // `this` is the creation parameter that Procedure stores at WM_NCCREATE.
  window = CreateWindowExW(0, kClassName, Widen(kHelpWindow.caption).c_str(), WS_OVERLAPPEDWINDOW,
                           0, 0, Scaled(kHelpWindow.width, dpi), Scaled(kHelpWindow.height, dpi),
                           nullptr, nullptr, instance, this);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT client;
  GetClientRect(window, &client);
  // Sized to the client area measured just above; from then on WM_SIZE keeps it so.
  Memo1 = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", Widen(CrLfLines(kHelpText)).c_str(),
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, client.right,
                          client.bottom, window, nullptr, instance, nullptr);
  SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

TfHelp::~TfHelp() {
  DestroyWindow(window);
}

void TfHelp::ShowWindow() {
  // Centring happens on the first show only, so a window the user moved stays where it was left.
  if (!centred_) {
    Centre(window);
    centred_ = true;
  }
  ::ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

void TfHelp::Hide() {
  ::ShowWindow(window, SW_HIDE);
}

LRESULT CALLBACK TfHelp::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages can arrive before WM_NCCREATE, and WM_SIZE can arrive before Memo1 is assigned, so
  // help and Memo1 are checked for null below.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* help = reinterpret_cast<TfHelp*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_SIZE:
      if (help != nullptr && help->Memo1 != nullptr)
        MoveWindow(help->Memo1, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (help != nullptr && help->Memo1 != nullptr) SetFocus(help->Memo1);
      return 0;
    case WM_CTLCOLORSTATIC:
      // Read-only, yet white like any text box.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CLOSE:
      // Hiding instead of passing WM_CLOSE to DefWindowProcW keeps the window from being
      // destroyed, so it can be shown again.
      help->Hide();
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tavrinok::ui::win32

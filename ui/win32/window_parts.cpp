#include "ui/win32/window_parts.h"

#include "conversion/files/wide_path_win32.h"
#include "ui/logic/window_layout.h"
#include "ui/logic/window_rules.h"

namespace tavrinok::ui::win32 {

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

HFONT WindowFont(int dpi, bool bold, bool underline) {
  return CreateFontW(Scaled(kMainWindow.fontHeight, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                     FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     Widen(kMainWindow.fontName).c_str());
}

void Centre(HWND window) {
  RECT outer;
  GetWindowRect(window, &outer);
  const Position place =
      CentredPosition(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                      outer.right - outer.left, outer.bottom - outer.top);
  SetWindowPos(window, nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void ShowText(HWND control, const std::string& text) {
  SetWindowTextW(control, Widen(text).c_str());
}

}  // namespace tavrinok::ui::win32

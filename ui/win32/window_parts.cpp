/*
 * Helpers shared by the Win32 windows: the screen dpi, fonts built to the layout's size, centring
 * over the desktop, and control text kept as UTF-8 through wide strings. WindowFont tries the
 * layout's face, then the system message font, then the stock GUI font, and it rejects any font
 * that cannot be selected and measured.
 */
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

namespace {

// A font the system mapped to nothing usable (a prefix without font files
// can give one) has no height or draws nothing; it must not reach a control.
bool Measurable(HFONT font) {
  // Usable means the font can be selected, has a positive height and gives a non-zero width for a
  // Cyrillic letter; the old font is put back only when selecting succeeded.
  if (font == nullptr) return false;
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics = {};
  SIZE extent = {};
  const bool usable = old != nullptr && GetTextMetricsW(screen, &metrics) && metrics.tmHeight > 0 &&
                      GetTextExtentPoint32W(screen, L"Ж", 1, &extent) && extent.cx > 0;
  if (old != nullptr) SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return usable;
}

HFONT Created(LOGFONTW face, bool bold, bool underline) {
  face.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  face.lfUnderline = underline;
  // Cyrillic whatever the ANSI code page.
  face.lfCharSet = RUSSIAN_CHARSET;
  HFONT font = CreateFontIndirectW(&face);
  if (Measurable(font)) return font;
  // A rejected font is deleted so its handle does not leak, and the caller tries the next choice.
  if (font != nullptr) DeleteObject(font);
  return nullptr;
}

}  // namespace

HFONT WindowFont(int dpi, bool bold, bool underline) {
  LOGFONTW face = {};
  face.lfHeight = Scaled(kMainWindow.fontHeight, dpi);
  face.lfOutPrecision = OUT_DEFAULT_PRECIS;
  face.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  face.lfQuality = DEFAULT_QUALITY;
  face.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // Copies at most LF_FACESIZE-1 characters, so the zero-initialized last character stays as the
  // terminator.
  Widen(kMainWindow.fontName).copy(face.lfFaceName, LF_FACESIZE - 1);
  if (HFONT font = Created(face, bold, underline)) return font;
  NONCLIENTMETRICSW system = {};
  system.cbSize = sizeof system;
  // The second choice keeps the system font's own size, not the scaled layout height.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof system, &system, 0))
    if (HFONT font = Created(system.lfMessageFont, bold, underline)) return font;
  // A stock object: deleting it later does nothing.
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void Centre(HWND window) {
  RECT outer;
  GetWindowRect(window, &outer);
  // Centres within the virtual screen's width and height as measured, frame included.
  const Position place =
      CentredPosition(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                      outer.right - outer.left, outer.bottom - outer.top);
  SetWindowPos(window, nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TextOf(HWND control) {
  // The extra character leaves room for the terminator; GetWindowTextW returns the count copied,
  // which the resize keeps.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void ShowText(HWND control, const std::string& text) {
  SetWindowTextW(control, Widen(text).c_str());
}

}  // namespace tavrinok::ui::win32

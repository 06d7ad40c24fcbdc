// What both Win32 windows share: the font, the centring, the text of a box.
#pragma once

#include <windows.h>

#include <string>

namespace tavrinok::ui::win32 {

// The screen's dots per inch (96 at 100%), as the system reports it to a
// program that declares itself DPI aware.
int ScreenDpi();

// The windows' font ("MS Sans Serif" at -11 pixels at 96 dpi) scaled to
// `dpi`, plain or with a style, in its Cyrillic form. Where that cannot be
// had or measured: the system's message font, then the stock GUI font.
HFONT WindowFont(int dpi, bool bold = false, bool underline = false);

// Moves a window not yet shown to the middle of the desktop (the rectangle
// that bounds every monitor), its frame included.
void Centre(HWND window);

// A control's text, UTF-8.
std::string TextOf(HWND control);
// Shows UTF-8 text in a control.
void ShowText(HWND control, const std::string& text);

}  // namespace tavrinok::ui::win32

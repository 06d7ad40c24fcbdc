// The main window's labels with the fonts a Windows user has (Wine's own):
// each text fits the width the window gives it, so no letter is cut, and
// the labels keep their designed widths. Runs on a display.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_support.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"
#include "ui/win32/uMain.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {
namespace {

int TextWidth(HWND control) {
  wchar_t text[256];
  const int length = GetWindowTextW(control, text, 256);
  HDC device = GetDC(control);
  HGDIOBJ old =
      SelectObject(device, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32W(device, text, length, &extent);
  SelectObject(device, old);
  ReleaseDC(control, device);
  return extent.cx;
}

int Width(HWND control) {
  RECT place;
  GetClientRect(control, &place);
  return place.right;
}

TEST(WindowLayoutTest, LabelsShowTheirWholeTextInTheirDesignedWidths) {
  testing_support::TempFolder folder;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  MessageBoxes messages("tavrinok");
  HFONT font = WindowFont();
  TfHelp help(instance, font);
  TfMain main(instance, folder.Path("tavrinok.exe"), messages, help);
  const struct {
    const char* name;
    HWND label;
    int width;
  } labels[] = {{"Label1", main.Label1, 246}, {"Label2", main.Label2, 104},
                {"Label6", main.Label6, 61},  {"Label3", main.Label3, 73},
                {"Label5", main.Label5, 64},  {"Label4", main.Label4, 201}};
  for (const auto& each : labels) {
    EXPECT_LE(TextWidth(each.label), Width(each.label)) << each.name << " is cut";
    EXPECT_EQ(Width(each.label), each.width) << each.name;
  }
  DeleteObject(font);
}

}  // namespace
}  // namespace tavrinok::ui::win32

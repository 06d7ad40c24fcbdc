// Files dropped on the main window, as Explorer hands them over: on an output
// box the file sets that box; anywhere else it becomes the source, as if
// chosen with "<<", and the outputs are derived from it. Runs on a display.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "conversion/files/wide_path_win32.h"
#include "test_support.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"
#include "ui/win32/uMain.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {
namespace {

// The drop's memory as Explorer fills it: the point in the window's client
// area and the wide names, each ended by a zero, then one more zero.
HDROP Drop(const std::wstring& files, POINT point) {
  const std::size_t size = sizeof(DROPFILES) + (files.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = point;
  drop->fWide = TRUE;
  std::memcpy(drop + 1, files.c_str(), files.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The middle of a control, in the window's client area.
POINT MiddleOf(HWND control, HWND window) {
  RECT place;
  GetWindowRect(control, &place);
  POINT middle = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  ScreenToClient(window, &middle);
  return middle;
}

struct DropCase {
  const char* name;
  const char* target;  // the control dropped on; the window's label otherwise
  std::string source, waypoints, tracks;
};

class WindowDropTest : public testing::TestWithParam<DropCase> {};

TEST_P(WindowDropTest, PutsTheFileWhereItWasDropped) {
  const DropCase& c = GetParam();
  testing_support::TempFolder folder;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  MessageBoxes messages("tavrinok");
  HFONT font = WindowFont(ScreenDpi());
  TfHelp help(instance, font);
  TfMain main(instance, folder.Path("tavrinok.exe"), messages, help);
  // Explorer drops only on a window that takes files.
  EXPECT_TRUE(GetWindowLongW(main.window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  for (const char* box : {"Edit1", "Edit2", "Edit3"}) ShowText(main.Control(box), "old");
  // The first of two files counts.
  const std::wstring files = Widen("C:\\Данные\\точки.txt") + L'\0' + L"C:\\other.txt" + L'\0';
  SendMessageW(main.window, WM_DROPFILES,
               reinterpret_cast<WPARAM>(Drop(files, MiddleOf(main.Control(c.target), main.window))),
               0);
  EXPECT_EQ(TextOf(main.Control("Edit1")), c.source);
  EXPECT_EQ(TextOf(main.Control("Edit2")), c.waypoints);
  EXPECT_EQ(TextOf(main.Control("Edit3")), c.tracks);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowDropTest,
    testing::Values(DropCase{"OnTheWindow", "Label3", "C:\\Данные\\точки.txt",
                             "C:\\Данные\\точки.wpt", "C:\\Данные\\точки.plt"},
                    DropCase{"OnTheSourceBox", "Edit1", "C:\\Данные\\точки.txt",
                             "C:\\Данные\\точки.wpt", "C:\\Данные\\точки.plt"},
                    DropCase{"OnTheWaypointBox", "Edit2", "old", "C:\\Данные\\точки.txt", "old"},
                    DropCase{"OnTheTrackBox", "Edit3", "old", "old", "C:\\Данные\\точки.txt"}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::ui::win32

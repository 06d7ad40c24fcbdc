// The main window with the fonts a Windows user has (Wine's own), at the
// screen scales Windows offers: every control where the window's table puts
// it, scaled as forms scale (each edge times dpi / 96, MulDiv), the font with
// it, and no text cut. A process reads the screen's dpi once, at its start,
// so each scale sets LogPixels and runs its case again in a child process.
// Runs on a display.
#include "ui/logic/window_layout.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/files/wide_path_win32.h"
#include "test_support.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"
#include "ui/win32/uMain.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui {

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.left << "," << place.top << " " << place.width << "x" << place.height;
}

namespace win32 {
namespace {

const wchar_t* const kChildVariable = L"TAVRINOK_LAYOUT_CHILD";

// Sets the user's screen scale for the processes started meanwhile, as the
// display settings do; the old setting comes back at the end.
class ScreenScale {
 public:
  explicit ScreenScale(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                               &size) == ERROR_SUCCESS;
    Set(dpi);
  }
  ~ScreenScale() {
    if (hadOld_)
      Set(old_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  ScreenScale(const ScreenScale&) = delete;
  ScreenScale& operator=(const ScreenScale&) = delete;

 private:
  void Set(DWORD dpi) {
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
  }
  HKEY key_ = nullptr;
  DWORD old_ = 96;
  bool hadOld_ = false;
};

// Runs the current test alone in a new process; its exit status.
DWORD RunThisTestInAChild() {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_brief=1 --gtest_filter=" +
                      Widen(test.test_suite_name()) + L"." + Widen(test.name());
  SetEnvironmentVariableW(kChildVariable, L"1");
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION child = {};
  const BOOL started = CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &start, &child);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  if (!started) return GetLastError();
  WaitForSingleObject(child.hProcess, 120000);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return status;
}

SIZE TextExtent(HWND control) {
  wchar_t text[256];
  const int length = GetWindowTextW(control, text, 256);
  HDC device = GetDC(control);
  HGDIOBJ old =
      SelectObject(device, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32W(device, text, length, &extent);
  SelectObject(device, old);
  ReleaseDC(control, device);
  return extent;
}

// Where a control lies in its parent's client area, frame included.
Place PlaceOf(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

// The table's place at `dpi`, worked out with the system's own MulDiv.
Place Expected(const Place& place, int dpi) {
  const int left = MulDiv(place.left, dpi, 96);
  const int top = MulDiv(place.top, dpi, 96);
  return {left, top, MulDiv(place.left + place.width, dpi, 96) - left,
          MulDiv(place.top + place.height, dpi, 96) - top};
}

class WindowLayoutTest : public testing::TestWithParam<int> {};

TEST_P(WindowLayoutTest, ControlsScaleWithTheScreenAndNoTextIsCut) {
  const int dpi = GetParam();
  if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) == 0) {
    ScreenScale scale(dpi);
    EXPECT_EQ(RunThisTestInAChild(), 0u) << "at " << dpi << " dpi";
    return;
  }
  ASSERT_EQ(ScreenDpi(), dpi) << "LogPixels did not reach the process";
  testing_support::TempFolder folder;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  MessageBoxes messages("tavrinok");
  HFONT font = WindowFont(dpi);
  TfHelp help(instance, font);
  TfMain main(instance, folder.Path("tavrinok.exe"), messages, help);
  ASSERT_NE(main.window, nullptr) << "no window: error " << GetLastError();

  RECT client;
  GetClientRect(main.window, &client);
  EXPECT_EQ(client.right, MulDiv(kMainWindow.width, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(kMainWindow.height, dpi, 96));
  RECT outer;
  GetWindowRect(help.window, &outer);
  EXPECT_EQ(outer.right - outer.left, MulDiv(kHelpWindow.width, dpi, 96));
  EXPECT_EQ(outer.bottom - outer.top, MulDiv(kHelpWindow.height, dpi, 96));

  for (const ControlSpec& spec : MainWindowControls()) {
    HWND control = main.Control(spec.name);
    ASSERT_NE(control, nullptr) << spec.name;
    const SIZE text = TextExtent(control);
    const Place place = PlaceOf(control);
    Place expected = Expected(spec.place, dpi);
    // At 96 dpi every label keeps its designed width. Wine's larger sizes of
    // MS Sans Serif are wider than in proportion; there a label takes the
    // width of its text, as a form's self-sizing label does.
    const bool label = spec.kind == ControlKind::kLabel || spec.kind == ControlKind::kLink;
    if (label && dpi != 96) expected.width = std::max<int>(expected.width, text.cx);
    EXPECT_EQ(place, expected) << spec.name;
    switch (spec.kind) {
      case ControlKind::kLabel:
      case ControlKind::kLink:
        EXPECT_LE(text.cx, place.width) << spec.name << " is cut";
        EXPECT_LE(text.cy, place.height) << spec.name << " is cut";
        break;
      case ControlKind::kButton:
        EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK,
                  spec.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
            << spec.name;
        // The caption inside the button's raised edges.
        EXPECT_LE(text.cx + 4, place.width) << spec.name << " is cut";
        EXPECT_LE(text.cy + 4, place.height) << spec.name << " is cut";
        break;
      case ControlKind::kEdit: {
        // A line of text inside the sunken edge and the margin under it.
        TEXTMETRICW metrics = {};
        HDC device = GetDC(control);
        HGDIOBJ old =
            SelectObject(device, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
        GetTextMetricsW(device, &metrics);
        SelectObject(device, old);
        ReleaseDC(control, device);
        EXPECT_LE(metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 2, place.height)
            << spec.name << " is cut";
        break;
      }
      case ControlKind::kPanel:
        continue;
    }
    LOGFONTW style = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof style,
               &style);
    EXPECT_EQ(style.lfHeight, MulDiv(kMainWindow.fontHeight, dpi, 96)) << spec.name;
    EXPECT_EQ(style.lfWeight >= FW_BOLD, spec.bold) << spec.name;
  }

  // Tab from the first stop goes round the table's tab order.
  std::vector<std::string> expected, visited;
  for (const ControlSpec* stop : TabStops("Panel1")) expected.push_back(stop->name);
  HWND focus = main.Control(expected.front());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    focus = GetNextDlgTabItem(main.window, focus, FALSE);
    for (const ControlSpec& spec : MainWindowControls())
      if (main.Control(spec.name) == focus) visited.push_back(spec.name);
  }
  std::rotate(expected.begin(), expected.begin() + 1, expected.end());
  EXPECT_EQ(visited, expected);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowLayoutTest, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "dpi";
                         });

}  // namespace
}  // namespace win32
}  // namespace tavrinok::ui

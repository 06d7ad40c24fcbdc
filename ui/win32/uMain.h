// The main window in plain Win32 controls: the three paths, the file
// choosers, the buttons and the web link.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ui/logic/main_window_logic.h"
#include "ui/win32/desktop_services.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"

namespace tavrinok::ui::win32 {

// Draws the controls and forwards their events; the handlers are in `logic`.
class TfMain : private MainWindowView {
 public:
  // Builds the window hidden and runs FormCreate; `executablePath` locates
  // the settings file.
  TfMain(HINSTANCE instance, const std::string& executablePath, MessageBoxes& messages,
         TfHelp& help);
  ~TfMain() override;
  TfMain(const TfMain&) = delete;
  TfMain& operator=(const TfMain&) = delete;

  // Centred on its first show, with the focus on the first tab stop.
  void Show();

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Label4Click();

  // A control by its name in the window's table.
  HWND Control(std::string_view name) const;

  HWND window = nullptr;
  // The screen's dots per inch, which the window's 96-dpi layout scales to.
  const int dpi;
  MainWindowLogic logic;
  // At a logoff or shutdown (WM_ENDSESSION), after which the system may end
  // the process at any moment: the program's own end, run there.
  std::function<void()> sessionEnding;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  void OnCommand(HWND control, WORD notification);
  // A file dropped on an output box sets that box; anywhere else it becomes
  // the source, as if chosen with "<<".
  void FilesDropped(HDROP drop);
  HWND EditOf(PathBox box) const;

  std::string PathIn(PathBox box) override;
  void ShowPath(PathBox box, const std::string& bytes) override;
  void ShowLoadedPath(PathBox box, const std::string& bytes) override;
  std::optional<std::string> ChooseFile(PathBox box, const std::string& fileName) override;
  void MoveTo(int left, int top) override;

  // Each box's file dialog; where it starts comes from `logic`.
  FileDialog openDialog_;
  FileDialog waypointsDialog_;
  FileDialog tracksDialog_;
  MessageBoxes& messages_;
  TfHelp& help_;
  Registry registry_;
  Shell shell_;
  HFONT font_, bold_, link_;
  std::map<std::string, HWND, std::less<>> controls_;
  HWND firstStop_ = nullptr;
  HWND lastFocus_ = nullptr;
};

}  // namespace tavrinok::ui::win32

// The main window in plain Win32 controls: the three paths, the file
// choosers, the buttons and the web link.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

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

  // Centred on its first show, with the focus on Button4.
  void Show();

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Label4Click();

  HWND window = nullptr;
  HWND Panel1, Label1, Button4, Edit1, Label2, Button5, Edit2, Button1, Button2, Button3, Label6,
      Edit3, Button6, Label3, Label5, Label4;
  MainWindowLogic logic;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  void OnCommand(HWND control, WORD notification);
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
  HWND lastFocus_ = nullptr;
};

}  // namespace tavrinok::ui::win32

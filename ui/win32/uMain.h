// The main window in plain Win32 controls: the three paths, the file
// choosers, the buttons and the web link.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/desktop_services.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"

namespace tavrinok::ui::win32 {

class TfMain {
 public:
  // Builds the window hidden and runs FormCreate; `executablePath` locates
  // the settings file.
  TfMain(HINSTANCE instance, const std::string& executablePath, MessageBoxes& messages,
         TfHelp& help);
  ~TfMain();
  TfMain(const TfMain&) = delete;
  TfMain& operator=(const TfMain&) = delete;

  // Centred on its first show, with the focus on Button4.
  void Show();

  void FormCreate();
  void FormDestroy();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Label4Click();
  void FillOutputNames(const std::string& fileName);

  HWND window = nullptr;
  HWND Panel1, Label1, Button4, Edit1, Label2, Button5, Edit2, Button1, Button2, Button3, Label6,
      Edit3, Button6, Label3, Label5, Label4;
  FileDialog OpenDialog1;
  FileDialog SaveDialog1;
  FileDialog SaveDialog2;
  std::string IniFileName;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  void OnCommand(HWND control, WORD notification);

  std::string executablePath_;
  MessageBoxes& messages_;
  TfHelp& help_;
  Registry registry_;
  Shell shell_;
  HFONT font_, bold_, link_;
  HWND lastFocus_ = nullptr;
};

}  // namespace tavrinok::ui::win32

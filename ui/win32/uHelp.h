// The help window: the usage text in a read-only box that fills it.
#pragma once

#include <windows.h>

namespace tavrinok::ui::win32 {

class TfHelp {
 public:
  // Created hidden.
  TfHelp(HINSTANCE instance, HFONT font);
  ~TfHelp();
  TfHelp(const TfHelp&) = delete;
  TfHelp& operator=(const TfHelp&) = delete;

  // Shows it and brings it forward; centred the first time.
  void ShowWindow();
  void Hide();

  HWND window = nullptr;
  HWND Memo1 = nullptr;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool centred_ = false;
};

}  // namespace tavrinok::ui::win32

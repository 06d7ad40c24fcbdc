// Ends the session for the program's main window as Windows does at a
// logoff: asks with WM_QUERYENDSESSION, then tells with WM_ENDSESSION.
// Exit status 0 when the window agreed.
#include <windows.h>

int main() {
  HWND window = FindWindowW(L"TfMain", nullptr);
  if (window == nullptr) return 2;
  DWORD_PTR agreed = FALSE;
  if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                          &agreed) == 0 ||
      agreed == FALSE)
    return 3;
  // The window's process may end before it answers.
  DWORD_PTR unused = 0;
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000,
                      &unused);
  return 0;
}

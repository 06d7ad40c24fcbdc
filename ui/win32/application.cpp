// Start-up and shutdown of the Win32 window program.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "conversion/files/temp_cleanup.h"
#include "conversion/files/wide_path_win32.h"
#include "ui/logic/shutdown.h"
#include "ui/logic/window_rules.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/uHelp.h"
#include "ui/win32/uMain.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {
namespace {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return Narrow(path.substr(0, length));
    path.resize(path.size() * 2);
  }
}

// The first file the command line names ("Open with", a file dropped on the
// executable), made absolute, as the system gives it in wide characters;
// none when no file or an empty name was given.
std::optional<std::string> SourceFileArgument() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return std::nullopt;
  std::wstring given = count > 1 ? arguments[1] : L"";
  LocalFree(arguments);
  if (given.empty()) return std::nullopt;
  std::wstring absolute(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(absolute.size()),
                                          absolute.data(), nullptr);
    if (length == 0) return Narrow(given);
    if (length < absolute.size()) return Narrow(absolute.substr(0, length));
    absolute.resize(length);
  }
}

// The executable's name cut at its first dot, lower case after the first
// character.
std::string ApplicationTitle(const std::string& executablePath) {
  std::wstring title =
      Widen(TitleStem(executablePath.substr(executablePath.find_last_of("\\/") + 1)));
  if (title.size() > 1) CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  return Narrow(title);
}

// Enter presses the focused button, as Space does; elsewhere it presses
// nothing.
bool PressedFocusedButton(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  HWND focus = GetFocus();
  wchar_t type[16] = {};
  if (focus == nullptr || GetClassNameW(focus, type, 16) == 0 || lstrcmpiW(type, L"Button") != 0)
    return false;
  SendMessageW(focus, BM_CLICK, 0, 0);
  return true;
}

int Run(HINSTANCE instance) {
  const std::string executable = ExecutablePath();
  MessageBoxes messages(ApplicationTitle(executable));
  HFONT font = WindowFont(ScreenDpi());
  auto help = std::make_unique<TfHelp>(instance, font);
  auto main = std::make_unique<TfMain>(instance, executable, messages, *help);
  MainWindowLogic& logic = main->logic;
  const auto hideBoth = [&] {
    ShowWindow(help->window, SW_HIDE);
    ShowWindow(main->window, SW_HIDE);
  };
  // Inside the window's own handler its windows cannot be destroyed; the
  // process ends there instead, so the settings are saved once. A run at a
  // question has replaced nothing yet.
  main->sessionEnding = [&] {
    ShutDown({hideBoth, [] {}, [] {}}, logic, messages);
    ExitProcess(0);
  };
  // The file given is the source table, as if chosen with "<<".
  if (const auto file = SourceFileArgument()) Guarded(messages, [&] { logic.OpenFile(*file); });
  main->Show();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (PressedFocusedButton(message)) continue;
    if (IsDialogMessageW(main->window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  ShutDown({hideBoth, [&] { help.reset(); }, [&] { main.reset(); }}, logic, messages);
  DeleteObject(font);
  return 0;
}

}  // namespace
}  // namespace tavrinok::ui::win32

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  tavrinok::TakeEndingSignals();
  return tavrinok::ui::win32::Run(instance);
}

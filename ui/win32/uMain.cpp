#include "ui/win32/uMain.h"

#include <algorithm>
#include <exception>

#include "cli/system.h"
#include "conversion/wide_path_win32.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "ui/logic/window_rules.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {

namespace {

const wchar_t* const kClassName = L"TfMain";
const wchar_t* const kPanelClassName = L"TPanel";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int TextWidth(const std::wstring& text, HFONT font) {
  HDC device = GetDC(nullptr);
  HGDIOBJ old = SelectObject(device, font);
  SIZE extent = {};
  GetTextExtentPoint32W(device, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(device, old);
  ReleaseDC(nullptr, device);
  return extent.cx;
}

void Register(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW type = {};
  type.cbSize = sizeof type;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hIcon = LoadIconW(instance, L"MAINICON");
  type.hCursor = LoadCursor(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = name;
  RegisterClassExW(&type);
}

}  // namespace

TfMain::TfMain(HINSTANCE instance, const std::string& executablePath, MessageBoxes& messages,
               TfHelp& help)
    : logic(*this, executablePath, LocateIniFile),
      openDialog_{false, L"txt", FolderOf(executablePath), {}},
      waypointsDialog_{true, L"wpt", {}, {}},
      tracksDialog_{true, L"plt", {}, {}},
      messages_(messages),
      help_(help),
      font_(WindowFont()),
      bold_(WindowFont(true)),
      link_(WindowFont(false, true)) {
  logic.decimalSeparator = cli::LocaleDecimalSeparator();
  Register(instance, kClassName, Procedure);
  Register(instance, kPanelClassName, PanelProcedure);
  // A client area of 523 by 250.
  RECT outer = {0, 0, 523, 250};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  window = CreateWindowExW(kExStyle, kClassName, Widen(kMainCaption).c_str(), kStyle, 0, 0,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           instance, this);
  CreateControls(instance);
  messages_.SetOwner(window);
  Guarded(messages_, [this] { logic.FormCreate(); });
}

TfMain::~TfMain() {
  messages_.SetOwner(nullptr);
  DestroyWindow(window);
  for (HFONT font : {font_, bold_, link_}) DeleteObject(font);
}

void TfMain::CreateControls(HINSTANCE instance) {
  auto control = [&](HWND parent, const wchar_t* type, const std::wstring& text, DWORD style,
                     DWORD exStyle, RECT place, HFONT font) {
    HWND result =
        CreateWindowExW(exStyle, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right, place.bottom, parent, nullptr, instance, nullptr);
    SendMessageW(result, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return result;
  };
  // Labels take the width of their text, so that no substitute font cuts it.
  auto label = [&](HWND parent, const char* text, RECT place, HFONT font) {
    const std::wstring caption = Widen(text);
    place.right = std::max<LONG>(place.right, TextWidth(caption, font));
    return control(parent, L"STATIC", caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, place, font);
  };
  auto button = [&](const char* text, RECT place, HFONT font) {
    return control(Panel1, L"BUTTON", Widen(text), WS_TABSTOP | BS_PUSHBUTTON, 0, place, font);
  };
  auto edit = [&](RECT place) {
    HWND result =
        control(Panel1, L"EDIT", {}, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, place, font_);
    // Paths have no length limit of their own.
    SendMessageW(result, EM_SETLIMITTEXT, 0, 0);
    return result;
  };

  Panel1 = control(window, kPanelClassName, {}, 0, WS_EX_CONTROLPARENT, {16, 16, 489, 209}, font_);
  SetWindowLongPtrW(Panel1, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Label1 = label(Panel1, "Исходный файл (с разделителями-табуляциями)", {48, 16, 246, 13}, font_);
  Button4 = button("<<", {16, 32, 21, 21}, bold_);
  Edit1 = edit({48, 32, 425, 21});
  Label2 = label(Panel1, "Файл путевых точек", {48, 64, 104, 13}, font_);
  Button5 = button(">>", {16, 80, 21, 21}, bold_);
  Edit2 = edit({48, 80, 425, 21});
  Button1 = button("Делать", {96, 168, 75, 25}, font_);
  Button2 = button("Помощь", {200, 168, 75, 25}, font_);
  Button3 = button("Выход", {304, 168, 75, 25}, font_);
  Label6 = label(Panel1, "Файл трека", {48, 112, 61, 13}, font_);
  Edit3 = edit({48, 128, 425, 21});
  Button6 = button(">>", {17, 128, 21, 22}, bold_);
  Label3 = label(window, "Tavrinok 1.1", {16, 232, 73, 13}, bold_);
  Label5 = label(window, "(24/12/2006)", {96, 232, 64, 13}, font_);
  Label4 = control(
      window, L"STATIC", Widen(kWebPageAddress), SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0,
      {296, 232, std::max<LONG>(201, TextWidth(Widen(kWebPageAddress), link_)), 13}, link_);
  lastFocus_ = Button4;
}

void TfMain::Show() {
  Centre(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(Button4);
}

HWND TfMain::EditOf(PathBox box) const {
  switch (box) {
    case PathBox::kSource:
      return Edit1;
    case PathBox::kWaypoints:
      return Edit2;
    case PathBox::kTracks:
      break;
  }
  return Edit3;
}

std::string TfMain::PathIn(PathBox box) {
  return TextOf(EditOf(box));
}

void TfMain::ShowPath(PathBox box, const std::string& bytes) {
  ShowText(EditOf(box), bytes);
}

void TfMain::ShowLoadedPath(PathBox box, const std::string& bytes) {
  ShowPath(box, bytes);
}

std::optional<std::string> TfMain::ChooseFile(PathBox box, const std::string& fileName) {
  FileDialog dialog = box == PathBox::kSource      ? openDialog_
                      : box == PathBox::kWaypoints ? waypointsDialog_
                                                   : tracksDialog_;
  dialog.fileName = fileName;
  if (!Execute(window, dialog)) return std::nullopt;
  return dialog.fileName;
}

void TfMain::MoveTo(int left, int top) {
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfMain::Button1Click() {
  HCURSOR normal = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  logic.Button1Click(messages_);
  SetCursor(normal);
}

void TfMain::Button2Click() {
  help_.ShowWindow();
}

void TfMain::Button3Click() {
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void TfMain::Label4Click() {
  OpenWebPage(registry_, shell_, TextOf(Label4));
}

void TfMain::OnCommand(HWND control, WORD notification) {
  if (control == Label4) {
    if (notification == STN_CLICKED) Guarded(messages_, [this] { Label4Click(); });
    return;
  }
  if (notification != BN_CLICKED) return;
  const std::pair<HWND, void (TfMain::*)()> handlers[] = {{Button1, &TfMain::Button1Click},
                                                          {Button2, &TfMain::Button2Click},
                                                          {Button3, &TfMain::Button3Click}};
  for (const auto& [button, handler] : handlers)
    if (button == control) Guarded(messages_, [this, handler] { (this->*handler)(); });
  const std::pair<HWND, void (MainWindowLogic::*)()> choosers[] = {
      {Button4, &MainWindowLogic::Button4Click},
      {Button5, &MainWindowLogic::Button5Click},
      {Button6, &MainWindowLogic::Button6Click}};
  for (const auto& [button, handler] : choosers)
    if (button == control) Guarded(messages_, [this, handler] { (logic.*handler)(); });
}

LRESULT CALLBACK TfMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* main = reinterpret_cast<TfMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (main == nullptr || main->window == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  return main->Handle(message, wParam, lParam);
}

LRESULT TfMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == Label4) {
        const auto device = reinterpret_cast<HDC>(wParam);
        SetTextColor(device, RGB(0, 0, 255));
        SetBkColor(device, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == Label4) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // The focus comes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr) {
        SetFocus(lastFocus_);
      }
      return 0;
    case WM_SETTINGCHANGE:
      // The user may have changed the decimal separator.
      logic.decimalSeparator = cli::LocaleDecimalSeparator();
      break;
    case WM_CLOSE:
      // Ends the event loop; the windows go, and the settings are saved, after it.
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TfMain::PanelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
      // The panel's controls belong to the window.
      return SendMessageW(GetParent(panel), message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC device = BeginPaint(panel, &paint);
      RECT edge;
      GetClientRect(panel, &edge);
      DrawEdge(device, &edge, BDR_RAISEDINNER, BF_RECT);
      EndPaint(panel, &paint);
      return 0;
    }
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace tavrinok::ui::win32

/*
 * Builds a top-level window and its child controls from the shared control table, scaled to the
 * screen dpi, and routes Windows messages to the platform-independent logic object. TfMain is that
 * logic's view: the logic reads and writes paths through PathIn and ShowPath, asks for files
 * through ChooseFile and moves the window through MoveTo. The constructor's order matters: the
 * window must exist before CreateControls, and the message boxes need it as owner before
 * FormCreate runs. Procedure finds the object through the user data stored at WM_NCCREATE and
 * forwards to Handle once `window` is set. Button, link and drop events run inside Guarded with
 * the message boxes.
 */
#include "ui/win32/uMain.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "conversion/files/wide_path_win32.h"
#include "conversion/text/locale_separator.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "ui/logic/window_layout.h"
#include "ui/logic/window_rules.h"
#include "ui/win32/window_parts.h"

namespace tavrinok::ui::win32 {

namespace {

const wchar_t* const kClassName = L"TfMain";
const wchar_t* const kPanelClassName = L"TPanel";
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Everything before the last slash or backslash: "C:\a\b.exe" gives "C:\a", and a name without a
// separator gives an empty folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Measures with the font selected into the screen's device context, and puts the previous font
// back before releasing the context.
SIZE TextExtent(const std::wstring& text, HFONT font) {
  HDC device = GetDC(nullptr);
  HGDIOBJ old = SelectObject(device, font);
  SIZE extent = {};
  GetTextExtentPoint32W(device, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(device, old);
  ReleaseDC(nullptr, device);
  return extent;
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

// Members initialize in declaration order, so dpi is set before the fonts are scaled to it. The
// source dialog starts in the executable's folder and the output dialogs in no folder.
TfMain::TfMain(HINSTANCE instance, const std::string& executablePath, MessageBoxes& messages,
               TfHelp& help)
    : dpi(ScreenDpi()),
      logic(*this, executablePath, LocateIniFile),
      openDialog_{PathBox::kSource, FolderOf(executablePath), {}},
      waypointsDialog_{PathBox::kWaypoints, {}, {}},
      tracksDialog_{PathBox::kTracks, {}, {}},
      messages_(messages),
      help_(help),
      font_(WindowFont(dpi)),
      bold_(WindowFont(dpi, true)),
      link_(WindowFont(dpi, false, true)) {
  logic.decimalSeparator = LocaleDecimalSeparator();
  Register(instance, kClassName, Procedure);
  Register(instance, kPanelClassName, PanelProcedure);
  // The client area's size, the frame added.
  RECT outer = {0, 0, Scaled(kMainWindow.width, dpi), Scaled(kMainWindow.height, dpi)};
  AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
  // While CreateWindowExW runs, `window` is still null, so Procedure gives those messages default
  // handling; Handle runs only after this assignment.
  window = CreateWindowExW(kExStyle, kClassName, Widen(kMainWindow.caption).c_str(), kStyle, 0, 0,
                           outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                           instance, this);
  CreateControls(instance);
  // Files dropped on the window or its boxes arrive as WM_DROPFILES.
  DragAcceptFiles(window, TRUE);
  messages_.SetOwner(window);
  // Runs last, after the controls exist and the boxes have an owner.
  Guarded(messages_, [this] { logic.FormCreate(); });
}

TfMain::~TfMain() {
  // The owner is cleared first so that no later box is owned by a destroyed window.
  messages_.SetOwner(nullptr);
  DestroyWindow(window);
  // A stock font from WindowFont's last fallback may be among these; deleting it does nothing.
  for (HFONT font : {font_, bold_, link_}) DeleteObject(font);
}

void TfMain::CreateControls(HINSTANCE instance) {
  // Starts with the window's own name; each panel adds its name as it is created, so tab order is
  // later set inside every container.
  std::vector<const char*> parents{kMainWindow.name};
  for (const ControlSpec& spec : MainWindowControls()) {
    // Links get the underlined font, bold specs the bold one, and the rest the plain one.
    HFONT font = spec.kind == ControlKind::kLink ? link_ : spec.bold ? bold_ : font_;
    const std::wstring caption = Widen(spec.caption);
    Place place = Scaled(spec.place, dpi);
    const wchar_t* type = L"STATIC";
    DWORD style = 0;
    DWORD exStyle = 0;
    switch (spec.kind) {
      case ControlKind::kPanel:
        // WS_EX_CONTROLPARENT lets dialog-style keyboard navigation treat the panel's children as
        // the window's own.
        type = kPanelClassName;
        exStyle = WS_EX_CONTROLPARENT;
        parents.push_back(spec.name);
        break;
      case ControlKind::kLabel:
      case ControlKind::kLink: {
        // SS_NOTIFY makes the link send the STN_CLICKED that OnCommand handles; SS_NOPREFIX shows
        // an ampersand as written.
        style = SS_LEFTNOWORDWRAP | SS_NOPREFIX | (spec.kind == ControlKind::kLink ? SS_NOTIFY : 0);
        // A label takes the size of its text where that is larger, so that
        // no substitute font cuts it.
        const SIZE text = TextExtent(caption, font);
        place.width = std::max<int>(place.width, text.cx);
        place.height = std::max<int>(place.height, text.cy);
        break;
      }
      case ControlKind::kButton:
        type = L"BUTTON";
        style = WS_TABSTOP | (spec.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ControlKind::kEdit:
        type = L"EDIT";
        style = WS_TABSTOP | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    }
    // Control finds only controls made earlier in this loop, so the table must list each panel
    // before its children; an unknown parent gives null.
    HWND parent = spec.parent == std::string_view(kMainWindow.name) ? window : Control(spec.parent);
    HWND control =
        CreateWindowExW(exStyle, type, caption.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.width, place.height, parent, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Paths have no length limit of their own.
    if (spec.kind == ControlKind::kEdit) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    controls_.emplace(spec.name, control);
  }
  // Tab goes through siblings in their stacking order: each stop in turn goes
  // to the bottom.
  for (const char* parent : parents)
    for (const ControlSpec* stop : TabStops(parent)) {
      // With stops A, B, C: A goes to the bottom, then B below A, then C below B, so Tab visits A,
      // B, C in that order.
      SetWindowPos(Control(stop->name), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // The window's name is first in parents, so its first stop, if it has one, becomes
      // firstStop_.
      if (firstStop_ == nullptr) firstStop_ = Control(stop->name);
    }
  // The first activation in WM_ACTIVATE puts the focus here.
  lastFocus_ = firstStop_;
}

HWND TfMain::Control(std::string_view name) const {
  // The std::less<> comparator lets find take a string_view without building a std::string.
  const auto control = controls_.find(name);
  return control == controls_.end() ? nullptr : control->second;
}

void TfMain::Show() {
  Centre(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(firstStop_);
}

HWND TfMain::EditOf(PathBox box) const {
  // Any value other than source or waypoints falls through to Edit3, the tracks box.
  switch (box) {
    case PathBox::kSource:
      return Control("Edit1");
    case PathBox::kWaypoints:
      return Control("Edit2");
    case PathBox::kTracks:
      break;
  }
  return Control("Edit3");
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
  // Works on a copy of the member, so a confirmed file is not kept in it; each call starts from
  // the fileName the logic passes.
  FileDialog dialog = box == PathBox::kSource      ? openDialog_
                      : box == PathBox::kWaypoints ? waypointsDialog_
                                                   : tracksDialog_;
  dialog.fileName = fileName;
  // Cancelling gives nullopt; otherwise the result is the confirmed path in UTF-8.
  if (!Execute(window, dialog)) return std::nullopt;
  return dialog.fileName;
}

void TfMain::MoveTo(int left, int top) {
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfMain::Button1Click() {
  // The wait cursor shows while the logic's run is in progress, and the previous cursor comes back
  // when it returns.
  HCURSOR normal = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  logic.Button1Click(messages_);
  SetCursor(normal);
}

void TfMain::Button2Click() {
  help_.ShowWindow();
}

void TfMain::Button3Click() {
  // Posting WM_CLOSE takes the same path as the close box: Handle ends the event loop.
  PostMessageW(window, WM_CLOSE, 0, 0);
}

void TfMain::Label4Click() {
  // The link's own caption is the address that gets opened.
  OpenWebPage(registry_, shell_, TextOf(Control("Label4")));
}

void TfMain::FilesDropped(HDROP drop) {
  POINT point = {};
  // The drop point comes in client coordinates and is made screen-relative to compare with
  // GetWindowRect.
  DragQueryPoint(drop, &point);
  ClientToScreen(window, &point);
  // Only the first of several files counts, as on Linux.
  std::wstring file(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
  file.resize(DragQueryFileW(drop, 0, file.data(), static_cast<UINT>(file.size())));
  // The drop handle is freed here; the point and the path have already been copied out of it.
  DragFinish(drop);
  if (file.empty()) return;
  const std::string path = Narrow(file);
  // Compares the drop point with a box's screen rectangle; a failed GetWindowRect counts as not
  // over the box.
  const auto over = [&point](HWND box) {
    RECT place;
    return GetWindowRect(box, &place) && PtInRect(&place, point);
  };
  if (over(EditOf(PathBox::kWaypoints)))
    logic.Edit2DropFile(path);
  else if (over(EditOf(PathBox::kTracks)))
    logic.Edit3DropFile(path);
  else
    logic.FormDropFile(path);
}

void TfMain::OnCommand(HWND control, WORD notification) {
  // Label4 is a static control, so its clicks come as STN_CLICKED rather than BN_CLICKED; its
  // other notifications are dropped.
  if (control == Control("Label4")) {
    if (notification == STN_CLICKED) Guarded(messages_, [this] { Label4Click(); });
    return;
  }
  if (notification != BN_CLICKED) return;
  // Buttons 1 to 3 run TfMain's own handlers, while Buttons 4 to 6 call the logic directly; a
  // control matches at most one entry.
  const std::pair<const char*, void (TfMain::*)()> handlers[] = {
      {"Button1", &TfMain::Button1Click},
      {"Button2", &TfMain::Button2Click},
      {"Button3", &TfMain::Button3Click}};
  for (const auto& [button, handler] : handlers)
    if (Control(button) == control) Guarded(messages_, [this, handler] { (this->*handler)(); });
  const std::pair<const char*, void (MainWindowLogic::*)()> choosers[] = {
      {"Button4", &MainWindowLogic::Button4Click},
      {"Button5", &MainWindowLogic::Button5Click},
      {"Button6", &MainWindowLogic::Button6Click}};
  for (const auto& [button, handler] : choosers)
    if (Control(button) == control) Guarded(messages_, [this, handler] { (logic.*handler)(); });
}

LRESULT CALLBACK TfMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* main = reinterpret_cast<TfMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages before WM_NCCREATE and those sent during CreateWindowExW get default handling.
  if (main == nullptr || main->window == nullptr)
    return DefWindowProcW(window, message, wParam, lParam);
  return main->Handle(message, wParam, lParam);
}

LRESULT TfMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A zero lParam comes from a menu or accelerator, not from a control, and is ignored.
      if (lParam != 0) OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      // Blue text on the button-face colour makes Label4 look like a link; the returned brush
      // paints its background.
      if (reinterpret_cast<HWND>(lParam) == Control("Label4")) {
        const auto device = reinterpret_cast<HDC>(wParam);
        SetTextColor(device, RGB(0, 0, 255));
        SetBkColor(device, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      // Returning TRUE keeps DefWindowProcW from setting the arrow cursor back.
      if (reinterpret_cast<HWND>(wParam) == Control("Label4")) {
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
    case WM_DROPFILES:
      // The handle is captured by value because the lambda runs inside Guarded.
      Guarded(messages_, [this, wParam] { FilesDropped(reinterpret_cast<HDROP>(wParam)); });
      return 0;
    case WM_SETTINGCHANGE:
      // The user may have changed the decimal separator.
      logic.decimalSeparator = LocaleDecimalSeparator();
      // Falls through to DefWindowProcW as well.
      break;
    case WM_CLOSE:
      // Ends the event loop; the windows go, and the settings are saved, after it.
      PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      // TRUE lets the session end without asking the user.
      return TRUE;
    case WM_ENDSESSION:
      // Reached from the event loop or a box's, never inside a rename.
      if (wParam != FALSE && sessionEnding) sessionEnding();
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
      // The raised inner edge drawn around the client area is the panel's border; the class brush
      // paints the rest.
      DrawEdge(device, &edge, BDR_RAISEDINNER, BF_RECT);
      EndPaint(panel, &paint);
      return 0;
    }
  }
  return DefWindowProcW(panel, message, wParam, lParam);
}

}  // namespace tavrinok::ui::win32

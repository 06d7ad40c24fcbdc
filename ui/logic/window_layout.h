// The two windows and the main window's controls as laid out at 96 dots per
// inch, written once: the Qt and the Win32 windows are built from these
// tables and the tests check the windows against them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tavrinok::ui {

extern const char* const kWebPageAddress;

struct WindowSpec {
  const char* name;
  const char* caption;  // UTF-8
  // The main window's client area; the help window's outer size, frame and
  // title bar included.
  int width;
  int height;
  const char* fontName;
  int fontHeight;  // pixels; negative: the characters' height without leading
};

extern const WindowSpec kMainWindow;
extern const WindowSpec kHelpWindow;

// A link is a label that is clicked: blue, underlined, with the hand pointer.
enum class ControlKind { kPanel, kLabel, kButton, kEdit, kLink };

struct Place {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const Place&) const = default;
};

struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char* parent;   // kMainWindow's name or a panel's
  Place place;          // relative to the parent
  const char* caption;  // UTF-8; an edit box's text starts empty
  bool bold;
  int tabOrder;  // among the parent's children; -1: no tab stop
  bool defaultButton;
};

// In the order they are created: a panel before its children.
std::span<const ControlSpec> MainWindowControls();
// The controls of `parent` that take the focus by Tab, in tab order.
std::vector<const ControlSpec*> TabStops(std::string_view parent);

// A 96-dpi length at `dpi`, as forms scale: pixels * dpi / 96 rounded to
// nearest, halves away from zero (the system's MulDiv).
int Scaled(int pixels, int dpi);
// A control's place at `dpi`: its edges scale, so neighbours stay neighbours.
Place Scaled(const Place& place, int dpi);

}  // namespace tavrinok::ui

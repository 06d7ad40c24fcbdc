/*
 * Holds the main window's controls and both windows' sizes at 96 dpi as constant tables, and
 * derives from them the tab order and the lengths at other resolutions. Each control names its
 * parent, and a panel comes before its children. TabStops and Scaled read only these tables.
 */
#include "ui/logic/window_layout.h"

#include <algorithm>
#include <cstdint>

#include "tavrinok_version.h"

namespace tavrinok::ui {

namespace {

constexpr char kAddress[] = "https://tavrinok.example.org/";
constexpr char kFont[] = "MS Sans Serif";

using enum ControlKind;
// clang-format off
constexpr ControlSpec kControls[] = {
    // name      kind     parent    left top width height  caption  bold  tab  default
    {"Panel1",  kPanel,  "fMain",  {16,  16,  489, 209}, "", false, 0, false},
    {"Label1",  kLabel,  "Panel1", {48,  16,  246, 13},
     "Исходный файл (с разделителями-табуляциями)", false, -1, false},
    {"Button4", kButton, "Panel1", {16,  32,  21,  21},  "<<", true, 0, false},
    {"Edit1",   kEdit,   "Panel1", {48,  32,  425, 21},  "", false, 1, false},
    {"Label2",  kLabel,  "Panel1", {48,  64,  104, 13},  "Файл путевых точек", false, -1, false},
    {"Button5", kButton, "Panel1", {16,  80,  21,  21},  ">>", true, 2, false},
    {"Edit2",   kEdit,   "Panel1", {48,  80,  425, 21},  "", false, 3, false},
    {"Button1", kButton, "Panel1", {96,  168, 75,  25},  "Делать", false, 4, false},
    {"Button2", kButton, "Panel1", {200, 168, 75,  25},  "Помощь", false, 5, false},
    {"Button3", kButton, "Panel1", {304, 168, 75,  25},  "Выход", false, 6, false},
    {"Label6",  kLabel,  "Panel1", {48,  112, 61,  13},  "Файл трека", false, -1, false},
    {"Edit3",   kEdit,   "Panel1", {48,  128, 425, 21},  "", false, 7, false},
    {"Button6", kButton, "Panel1", {17,  128, 21,  22},  ">>", true, 8, false},
    {"Label3",  kLabel,  "fMain",  {16,  232, 73,  13},  "Tavrinok " TAVRINOK_VERSION, true, -1, false},
    {"Label5",  kLabel,  "fMain",  {96,  232, 64,  13},  "(24/12/2006)", false, -1, false},
    {"Label4",  kLink,   "fMain",  {296, 232, 201, 13},  kAddress, false, -1, false},
};
// clang-format on

}  // namespace

const char* const kWebPageAddress = kAddress;

const WindowSpec kMainWindow = {
    "fMain", "Формирование файла путевых точек для OziExplorer", 523, 250, kFont, -11};
const WindowSpec kHelpWindow = {"fHelp", "Помощь Tavrinok", 499, 425, kFont, -11};

std::span<const ControlSpec> MainWindowControls() {
  return kControls;
}

std::vector<const ControlSpec*> TabStops(std::string_view parent) {
  std::vector<const ControlSpec*> stops;
  for (const ControlSpec& control : kControls)
    if (control.parent == parent && control.tabOrder >= 0 && control.kind != kPanel)
      stops.push_back(&control);
  // The stable sort keeps table order among equal numbers; for Panel1 the result runs Button4,
  // Edit1, Button5, Edit2, Button1, Button2, Button3, Edit3, Button6.
  std::ranges::stable_sort(stops, {}, &ControlSpec::tabOrder);
  return stops;
}

int Scaled(int pixels, int dpi) {
  // The product is taken in 64 bits, so pixels times dpi cannot overflow int before the division.
  const std::int64_t product = std::int64_t{pixels} * dpi;
  // Adding or subtracting 48, half of 96, before the truncating division rounds halves away from
  // zero: 21 at 144 dpi is 31.5, which gives 32, and -21 gives -32.
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : (product - 48) / 96);
}

Place Scaled(const Place& place, int dpi) {
  const int left = Scaled(place.left, dpi);
  const int top = Scaled(place.top, dpi);
  // Width and height come from the scaled edges, not the scaled sizes: Button6 at 120 dpi has left
  // 17 → 21 and right 38 → 48, so its width is 27, where Scaled(21) alone gives 26.
  return {left, top, Scaled(place.left + place.width, dpi) - left,
          Scaled(place.top + place.height, dpi) - top};
}

}  // namespace tavrinok::ui

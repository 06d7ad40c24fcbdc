// The window table both toolkits build from: a panel comes before its
// controls, the tab stops count up without gaps, and at every scale the
// controls stay inside their parent without running into each other.
#include "ui/logic/window_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tavrinok::ui {
namespace {

// Scaled multiplies by dpi over 96 and rounds halves away from zero. For example, -11 at 120 is
// -13.75, giving -14; 13 at 144 is 19.5, giving 20; -13 at 144 is -19.5, giving -20; 1 at 48 is
// 0.5, giving 1.
TEST(WindowTableTest, ScalesAsMulDivRoundsHalvesAwayFromZero) {
  const struct {
    int pixels, dpi, scaled;
  } cases[] = {{-11, 96, -11}, {-11, 120, -14}, {-11, 144, -17}, {-11, 192, -22}, {13, 144, 20},
               {21, 120, 26},  {0, 144, 0},     {523, 144, 785}, {-13, 144, -20}, {1, 48, 1}};
  for (const auto& each : cases)
    EXPECT_EQ(Scaled(each.pixels, each.dpi), each.scaled) << each.pixels << " at " << each.dpi;
}

// Place holds left, top, width and height, and the scaled width is the scaled right minus the
// scaled left: 214 - 120 = 94.
TEST(WindowTableTest, EdgesScaleSoThatWidthsFollowTheRoundedEdges) {
  // Button1 at 120 dpi: left 96 and right 171 become 120 and 214.
  EXPECT_EQ(Scaled(Place{96, 168, 75, 25}, 120), (Place{120, 210, 94, 31}));
  // At 96 dpi every value stays unchanged.
  EXPECT_EQ(Scaled(Place{17, 128, 21, 22}, 96), (Place{17, 128, 21, 22}));
}

// The main window is seeded as created, so each control must follow its parent and appear only
// once.
TEST(WindowTableTest, PanelsComeFirstAndTabStopsCountUp) {
  std::set<std::string> created{kMainWindow.name};
  std::map<std::string, int> stops;
  for (const ControlSpec& control : MainWindowControls()) {
    EXPECT_TRUE(created.contains(control.parent)) << control.name << " before its parent";
    EXPECT_TRUE(created.insert(control.name).second) << control.name << " twice";
    const bool takesFocus = control.kind == ControlKind::kButton ||
                            control.kind == ControlKind::kEdit ||
                            control.kind == ControlKind::kPanel;
    // Buttons, edits and panels need a tab order of 0 or more and other kinds a negative one.
    // Within each parent, stops count 0, 1, 2 and so on; the map's default 0 starts each count.
    EXPECT_EQ(control.tabOrder >= 0, takesFocus) << control.name;
    if (takesFocus) {
      EXPECT_EQ(control.tabOrder, stops[control.parent]++) << control.name;
    }
  }
  EXPECT_STREQ(TabStops("Panel1").front()->name, "Button4");
  EXPECT_EQ(TabStops("Panel1").size(), 9u);
}

class ScaledWindowTableTest : public testing::TestWithParam<int> {};

// Positions are relative to the parent, so each control is stored as {0, 0, width, height} to
// serve as a later parent. Each control must fit its parent and stay apart from earlier siblings;
// shared edges count as apart.
TEST_P(ScaledWindowTableTest, ControlsStayInsideTheirParentAndApart) {
  const int dpi = GetParam();
  std::map<std::string, Place> places{
      {kMainWindow.name, {0, 0, Scaled(kMainWindow.width, dpi), Scaled(kMainWindow.height, dpi)}}};
  std::multimap<std::string, Place> children;
  for (const ControlSpec& control : MainWindowControls()) {
    const Place place = Scaled(control.place, dpi);
    const Place& parent = places.at(control.parent);
    EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.left + place.width <= parent.width &&
                place.top + place.height <= parent.height)
        << control.name << " leaves " << control.parent;
    for (auto [at, end] = children.equal_range(control.parent); at != end; ++at) {
      const Place& other = at->second;
      const bool apart =
          place.left >= other.left + other.width || other.left >= place.left + place.width ||
          place.top >= other.top + other.height || other.top >= place.top + place.height;
      EXPECT_TRUE(apart) << control.name << " runs into a control before it";
    }
    children.insert({control.parent, place});
    places[control.name] = {0, 0, place.width, place.height};
  }
}

// 96 dpi is the unscaled base, and the others are 125%, 150% and 200%.
INSTANTIATE_TEST_SUITE_P(Dpi, ScaledWindowTableTest, testing::Values(96, 120, 144, 192));

}  // namespace
}  // namespace tavrinok::ui

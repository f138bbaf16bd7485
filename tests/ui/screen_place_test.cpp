// Placing the window in the screen's work area and the error box over it.
#include "ui/screen_place.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vk0::ui {

void PrintTo(const TScreenRect& rect, std::ostream* out) {
  *out << rect.Left << "," << rect.Top << " " << rect.Width << "x" << rect.Height;
}

namespace {

TEST(FitToWorkArea, MovesTheRectangleJustEnoughAndKeepsItsSize) {
  const TScreenRect designed{782, 56, 344, 415};
  struct Case {
    TScreenRect workArea, expected;
  };
  const Case cases[] = {
      {{0, 0, 1280, 1024}, {782, 56, 344, 415}},      // fits: kept to the pixel
      {{0, 0, 1126, 471}, {782, 56, 344, 415}},       // fits exactly
      {{0, 0, 1024, 768}, {680, 56, 344, 415}},       // too far right
      {{0, 0, 1125, 470}, {781, 55, 344, 415}},       // one pixel over on both axes
      {{0, 0, 800, 400}, {456, 0, 344, 415}},         // lower than the window: top edge
      {{0, 0, 300, 300}, {0, 0, 344, 415}},           // smaller than the window
      {{0, 40, 1280, 984}, {782, 56, 344, 415}},      // a panel at the top, clear of it
      {{0, 100, 1280, 924}, {782, 100, 344, 415}},    // a taller panel at the top
      {{900, 0, 1280, 1024}, {900, 56, 344, 415}},    // a second screen to the right
      {{-1280, 0, 1280, 1024}, {-344, 56, 344, 415}}, // a second screen to the left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.workArea));
    EXPECT_EQ(FitToWorkArea(designed, c.workArea), c.expected);
  }
}

TEST(CenterOver, CentresTheBoxOnItsOwnerInsideTheWorkArea) {
  const TScreenRect screen{0, 0, 1024, 768};
  struct Case {
    TScreenRect owner, expected;
  };
  const Case cases[] = {
      {{782, 56, 344, 415}, {724, 213, 300, 100}}, // partly off the screen: moved back in
      {{100, 100, 344, 415}, {122, 257, 300, 100}},
      {{100, 100, 345, 416}, {122, 258, 300, 100}}, // odd remainders round down
      {{-500, 700, 344, 415}, {0, 668, 300, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.owner));
    EXPECT_EQ(CenterOver({0, 0, 300, 100}, c.owner, screen), c.expected);
  }
}

} // namespace
} // namespace vk0::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/placement_test.cpp: a native window kept on the screen with the window
// manager's decorations around it, its size in whole units.
#include <gtest/gtest.h>

#include "placement.h"

namespace {

struct PlaceCase {
  const char* what;
  SDL_Rect inside;
  int scale;
  SDL_Rect placed;
};

class KeepOnScreenTest : public testing::TestWithParam<PlaceCase> {};

// A 1280 x 1024 screen; openbox's decorations: a title bar of 20, borders of 1.
TEST_P(KeepOnScreenTest, TheTitleBarAndEveryEdgeStayReachable) {
  const PlaceCase& c = GetParam();
  const SDL_Rect got = pm::sdl::KeepOnScreen(c.inside, pm::sdl::Decorations{20, 1, 1, 1},
                                             {0, 0, 1280, 1024}, c.scale);
  EXPECT_EQ((std::vector<int>{got.x, got.y, got.w, got.h}),
            (std::vector<int>{c.placed.x, c.placed.y, c.placed.w, c.placed.h}))
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    All, KeepOnScreenTest,
    testing::Values(
        PlaceCase{"on the screen: where it is", {160, 128, 960, 768}, 1, {160, 128, 960, 768}},
        PlaceCase{"title bar above the screen", {100, 0, 400, 300}, 1, {100, 20, 400, 300}},
        PlaceCase{"left of the screen", {-50, 100, 400, 300}, 1, {1, 100, 400, 300}},
        PlaceCase{"past the bottom right", {1100, 900, 400, 300}, 1, {879, 723, 400, 300}},
        PlaceCase{"taller than the screen, at scale 2: cut to whole units",
                  {0, -884, 2440, 1920},
                  2,
                  {1, 20, 1278, 1002}}));

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/scale_test.cpp: units and display pixels at scales 1, 2 and 3: points, window
// rectangles, sizes that are no whole number of units, and the enlarged picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixel_scale.h"

namespace {

using pm::sdl::PixelScale;

std::string Text(const SDL_Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

struct PointCase {
  int scale;
  int nativeX, nativeY, nativeHeight;
  LONG x, y;  // units, origin bottom left
};

TEST(PixelScale, MousePointsLandOnTheUnitUnderThem) {
  const PointCase cases[] = {
      {1, 0, 0, 400, 0, 399},      // top left corner
      {1, 639, 399, 400, 639, 0},  // bottom right corner
      {2, 0, 0, 800, 0, 399},      // both pixels of a unit are that unit
      {2, 1, 1, 800, 0, 399},      {2, 2, 2, 800, 1, 398},
      {2, 1279, 799, 800, 639, 0},  // the last pixel is the last unit, not one past it
      {3, 5, 5, 1200, 1, 398},     {3, 6, 1199, 1200, 2, 0},
      {2, -1, -1, 800, -1, 400},  // outside the window (a drag): still the unit it is in
      {3, -3, 0, 1200, -1, 399},
  };
  for (const PointCase& c : cases) {
    const POINTL p = PixelScale(c.scale).pointInWindow(c.nativeX, c.nativeY, c.nativeHeight);
    EXPECT_EQ(p.x, c.x) << "scale " << c.scale << ", a click at " << c.nativeX << ","
                        << c.nativeY << " went to the wrong column";
    EXPECT_EQ(p.y, c.y) << "scale " << c.scale << ", a click at " << c.nativeX << ","
                        << c.nativeY << " went to the wrong row";
  }
}

struct RectCase {
  int scale;
  SDL_Rect native;  // what the desktop reports
  SDL_Rect units;   // what the window system is told
  SDL_Rect whole;   // the native rectangle that holds exactly those units
};

TEST(PixelScale, ReportedRectanglesBecomeWholeUnits) {
  const RectCase cases[] = {
      {1, {10, 20, 641, 399}, {10, 20, 641, 399}, {10, 20, 641, 399}},
      {2, {100, 40, 1280, 800}, {50, 20, 640, 400}, {100, 40, 1280, 800}},
      // Odd sizes round to the nearest unit, halves up.
      {2, {100, 40, 1281, 799}, {50, 20, 641, 400}, {100, 40, 1282, 800}},
      {3, {9, 9, 301, 302}, {3, 3, 100, 101}, {9, 9, 300, 303}},
      {3, {10, 11, 1, 2}, {3, 3, 1, 1}, {9, 9, 3, 3}},          // never smaller than one unit
      {2, {-3, -1, 10, 10}, {-2, -1, 5, 5}, {-4, -2, 10, 10}},  // partly off the screen
  };
  for (const RectCase& c : cases) {
    const PixelScale scale(c.scale);
    const SDL_Rect units = scale.toUnits(c.native);
    EXPECT_EQ(Text(units), Text(c.units))
        << "scale " << c.scale << ": the window system was told the wrong place or size for "
        << Text(c.native);
    EXPECT_EQ(Text(scale.toNative(units)), Text(c.whole))
        << "scale " << c.scale << ": the native window would not fit the picture";
  }
}

TEST(PixelScale, ScaleBelowOneIsOne) {
  for (const int factor : {0, -2}) {
    const PixelScale scale(factor);
    EXPECT_EQ(scale.factor(), 1);
    EXPECT_EQ(Text(scale.toUnits(SDL_Rect{5, 6, 7, 8})), "5,6 7x8");
  }
}

TEST(PixelScale, PictureIsEnlargedByBlocksOfTheSameColour) {
  pm::Surface picture(3, 2);
  const uint32_t colours[2][3] = {{0x111111, 0x222222, 0x333333},
                                  {0x444444, 0x555555, 0x666666}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.row(y)[x] = colours[y][x];
  }
  for (const int factor : {1, 2, 3}) {
    std::vector<uint32_t> out{0xDEAD};  // what was there before is replaced
    pm::sdl::Replicate(picture, factor, out);
    const int width = 3 * factor;
    ASSERT_EQ(out.size(), static_cast<size_t>(width * 2 * factor)) << "scale " << factor;
    for (int y = 0; y < 2 * factor; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(out[static_cast<size_t>(y * width + x)], colours[y / factor][x / factor])
            << "scale " << factor << ": the pixel at " << x << "," << y
            << " is not its unit's colour (blurred or shifted)";
      }
    }
  }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Filling rectangles that cover nothing: an inverted rectangle, or the inset border of a
// window that has just vanished (its rectangle reads as empty), must leave every pixel
// alone and stay inside the surface.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/pm/paint/painter.h"
#include "platform/pm/paint/surface.h"
#include "support/case_name.h"

namespace {

struct FillCase {
  const char* name;
  RECTL rect;  // window coordinates
  std::size_t changedPixels;
};

class FillRectTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, ChangesOnlyThePixelsTheRectangleCovers) {
  const FillCase& c = GetParam();
  constexpr pm::Rgb kBackground = 0x112233;
  constexpr pm::Rgb kInk = 0xFFEEDD;
  pm::Surface surface(40, 30, kBackground);
  pm::Painter painter(surface, RECTL{5, 5, 35, 25}, RECTL{0, 0, 30, 20});
  painter.fillRect(c.rect, kInk);
  std::size_t changed = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if (surface.pixel(x, y) != kBackground) ++changed;
    }
  }
  EXPECT_EQ(changed, c.changedPixels)
      << "a button face filled from " << c.rect.xLeft << "," << c.rect.yBottom << " to "
      << c.rect.xRight << "," << c.rect.yTop << " painted the wrong area";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FillRectTest,
    testing::Values(FillCase{"Ordinary", RECTL{2, 2, 6, 5}, 12},
                    FillCase{"InvertedAcross", RECTL{10, 2, 4, 8}, 0},
                    FillCase{"InvertedUpDown", RECTL{2, 10, 8, 4}, 0},
                    FillCase{"InsetOfAVanishedWindow", RECTL{1, 1, -1, -1}, 0},
                    FillCase{"InvertedAndOutsideTheClip", RECTL{100, -50, -100, 50}, 0}),
    case_name::ByName());

}  // namespace

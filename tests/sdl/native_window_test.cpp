// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/native_window_test.cpp: a native window shows the areas of the picture it is
// given, enlarged, and keeps the rest as it was; drawn on SDL's off-screen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native_window.h"

namespace {

constexpr pm::Rgb kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

class NativeWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // the driver offers itself only when named
    if (SDL_VideoInit("dummy") != 0) GTEST_SKIP() << "no off-screen video: " << SDL_GetError();
  }
  void TearDown() override { SDL_VideoQuit(); }

  // The colour the window shows at a display pixel.
  static pm::Rgb Shown(pm::sdl::NativeWindow& window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window.handle());
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
    return (pm::Rgb{r} << 16) | (pm::Rgb{g} << 8) | b;
  }
};

TEST_F(NativeWindowTest, ShowsOnlyTheChangedAreasEnlarged) {
  std::string error;
  auto window = pm::sdl::NativeWindow::Create("test", 0, 0, 16, 8, false, 2, &error);
  ASSERT_TRUE(window) << error;
  pm::Surface picture(8, 4, kRed);
  window->draw(picture, {});
  EXPECT_EQ(Shown(*window, 15, 7), kRed) << "the first picture was not shown whole";

  picture.row(1)[3] = kBlue;   // in the area given
  picture.row(2)[5] = kGreen;  // outside it
  window->draw(picture, {pm::PixelRect{3, 1, 1, 1}, pm::PixelRect{6, 2, 10, 10}});
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(Shown(*window, 6 + dx, 2 + dy), kBlue)
          << "the changed pixel is not a 2 x 2 block at (6, 2): " << dx << ", " << dy;
    }
  }
  EXPECT_EQ(Shown(*window, 8, 2), kRed) << "the block spilled to the right";
  EXPECT_EQ(Shown(*window, 10, 4), kRed) << "an area that was not given changed on screen";

  // A window that lost what it showed (resized) is given the whole picture again.
  window->forget();
  window->draw(picture, {});
  EXPECT_EQ(Shown(*window, 11, 5), kGreen) << "the picture was not drawn again whole";
  EXPECT_EQ(Shown(*window, 7, 3), kBlue);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/ink.h: what was painted on a surface, as tests look at it.
#pragma once

#include <algorithm>

#include "platform/pm/paint/surface.h"

namespace paint_test {

// The box around every pixel that is not the background, in surface coordinates (top
// left origin, right and bottom exclusive); empty when nothing was painted.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;
  long pixels = 0;
  bool empty() const { return pixels == 0; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

inline Ink InkOf(const pm::Surface& s, pm::Rgb background, int fromX = 0, int fromY = 0,
                 int toX = -1, int toY = -1) {
  if (toX < 0) toX = s.width();
  if (toY < 0) toY = s.height();
  Ink ink{toX, toY, fromX, fromY, 0};
  for (int y = fromY; y < toY; ++y) {
    for (int x = fromX; x < toX; ++x) {
      if (s.pixel(x, y) == background) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  if (ink.pixels == 0) ink = Ink{};
  return ink;
}

}  // namespace paint_test

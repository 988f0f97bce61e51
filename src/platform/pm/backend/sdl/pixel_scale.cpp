// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/pixel_scale.cpp: units and display pixels.
#include "platform/pm/backend/sdl/pixel_scale.h"

#include <algorithm>
#include <cstddef>

namespace pm::sdl {

// Converts between units and display pixels by one integer factor, kept at 1 or more so that no
// division is by zero. Positions round down and lengths round to the nearest; pointInWindow needs
// both to turn the y axis over.
PixelScale::PixelScale(int factor) : factor_(std::max(factor, 1)) {}

int PixelScale::toUnits(int native) const {
  const int quotient = native / factor_;
  // Division cuts towards zero: at factor 2, -3 gives -1 and is corrected to -2, while -4 divides
  // evenly and stays -2.
  return (native % factor_ != 0 && native < 0) ? quotient - 1 : quotient;
}

int PixelScale::lengthToUnits(int native) const {
  return std::max((native + factor_ / 2) / factor_, 1);
}

SDL_Rect PixelScale::toNative(const SDL_Rect& units) const {
  return SDL_Rect{toNative(units.x), toNative(units.y), toNative(units.w), toNative(units.h)};
}

SDL_Rect PixelScale::toUnits(const SDL_Rect& native) const {
  return SDL_Rect{toUnits(native.x), toUnits(native.y), lengthToUnits(native.w),
                  lengthToUnits(native.h)};
}

POINTL PixelScale::pointInWindow(int nativeX, int nativeY, int nativeHeight) const {
  // At factor 2 a window 200 pixels high has 100 units: nativeY 0 becomes 99 and 199 becomes 0.
  return POINTL{toUnits(nativeX), lengthToUnits(nativeHeight) - 1 - toUnits(nativeY)};
}

void Replicate(const Surface& picture, int factor, std::vector<uint32_t>& out) {
  factor = std::max(factor, 1);
  const auto width = static_cast<std::size_t>(std::max(picture.width(), 0));
  const auto outWidth = width * static_cast<std::size_t>(factor);
  out.resize(outWidth * static_cast<std::size_t>(std::max(picture.height(), 0)) *
             static_cast<std::size_t>(factor));
  uint32_t* line = out.data();
  for (int y = 0; y < picture.height(); ++y) {
    const uint32_t* source = picture.row(y);
    uint32_t* first = line;
    for (std::size_t x = 0; x < width; ++x) {
      std::fill_n(line, factor, source[x]);
      line += factor;
    }
    // The other lines of the block are copies of the first.
    for (int copy = 1; copy < factor; ++copy) {
      // line already stands at the start of the next output row here.
      std::copy_n(first, outWidth, line);
      line += outWidth;
    }
  }
}

}  // namespace pm::sdl

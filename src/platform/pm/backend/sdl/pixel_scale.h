// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/pixel_scale.h: the integer scale between the window system's
// units (one pixel of its pictures) and the display's pixels, and the picture enlarged
// by pixel replication.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm::sdl {

class PixelScale {
 public:
  // A factor below 1 counts as 1.
  explicit PixelScale(int factor);

  int factor() const { return factor_; }

  int toNative(int units) const { return units * factor_; }
  // The unit a display pixel lies in (rounded down, also left of or above the origin).
  int toUnits(int native) const;
  // A length in display pixels as a whole number of units: the nearest, at least 1.
  int lengthToUnits(int native) const;

  SDL_Rect toNative(const SDL_Rect& units) const;
  // Position rounded down, size to the nearest unit; toNative of the result gives the
  // size the native window must have.
  SDL_Rect toUnits(const SDL_Rect& native) const;

  // A point in a native window (origin top left, in display pixels) in the window
  // system's terms: units, origin bottom left of the window.
  POINTL pointInWindow(int nativeX, int nativeY, int nativeHeight) const;

 private:
  int factor_;
};

// The picture enlarged factor times in each direction, each pixel a factor x factor block;
// rows from the top, width() * factor pixels to a row.
void Replicate(const Surface& picture, int factor, std::vector<uint32_t>& out);

}  // namespace pm::sdl

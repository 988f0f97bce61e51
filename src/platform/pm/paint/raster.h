// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/raster.h: pixel operations on a surface in its own coordinates
// (origin top left, y downward), every one clipped to a box.
#pragma once

#include <cstdint>

#include "platform/pm/paint/surface.h"

namespace pm::raster {

// A box of pixels [left, right) x [top, bottom).
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The box limited to the surface.
Box ClipToSurface(const Surface& surface, Box box);
Box Intersect(const Box& a, const Box& b);

// Mixes color into the pixel with coverage alpha (0..255).
void BlendPixel(Surface& surface, int x, int y, Rgb color, unsigned alpha);

// Fills [left, right) x [top, bottom), blended with coverage alpha (255: opaque).
void FillBox(Surface& surface, const Box& clip, int64_t left, int64_t top, int64_t right,
             int64_t bottom, Rgb color, unsigned alpha = 255);

// Every pixel on the straight line between two pixels, both ends included.
void Line(Surface& surface, const Box& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
          Rgb color);

// Every pixel whose position lies inside the triangle or on its edges, with the corners
// taken as pixel positions; a flat triangle is drawn as its edges.
void FillTriangle(Surface& surface, const Box& clip, int64_t ax, int64_t ay, int64_t bx,
                  int64_t by, int64_t cx, int64_t cy, Rgb color);

}  // namespace pm::raster

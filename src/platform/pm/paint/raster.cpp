// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/raster.cpp: clipped pixel operations in surface coordinates.
#include "platform/pm/paint/raster.h"

#include <algorithm>
#include <cstdlib>

namespace pm::raster {

namespace {

// Needs lo <= hi; callers return on an empty clip first. Clamping before the cast keeps far-off
// coordinates from being truncated.
int ClampToInt(int64_t v, int lo, int hi) {
  return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
}

// round(numerator / denominator) for denominator > 0, halves away from zero.
int64_t RoundDiv(int64_t numerator, int64_t denominator) {
  // Integer division truncates toward zero, so negative values are negated, rounded and negated
  // back: 7/2 gives 4 and -7/2 gives -4.
  if (numerator >= 0) return (2 * numerator + denominator) / (2 * denominator);
  return -((-2 * numerator + denominator) / (2 * denominator));
}

}  // namespace

Box ClipToSurface(const Surface& surface, Box box) {
  return Intersect(box, Box{0, 0, surface.width(), surface.height()});
}

Box Intersect(const Box& a, const Box& b) {
  // Boxes that do not meet give an inverted box, not a normalised one; empty() reports it, so
  // callers test that before using the edges.
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}

// Does no clipping: x and y must already lie within the surface.
void BlendPixel(Surface& surface, int x, int y, Rgb color, unsigned alpha) {
  if (alpha == 0) return;
  uint32_t& p = surface.row(y)[x];
  if (alpha >= 255) {
    p = color & 0xFFFFFF;
    return;
  }
  const unsigned keep = 255 - alpha;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned dst = (p >> shift) & 0xFF;
    const unsigned src = (color >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 255 over 0 at alpha 128 gives 32767 / 255 = 128. The
    // result never exceeds 255, so no channel spills into the next.
    out |= ((dst * keep + src * alpha + 127) / 255) << shift;
  }
  p = out;
}

void FillBox(Surface& surface, const Box& clip, int64_t left, int64_t top, int64_t right,
             int64_t bottom, Rgb color, unsigned alpha) {
  const Box c = ClipToSurface(surface, clip);
  if (c.empty()) return;
  // A box wholly outside the clip has both edges clamped to the same side and so becomes empty.
  const int l = ClampToInt(left, c.left, c.right);
  const int r = ClampToInt(right, c.left, c.right);
  const int t = ClampToInt(top, c.top, c.bottom);
  const int b = ClampToInt(bottom, c.top, c.bottom);
  // An inverted box (right of left, or bottom above top) covers nothing; the row fill
  // below must never be given an end before its start.
  if (l >= r || t >= b) return;
  for (int y = t; y < b; ++y) {
    if (alpha >= 255) {
      std::fill(surface.row(y) + l, surface.row(y) + r, color & 0xFFFFFF);
    } else {
      for (int x = l; x < r; ++x) BlendPixel(surface, x, y, color, alpha);
    }
  }
}

void Line(Surface& surface, const Box& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
          Rgb color) {
  const Box c = ClipToSurface(surface, clip);
  if (c.empty()) return;
  const int64_t dx = x1 - x0;
  const int64_t dy = y1 - y0;
  if (dx == 0 || dy == 0) {
    // FillBox excludes its right and bottom ends, so one is added to include the last pixel. A
    // single point is handled here too, which keeps a zero divisor out of the code below.
    FillBox(surface, c, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1,
            std::max(y0, y1) + 1, color);
    return;
  }
  // Walks only the part of the major axis inside the clip, so far-away ends cost nothing.
  if (std::llabs(dx) >= std::llabs(dy)) {
    // Swapping the ends makes ddx positive, as RoundDiv requires.
    if (dx < 0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int64_t ddx = x1 - x0;
    const int64_t ddy = y1 - y0;
    const int64_t from = std::max<int64_t>(x0, c.left);
    const int64_t to = std::min<int64_t>(x1, c.right - 1);
    for (int64_t x = from; x <= to; ++x) {
      // Each y is computed from the true start of the line, not from the previous pixel, so
      // clipping does not change which pixels are hit. From (0,0) to (4,2) the rows are 0, 1, 1,
      // 2, 2.
      const int64_t y = y0 + RoundDiv((x - x0) * ddy, ddx);
      if (y >= c.top && y < c.bottom) surface.row(static_cast<int>(y))[x] = color & 0xFFFFFF;
    }
  } else {
    // The same walk with the axes exchanged: a steep line gets one pixel per row, which leaves no
    // gaps.
    if (dy < 0) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int64_t ddx = x1 - x0;
    const int64_t ddy = y1 - y0;
    const int64_t from = std::max<int64_t>(y0, c.top);
    const int64_t to = std::min<int64_t>(y1, c.bottom - 1);
    for (int64_t y = from; y <= to; ++y) {
      const int64_t x = x0 + RoundDiv((y - y0) * ddx, ddy);
      if (x >= c.left && x < c.right) surface.row(static_cast<int>(y))[x] = color & 0xFFFFFF;
    }
  }
}

void FillTriangle(Surface& surface, const Box& clip, int64_t ax, int64_t ay, int64_t bx,
                  int64_t by, int64_t cx, int64_t cy, Rgb color) {
  const Box c = ClipToSurface(surface, clip);
  if (c.empty()) return;
  // Twice the signed area; its sign tells which way the corners turn, and zero means they lie on
  // one line.
  int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  if (area == 0) {
    Line(surface, c, ax, ay, bx, by, color);
    Line(surface, c, bx, by, cx, cy, color);
    Line(surface, c, cx, cy, ax, ay, color);
    return;
  }
  // Swapping two corners makes the area positive, so the inside test needs only one sign for
  // either order.
  if (area < 0) {
    std::swap(bx, cx);
    std::swap(by, cy);
  }
  const int left = ClampToInt(std::min({ax, bx, cx}), c.left, c.right);
  const int right = ClampToInt(std::max({ax, bx, cx}) + 1, c.left, c.right);
  const int top = ClampToInt(std::min({ay, by, cy}), c.top, c.bottom);
  const int bottom = ClampToInt(std::max({ay, by, cy}) + 1, c.top, c.bottom);
  auto edge = [](int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t px, int64_t py) {
    // Zero on the line through the two points, positive on the inner side. For corners (0,0),
    // (4,0), (0,4), pixel (2,2) gives 0 on the slanted edge and is drawn, while (3,2) gives -4 and
    // is not.
    return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
  };
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = surface.row(y);
    for (int x = left; x < right; ++x) {
      if (edge(ax, ay, bx, by, x, y) >= 0 && edge(bx, by, cx, cy, x, y) >= 0 &&
          edge(cx, cy, ax, ay, x, y) >= 0) {
        row[x] = color & 0xFFFFFF;
      }
    }
  }
}

}  // namespace pm::raster

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/geometric_glyphs.cpp: box lines, blocks, shades and triangles.
#include "platform/pm/paint/geometric_glyphs.h"

#include <algorithm>
#include <array>

namespace pm {

namespace {

// The arms of a box-drawing character: 0 none, 1 single line, 2 double line.
struct BoxArms {
  // Key of the row, compared with the raw code page 850 byte by FindBoxArms.
  unsigned char byte;
  unsigned char up, down, left, right;
};

// The size must equal the number of rows: a larger one would add zero-filled rows, and FindBoxArms
// would then match byte 0. No row mixes single and double arms, so a mixed character such as 0xB5
// is not found.
constexpr std::array<BoxArms, 22> kBoxArms = {{
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1},
    {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1},
    {0xC5, 1, 1, 1, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
}};

// Scans the table in order. The result points into the constant table, so it stays valid and is
// not to be freed; a byte without a row gives nullptr.
const BoxArms* FindBoxArms(unsigned char byte) {
  for (const BoxArms& arms : kBoxArms) {
    if (arms.byte == byte) return &arms;
  }
  return nullptr;
}

void DrawBox(Surface& s, const raster::Box& clip, const BoxArms& arms, int left, int top,
             int width, int height, Rgb color) {
  // Strokes thicken with the scale so lines keep their weight on high-DPI screens.
  const int t = std::max(1, (height + 7) / 14);
  // An odd remainder goes to the right and below: in an 8 by 16 cell t is 1, so cx is left + 3 and
  // cy is top + 7.
  const int cx = left + (width - t) / 2;  // left column of the vertical stroke
  const int cy = top + (height - t) / 2;  // top row of the horizontal stroke
  const int bottom = top + height;
  const int right = left + width;
  // Double strokes start one gap before and after the centre position, leaving t blank pixels
  // between them: with t = 1 and cx = 3 they take columns 2 and 4.
  const int gap = t;  // between the two strokes of a double line
  // Weight 0 matches neither branch, so a missing arm can be passed in and draws nothing.
  auto vertical = [&](int fromY, int toY, unsigned char weight) {
    if (weight == 1) {
      raster::FillBox(s, clip, cx, fromY, cx + t, toY, color);
    } else if (weight == 2) {
      raster::FillBox(s, clip, cx - gap, fromY, cx - gap + t, toY, color);
      raster::FillBox(s, clip, cx + gap, fromY, cx + gap + t, toY, color);
    }
  };
  auto horizontal = [&](int fromX, int toX, unsigned char weight) {
    if (weight == 1) {
      raster::FillBox(s, clip, fromX, cy, toX, cy + t, color);
    } else if (weight == 2) {
      raster::FillBox(s, clip, fromX, cy - gap, toX, cy - gap + t, color);
      raster::FillBox(s, clip, fromX, cy + gap, toX, cy + gap + t, color);
    }
  };
  // Each arm runs from the cell's edge to the far side of the centre stroke, so arms meet.
  const int reachDown = cy + (arms.left == 2 || arms.right == 2 ? gap + t : t);
  // A double line crossing the arm pushes its end out to the farther of the two strokes, or the
  // corner would stay open. For 0xBC in an 8 by 16 cell, reachDown is 7 + 2 = 9, just past the
  // lower stroke in row 8.
  const int reachUp = cy - (arms.left == 2 || arms.right == 2 ? gap : 0);
  const int reachRight = cx + (arms.up == 2 || arms.down == 2 ? gap + t : t);
  const int reachLeft = cx - (arms.up == 2 || arms.down == 2 ? gap : 0);
  // The up arm ends at reachDown and the down arm starts at reachUp, so the two overlap at the
  // centre and 0xB3 runs unbroken from top to bottom.
  vertical(top, reachDown, arms.up);
  vertical(reachUp, bottom, arms.down);
  horizontal(left, reachRight, arms.left);
  horizontal(reachLeft, right, arms.right);
}

void DrawTriangle(Surface& s, const raster::Box& clip, unsigned char byte, int left, int top,
                  int width, int height, Rgb color) {
  // n is the depth from base to tip and half the length of the base. An 8 by 16 cell gives min(3,
  // 4) = 3. The lower bound of 1 keeps a shape in tiny cells, where corners may fall outside the
  // cell.
  const int n = std::max(1, std::min((width - 1) / 2, (height - 2) / 3));
  const int cx = left + (width - 1) / 2;
  const int cy = top + (height - 1) / 2;
  switch (byte) {
    case 0x10:  // pointing right
      // Moving the base back by n / 2 centres the shape along its direction: with n = 3 and cx = 3
      // the base is at x = 2 and the tip at x = 5.
      raster::FillTriangle(s, clip, cx - n / 2, cy - n, cx - n / 2, cy + n, cx - n / 2 + n, cy,
                           color);
      break;
    case 0x11:  // pointing left
      raster::FillTriangle(s, clip, cx + n / 2, cy - n, cx + n / 2, cy + n, cx + n / 2 - n, cy,
                           color);
      break;
    case 0x1E:  // pointing up
      raster::FillTriangle(s, clip, cx - n, cy + n / 2, cx + n, cy + n / 2, cx, cy + n / 2 - n,
                           color);
      break;
    case 0x1F:  // pointing down
      raster::FillTriangle(s, clip, cx - n, cy - n / 2, cx + n, cy - n / 2, cx, cy - n / 2 + n,
                           color);
      break;
    default:
      break;
  }
}

}  // namespace

// Must accept the same bytes as DrawGeometricGlyph. A new box row reaches both through the table,
// but other characters have to be added to both switches.
bool IsGeometricGlyph(unsigned char cp850) {
  switch (cp850) {
    case 0x10:
    case 0x11:
    case 0x1E:
    case 0x1F:
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF:
      return true;
    default:
      return FindBoxArms(cp850) != nullptr;
  }
}

// Returns false, with nothing drawn, for a byte that is neither in the switch nor in the box
// table.
bool DrawGeometricGlyph(Surface& surface, const raster::Box& clip, unsigned char cp850,
                        int left, int top, int cellWidth, int lineHeight, Rgb color) {
  const int right = left + cellWidth;
  const int bottom = top + lineHeight;
  // Both half blocks use this edge, so they neither overlap nor leave a gap; at a height of 15 the
  // upper gets 7 rows and the lower 8.
  const int middle = top + lineHeight / 2;
  switch (cp850) {
    case 0x10:
    case 0x11:
    case 0x1E:
    case 0x1F:
      DrawTriangle(surface, clip, cp850, left, top, cellWidth, lineHeight, color);
      return true;
    case 0xB0:
      raster::FillBox(surface, clip, left, top, right, bottom, color, 64);
      return true;
    case 0xB1:
      raster::FillBox(surface, clip, left, top, right, bottom, color, 128);
      return true;
    case 0xB2:
      raster::FillBox(surface, clip, left, top, right, bottom, color, 192);
      return true;
    case 0xDB:
      raster::FillBox(surface, clip, left, top, right, bottom, color);
      return true;
    case 0xDC:
      raster::FillBox(surface, clip, left, middle, right, bottom, color);
      return true;
    case 0xDF:
      raster::FillBox(surface, clip, left, top, right, middle, color);
      return true;
    default:
      break;
  }
  const BoxArms* arms = FindBoxArms(cp850);
  if (!arms) return false;
  DrawBox(surface, clip, *arms, left, top, cellWidth, lineHeight, color);
  return true;
}

}  // namespace pm

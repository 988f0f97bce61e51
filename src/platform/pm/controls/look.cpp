// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/look.cpp: the classic look's drawing primitives.
#include "platform/pm/controls/look.h"

#include <algorithm>
#include <string>

namespace pm::look {
namespace {

// DrawTextLine and TextWidth cut a line at these four bytes and treat each as a cell of its own,
// drawn by DrawGeometryGlyph and as wide as CellWidth says. The bytes between them go to the font
// as whole runs. A byte added here needs its entry in IsGeometryGlyph and its shape in
// DrawGeometryGlyph too.
constexpr char kBoxLine = '\xB3';
constexpr char kTriangleRight = '\x10';
constexpr char kTriangleLeft = '\x11';
constexpr char kTriangleDown = '\x1F';

bool IsGeometryGlyph(char c) {
  return c == kBoxLine || c == kTriangleRight || c == kTriangleLeft || c == kTriangleDown;
}

// Cell width of a glyph that is drawn as geometry: the font's own advance for it, or the
// average width when the font has none.
int CellWidth(const Font& font, char c) {
  // The view covers exactly one byte, since c has no terminating zero behind it. The floor of 1
  // below keeps the pen moving even when the average width is 0.
  int width = font.textWidth(std::string_view(&c, 1));
  return width > 0 ? width : std::max(1, font.metrics().averageWidth);
}

// x is the cell's left edge and top its upper edge. Y grows upwards here, so the row reaches down
// to top - rowHeight.
void DrawGeometryGlyph(Painter& painter, const Font& font, char c, LONG x, LONG top,
                       LONG rowHeight, Rgb color) {
  const int width = CellWidth(font, c);
  const LONG bottom = top - rowHeight;
  if (c == kBoxLine) {
    // One pixel wide in the middle of the cell: with x = 10 and a width of 8 the line fills column
    // 14.
    const LONG mid = x + width / 2;
    painter.fillRect(Rect(mid, bottom, mid + 1, top), color);
    return;
  }
  // The triangles sit on the text's x-height band, centred in the cell.
  const FontMetrics& m = font.metrics();
  // The same centring as textTop in DrawTextLine, so that triangles line up with the text beside
  // them in a row taller than the font.
  const LONG lineTop = top - std::max<LONG>(0, (rowHeight - m.height) / 2);
  const LONG baseline = lineTop - m.ascent;
  // Bounded by the cell and by two thirds of the ascent, but at least 3 so that half is never 0. A
  // width of 8 and an ascent of 12 give min(7, 8) = 7 and half = 3.
  const LONG size = std::max<LONG>(3, std::min<LONG>(width - 1, m.ascent * 2 / 3));
  const LONG cx = x + width / 2;
  const LONG cy = baseline + m.ascent / 3;
  const LONG half = size / 2;
  switch (c) {
    case kTriangleRight:
      painter.fillTriangle({cx - half, cy - half}, {cx - half, cy + half}, {cx + half, cy},
                           color);
      break;
    case kTriangleLeft:
      painter.fillTriangle({cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy},
                           color);
      break;
    // Only kTriangleDown arrives here: the box line has returned above, and DrawTextLine passes
    // nothing that IsGeometryGlyph rejects.
    default:
      painter.fillTriangle({cx - half, cy + half}, {cx + half, cy + half}, {cx, cy - half},
                           color);
      break;
  }
}

}  // namespace

// The arguments follow the order left, bottom, right, top; swapping the two y values gives an
// upside-down rectangle, which Contains never matches.
RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) {
  RECTL r;
  r.xLeft = left;
  r.yBottom = bottom;
  r.xRight = right;
  r.yTop = top;
  return r;
}

// Nothing is clamped: a rectangle narrower or lower than 2 * by comes out inverted, which is why
// DrawBevel tests the result before it draws.
RECTL Inset(const RECTL& rect, LONG by) {
  return Rect(rect.xLeft + by, rect.yBottom + by, rect.xRight - by, rect.yTop - by);
}

// Left and bottom belong to the rectangle, right and top do not. Two rectangles that share an
// edge, such as a scroll button and the track, therefore never both claim a point.
bool Contains(const RECTL& rect, LONG x, LONG y) {
  return x >= rect.xLeft && x < rect.xRight && y >= rect.yBottom && y < rect.yTop;
}

// Each pass draws a ring one pixel further in. The bottom and right lines take their full length,
// while the top and left lines stop one pixel short, so the top right and bottom left corners keep
// the bottomRight colour.
void DrawBevel(Painter& painter, const RECTL& rect, bool raised, int thickness) {
  const Rgb topLeft = raised ? kBevelLight : kBevelShadow;
  const Rgb bottomRight = raised ? kBevelShadow : kBevelLight;
  for (int i = 0; i < thickness; ++i) {
    const RECTL r = Inset(rect, i);
    // Stops a bevel that is too thick for its rectangle: a 4 x 4 square takes rings of 4 and 2
    // pixels, and the third would be empty.
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    painter.fillRect(Rect(r.xLeft, r.yBottom, r.xRight, r.yBottom + 1), bottomRight);
    painter.fillRect(Rect(r.xRight - 1, r.yBottom, r.xRight, r.yTop), bottomRight);
    painter.fillRect(Rect(r.xLeft, r.yTop - 1, r.xRight - 1, r.yTop), topLeft);
    painter.fillRect(Rect(r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop), topLeft);
  }
}

void DrawDottedFrame(Painter& painter, const RECTL& rect, Rgb color) {
  // Opposite sides use the same x or y steps, so their dots face each other; both loops start at
  // the bottom left corner.
  for (LONG x = rect.xLeft; x < rect.xRight; x += 2) {
    painter.fillRect(Rect(x, rect.yTop - 1, x + 1, rect.yTop), color);
    painter.fillRect(Rect(x, rect.yBottom, x + 1, rect.yBottom + 1), color);
  }
  for (LONG y = rect.yBottom; y < rect.yTop; y += 2) {
    painter.fillRect(Rect(rect.xLeft, y, rect.xLeft + 1, y + 1), color);
    painter.fillRect(Rect(rect.xRight - 1, y, rect.xRight, y + 1), color);
  }
}

// The outer ring is a sunken bevel, shadow above and light below. The inner ring is dark above and
// face-coloured below; its bottom and right lines come last and so own the corners they share with
// the dark ones.
void DrawSunkenFrame(Painter& painter, const RECTL& rect) {
  DrawBevel(painter, rect, false, 1);
  const RECTL inner = Inset(rect, 1);
  painter.fillRect(Rect(inner.xLeft, inner.yTop - 1, inner.xRight, inner.yTop), kBevelDark);
  painter.fillRect(Rect(inner.xLeft, inner.yBottom, inner.xLeft + 1, inner.yTop), kBevelDark);
  painter.fillRect(Rect(inner.xLeft, inner.yBottom, inner.xRight, inner.yBottom + 1),
                   kButtonFace);
  painter.fillRect(Rect(inner.xRight - 1, inner.yBottom, inner.xRight, inner.yTop),
                   kButtonFace);
}

void DrawButtonFace(Painter& painter, const RECTL& rect, bool pressed) {
  painter.fillRect(rect, kButtonFace);
  if (pressed) {
    painter.frameRect(rect, kBevelShadow, 1);
    return;
  }
  // The dark lines take the outermost bottom row and right column, and the bevel goes into the
  // rectangle that remains. With the full rectangle it would paint over them.
  painter.fillRect(Rect(rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1), kBevelDark);
  painter.fillRect(Rect(rect.xRight - 1, rect.yBottom, rect.xRight, rect.yTop), kBevelDark);
  DrawBevel(painter, Rect(rect.xLeft, rect.yBottom + 1, rect.xRight - 1, rect.yTop), true, 1);
}

void DrawArrow(Painter& painter, const RECTL& rect, Direction direction, Rgb color) {
  const LONG w = rect.xRight - rect.xLeft;
  const LONG h = rect.yTop - rect.yBottom;
  // The arrow is twice half wide and about half high. In a 14 x 14 button half is 3, so the up
  // arrow spans x 4 to 10 with its base at y 6 and its tip at y 9.
  const LONG half = std::max<LONG>(2, std::min(w, h) / 4);
  const LONG cx = rect.xLeft + w / 2;
  const LONG cy = rect.yBottom + h / 2;
  switch (direction) {
    case Direction::Up:
      painter.fillTriangle({cx - half, cy - half / 2}, {cx + half, cy - half / 2},
                           {cx, cy + half / 2 + 1}, color);
      break;
    case Direction::Down:
      painter.fillTriangle({cx - half, cy + half / 2}, {cx + half, cy + half / 2},
                           {cx, cy - half / 2 - 1}, color);
      break;
    case Direction::Left:
      painter.fillTriangle({cx + half / 2, cy - half}, {cx + half / 2, cy + half},
                           {cx - half / 2 - 1, cy}, color);
      break;
    case Direction::Right:
      painter.fillTriangle({cx - half / 2, cy - half}, {cx - half / 2, cy + half},
                           {cx + half / 2 + 1, cy}, color);
      break;
  }
}

void DrawTextLine(Painter& painter, const Font& font, LONG x, LONG top, LONG rowHeight,
                  std::string_view cp850, Rgb color) {
  const LONG textTop = top - std::max<LONG>(0, (rowHeight - font.metrics().height) / 2);
  size_t runStart = 0;
  LONG pen = x;
  // The index runs one past the end on purpose: that last pass draws the run still pending after
  // the final geometry glyph, or the whole text when it has none.
  for (size_t i = 0; i <= cp850.size(); ++i) {
    if (i < cp850.size() && !IsGeometryGlyph(cp850[i])) continue;
    if (i > runStart) {
      const std::string_view run = cp850.substr(runStart, i - runStart);
      painter.drawTextAt(pen, textTop, run, font, color);
      pen += font.textWidth(run);
    }
    if (i < cp850.size()) {
      DrawGeometryGlyph(painter, font, cp850[i], pen, top, rowHeight, color);
      pen += CellWidth(font, cp850[i]);
    }
    runStart = i + 1;
  }
}

// Splits the text exactly as DrawTextLine does, so the result is the distance its pen travels.
// Change both together, or centred and right-aligned text will shift.
int TextWidth(const Font& font, std::string_view cp850) {
  int width = 0;
  size_t runStart = 0;
  for (size_t i = 0; i <= cp850.size(); ++i) {
    if (i < cp850.size() && !IsGeometryGlyph(cp850[i])) continue;
    if (i > runStart) width += font.textWidth(cp850.substr(runStart, i - runStart));
    if (i < cp850.size()) width += CellWidth(font, cp850[i]);
    runStart = i + 1;
  }
  return width;
}

std::string ShortenInTheMiddle(const Font& font, std::string_view cp850, LONG width) {
  if (TextWidth(font, cp850) <= width) return std::string(cp850);
  const auto shortened = [&](size_t kept) {
    // A third of the kept characters goes to the start and the rest to the end: of "abcdefghijkl"
    // with kept = 9 the result is "abc...ghijkl".
    const size_t head = kept / 3;
    return std::string(cp850.substr(0, head)) + "..." +
           std::string(cp850.substr(cp850.size() - (kept - head)));
  };
  // The most characters kept that still fit: fewer kept is never wider.
  size_t low = 0, high = cp850.size() - 1;
  while (low < high) {
    // Rounds up, because low = middle must make progress: with low 3 and high 4, rounding down
    // would try 3 for ever. If no try fits, low stays 0 and "..." alone is returned.
    const size_t middle = (low + high + 1) / 2;
    if (TextWidth(font, shortened(middle)) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return shortened(low);
}

void DrawTextInBox(Painter& painter, const Font& font, const RECTL& box, std::string_view cp850,
                   Rgb color, ULONG dtFlags) {
  const LONG width = TextWidth(font, cp850);
  const LONG height = font.metrics().height;
  LONG x = box.xLeft;
  if (dtFlags & DT_CENTER) {
    x = box.xLeft + (box.xRight - box.xLeft - width) / 2;
  } else if (dtFlags & DT_RIGHT) {
    x = box.xRight - width;
  }
  LONG top = box.yTop;
  if (dtFlags & DT_VCENTER) {
    // The + 1 puts an odd spare pixel above the text: a box from 0 to 20 and a height of 13 give
    // top = 20 - 8 / 2 = 16, which leaves 4 pixels above and 3 below.
    top = box.yTop - (box.yTop - box.yBottom - height + 1) / 2;
  } else if (dtFlags & DT_BOTTOM) {
    top = box.yBottom + height;
  }
  // The font height serves as the row height, so a box line here is only as tall as the text.
  DrawTextLine(painter, font, x, top, height, cp850, color);
}

namespace {

// The parts of one bar as Layout computes them; thumb is meaningful only while hasThumb is true.
struct ScrollGeometry {
  RECTL back, forward, track, thumb;
  bool hasThumb = false;
};

// Drawing, hit testing and dragging all take their rectangles from here, so they agree as long as
// they are given the same values. Back is the upper or left end.
ScrollGeometry Layout(const RECTL& rect, bool vertical, int position, int visible, int total) {
  ScrollGeometry g;
  const LONG length = vertical ? rect.yTop - rect.yBottom : rect.xRight - rect.xLeft;
  const LONG thickness = vertical ? rect.xRight - rect.xLeft : rect.yTop - rect.yBottom;
  // A bar shorter than two square buttons splits its length between them and has no track left.
  const LONG button = std::min(thickness, length / 2);
  if (vertical) {
    g.back = Rect(rect.xLeft, rect.yTop - button, rect.xRight, rect.yTop);
    g.forward = Rect(rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + button);
    g.track = Rect(rect.xLeft, rect.yBottom + button, rect.xRight, rect.yTop - button);
  } else {
    g.back = Rect(rect.xLeft, rect.yBottom, rect.xLeft + button, rect.yTop);
    g.forward = Rect(rect.xRight - button, rect.yBottom, rect.xRight, rect.yTop);
    g.track = Rect(rect.xLeft + button, rect.yBottom, rect.xRight - button, rect.yTop);
  }
  const LONG trackLength = std::max<LONG>(0, length - 2 * button);
  if (total > visible && visible > 0 && trackLength > 4) {
    // Worked example: a vertical bar 14 wide and 100 high has a 72-pixel track from y 14 to 86.
    // With 25 of 100 lines visible the thumb is 72 * 25 / 100 = 18 long, and at position 30 its
    // offset is 54 * 30 / 75 = 21, so it covers y 47 to 65. The 64-bit products keep large totals
    // from overflowing.
    const LONG thumbLength =
        std::max<LONG>(6, static_cast<LONG>(int64_t{trackLength} * visible / total));
    const LONG range = total - visible;
    const LONG offset = range > 0
                            ? static_cast<LONG>(int64_t{trackLength - thumbLength} *
                                                std::clamp(position, 0, int(range)) / range)
                            : 0;
    if (vertical) {
      g.thumb = Rect(rect.xLeft, g.track.yTop - offset - thumbLength, rect.xRight,
                     g.track.yTop - offset);
    } else {
      g.thumb = Rect(g.track.xLeft + offset, rect.yBottom, g.track.xLeft + offset + thumbLength,
                     rect.yTop);
    }
    g.hasThumb = true;
  }
  return g;
}

}  // namespace

void DrawScrollBar(Painter& painter, const RECTL& rect, bool vertical, int position,
                   int visible, int total, bool enabled) {
  const ScrollGeometry g = Layout(rect, vertical, position, visible, total);
  painter.fillRect(g.track, kScrollTrack);
  // The arrows are also grey when everything is visible, as there is nothing to scroll.
  const Rgb arrow = enabled && total > visible ? kText : kDisabledText;
  DrawButtonFace(painter, g.back, false);
  DrawButtonFace(painter, g.forward, false);
  DrawArrow(painter, g.back, vertical ? Direction::Up : Direction::Left, arrow);
  DrawArrow(painter, g.forward, vertical ? Direction::Down : Direction::Right, arrow);
  if (g.hasThumb) DrawButtonFace(painter, g.thumb, false);
}

ScrollHit HitScrollBar(const RECTL& rect, bool vertical, int position, int visible, int total,
                       LONG x, LONG y) {
  if (!Contains(rect, x, y)) return ScrollHit::None;
  const ScrollGeometry g = Layout(rect, vertical, position, visible, total);
  if (Contains(g.back, x, y)) return ScrollHit::LineBack;
  if (Contains(g.forward, x, y)) return ScrollHit::LineForward;
  if (!g.hasThumb) return ScrollHit::None;
  if (Contains(g.thumb, x, y)) return ScrollHit::Thumb;
  // Y grows upwards, so a point above a vertical thumb has the larger y and pages back.
  const bool before = vertical ? y >= g.thumb.yTop : x < g.thumb.xLeft;
  return before ? ScrollHit::PageBack : ScrollHit::PageForward;
}

int DragThumb(const RECTL& rect, bool vertical, int position, int visible, int total,
              LONG pixels) {
  const ScrollGeometry g = Layout(rect, vertical, position, visible, total);
  const int range = std::max(0, total - visible);
  if (!g.hasThumb || range == 0) return std::clamp(position, 0, range);
  const LONG travel = vertical
                          ? (g.track.yTop - g.track.yBottom) - (g.thumb.yTop - g.thumb.yBottom)
                          : (g.track.xRight - g.track.xLeft) - (g.thumb.xRight - g.thumb.xLeft);
  // A short track may be filled by the 6-pixel minimum thumb; with no travel left the division
  // below must not run.
  if (travel <= 0) return std::clamp(position, 0, range);
  // The inverse of the offset in Layout: with a range of 75 and 54 pixels of travel, 10 pixels
  // move 750 / 54 = 13 lines. The fraction is dropped, so pass the whole distance from where the
  // drag began, not small steps to be added up.
  const int64_t moved = int64_t{pixels} * range / travel;
  return static_cast<int>(std::clamp<int64_t>(position + moved, 0, range));
}

}  // namespace pm::look

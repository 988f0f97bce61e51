// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/palette.cpp: the palettes' contents and drawing.
#include "platform/pm/backend/sdl/palette.h"

#include <algorithm>

#include "platform/pm/paint/font.h"
#include "platform/pm/paint/painter.h"

namespace pm::sdl {

namespace {

// Lays out the items once, in the constructor, as a grid of colours or a list of fonts. itemAt and
// paint then work from the same stored cells, so the index found under the mouse is the one to
// pass to paint as picked. Cells are in display pixels, with the scale already multiplied in, and
// their origin is at the bottom left, so rows are placed downwards from height_.
constexpr Rgb kBackground = 0xCCCCCC;

struct NamedColour {
  const char* name;
  ULONG rgb;
};

// Four rows of eight: the greys, the pale shades panes and dialogs like, and full colours.
constexpr NamedColour kColours[] = {
    {"White", 0xFFFFFF},       {"Pale grey", 0xE0E0E0},  {"Grey", 0xCCCCCC},
    {"Dark grey", 0x808080},   {"Charcoal", 0x404040},   {"Black", 0x000000},
    {"Pale yellow", 0xFFFFCC}, {"Cream", 0xFFF8E0},      {"Pale blue", 0xCCE0FF},
    {"Pale green", 0xCCFFCC},  {"Pale pink", 0xFFCCE0},  {"Pale cyan", 0xCCFFFF},
    {"Lavender", 0xE0CCFF},    {"Peach", 0xFFE0CC},      {"Light yellow", 0xFFFF80},
    {"Light blue", 0x80C0FF},  {"Red", 0xFF0000},        {"Green", 0x00C000},
    {"Blue", 0x0000FF},        {"Yellow", 0xFFFF00},     {"Cyan", 0x00FFFF},
    {"Magenta", 0xFF00FF},     {"Orange", 0xFF8000},     {"Brown", 0x804000},
    {"Dark red", 0x800000},    {"Dark green", 0x008000}, {"Dark blue", 0x000080},
    {"Olive", 0x808000},       {"Teal", 0x008080},       {"Purple", 0x800080},
    {"Navy grey", 0x405060},   {"Forest", 0x206020},
};

constexpr const char* kFontNames[] = {
    "8.Courier", "10.Courier", "12.Courier", "10.System Monospaced", "10.System VIO",
    "8.Helv",    "10.Helv",    "12.Helv",    "9.WarpSans",           "10.System Proportional",
};

constexpr int kColumns = 8;

}  // namespace

Palette::Palette(PaletteKind kind, int scale) : kind_(kind), scale_(std::max(scale, 1)) {
  const int gap = 4 * scale_;
  if (kind_ == PaletteKind::Colour) {
    const int cellW = 28 * scale_;
    const int cellH = 22 * scale_;
    // Rounded up, so a row that is not full still counts: 32 colours give 39 / 8 = 4 rows, 33
    // would give 5.
    const int rows = static_cast<int>(std::size(kColours) + kColumns - 1) / kColumns;
    width_ = gap + kColumns * (cellW + gap);
    height_ = gap + rows * (cellH + gap);
    int i = 0;
    for (const NamedColour& colour : kColours) {
      const int col = i % kColumns;
      const int row = i / kColumns;
      const LONG left = gap + col * (cellW + gap);
      // At scale 1 the height is 4 + 4 * 26 = 108: row 0 spans 82 to 104 and row 3 spans 4 to 26,
      // which leaves a gap of 4 at both ends.
      const LONG top = height_ - gap - row * (cellH + gap);
      items_.push_back(
          PaletteItem{colour.name, colour.rgb, {}, {left, top - cellH, left + cellW, top}});
      ++i;
    }
    return;
  }
  // 12 points is the largest size in the list, so the taller of these two fonts sets one height
  // for all rows.
  const int rowH = std::max(Font::Get("12.Courier", scale_)->metrics().height,
                            Font::Get("12.Helv", scale_)->metrics().height) +
                   gap;
  width_ = 220 * scale_;
  height_ = gap + static_cast<int>(std::size(kFontNames)) * rowH;
  // Half the gap goes above the first row, and the other half is left below the last.
  LONG top = height_ - gap / 2;
  for (const char* name : kFontNames) {
    items_.push_back(PaletteItem{name, 0, name, {gap, top - rowH, width_ - gap, top}});
    top -= rowH;
  }
}

const char* Palette::title() const {
  return kind_ == PaletteKind::Colour ? "Colour palette - drag a colour onto a window"
                                      : "Font palette - drag a font onto a window";
}

int Palette::itemAt(LONG x, LONG y) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const RECTL& c = items_[i].cell;
    // The right and top edges are outside the cell. Font rows touch, and this gives their shared
    // edge to the upper row alone; a point in the gap between colours finds nothing.
    if (x >= c.xLeft && x < c.xRight && y >= c.yBottom && y < c.yTop)
      return static_cast<int>(i);
  }
  return -1;
}

Surface Palette::paint(int picked) const {
  Surface surface(width_, height_, kBackground);
  Painter p(surface, RECTL{0, 0, width_, height_}, RECTL{0, 0, width_, height_});
  for (size_t i = 0; i < items_.size(); ++i) {
    const PaletteItem& item = items_[i];
    // Indexes start at 0, so a picked of -1 matches no item.
    const bool isPicked = static_cast<int>(i) == picked;
    if (kind_ == PaletteKind::Colour) {
      p.fillRect(item.cell, item.rgb);
      p.frameRect(item.cell, isPicked ? 0x000000 : 0x808080, isPicked ? 2 * scale_ : 1);
    } else {
      p.fillRect(item.cell, isPicked ? 0x000080 : kBackground);
      // Each name is written in the font it names, so the list serves as its own sample.
      p.drawText(RECTL{item.cell.xLeft + 4 * scale_, item.cell.yBottom, item.cell.xRight,
                       item.cell.yTop},
                 item.label, *Font::Get(item.fontName, scale_), isPicked ? 0xFFFFFF : 0,
                 DT_LEFT | DT_VCENTER);
    }
  }
  return surface;
}

}  // namespace pm::sdl

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/palette.h: the colour palette and the font palette: what they
// offer, how they are laid out and drawn. The user drags an item from one onto any window
// to set its background colour or its font.
#pragma once

#include <string>
#include <vector>

#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm::sdl {

enum class PaletteKind { Colour, Font };

struct PaletteItem {
  std::string label;     // what is drawn (code page 850)
  ULONG rgb = 0;         // the colour dropped (colour palette)
  std::string fontName;  // the font dropped, "POINTS.FACE" (font palette)
  RECTL cell{};          // in the palette, origin bottom left
};

class Palette {
 public:
  Palette(PaletteKind kind, int scale);

  PaletteKind kind() const { return kind_; }
  const char* title() const;
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<PaletteItem>& items() const { return items_; }

  // The item under a point (origin bottom left), -1 for none.
  int itemAt(LONG x, LONG y) const;
  // The palette's picture, the picked item framed (-1: none).
  Surface paint(int picked) const;

 private:
  PaletteKind kind_;
  int scale_;
  int width_ = 0;
  int height_ = 0;
  std::vector<PaletteItem> items_;
};

}  // namespace pm::sdl

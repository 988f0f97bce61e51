// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/painter.h: drawing for one window into its top-level window's
// surface, in the window's own coordinates (origin bottom left, y upward), clipped to
// the window and to the area being painted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pm/paint/font.h"
#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm {

class Painter {
 public:
  // windowInSurface: the window's rectangle in the surface, in surface pixels with the
  // origin at the surface's bottom left. clip: the part that may be drawn, in window
  // coordinates.
  Painter(Surface& surface, const RECTL& windowInSurface, const RECTL& clip);

  int width() const;
  int height() const;

  void fillRect(const RECTL& rect, Rgb color);
  void frameRect(const RECTL& rect, Rgb color, int thickness = 1);
  void line(LONG x0, LONG y0, LONG x1, LONG y1, Rgb color);
  void fillTriangle(POINTL a, POINTL b, POINTL c, Rgb color);

  // Text in a box with DT_LEFT/DT_CENTER/DT_RIGHT, DT_TOP/DT_VCENTER/DT_BOTTOM and
  // DT_MNEMONIC ("~" underlines the next character and is not drawn).
  void drawText(const RECTL& box, std::string_view cp850, const Font& font, Rgb color,
                ULONG dtFlags);
  // Text whose line top is at y (window coordinates of the line's top edge).
  void drawTextAt(LONG x, LONG top, std::string_view cp850, const Font& font, Rgb color);
  // UTF-8 text whose line top is at y, with the font's fallback faces.
  void drawUtf8At(LONG x, LONG top, std::string_view utf8, const Font& font, Rgb color);

  // Narrows the clip to rect (window coordinates) for the painter's lifetime.
  void intersectClip(const RECTL& rect);

 private:
  Surface& surface_;
  RECTL window_;
  RECTL clip_;  // in surface coordinates, bottom-left origin
};

// A UTF-8 text cut at a character and ended with an ellipsis ("\u2026") so that it is at
// most width pixels wide in font; the text itself when it fits.
std::string FitUtf8(std::string_view utf8, const Font& font, int width);

// A UTF-8 text broken into lines of at most width pixels, after a blank or a slash where
// the line has one, else at a character; at least one character a line.
std::vector<std::string> WrapUtf8(std::string_view utf8, const Font& font, int width);

}  // namespace pm

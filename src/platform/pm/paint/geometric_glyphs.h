// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/geometric_glyphs.h: code page 850 characters drawn as shapes instead
// of from a face: the box lines (which must join from row to row and cell to cell without
// gaps), the blocks and shades, and the four triangles.
#pragma once

#include "platform/pm/paint/raster.h"

namespace pm {

// Whether the byte is drawn as a shape.
bool IsGeometricGlyph(unsigned char cp850);

// Draws the shape of the byte in the character cell [left, left + cellWidth) x
// [top, top + lineHeight); returns false (drawing nothing) for other bytes.
bool DrawGeometricGlyph(Surface& surface, const raster::Box& clip, unsigned char cp850,
                        int left, int top, int cellWidth, int lineHeight, Rgb color);

}  // namespace pm

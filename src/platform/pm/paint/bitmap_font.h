// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/bitmap_font.h: the built-in font used when no font file is found.
#pragma once

#include <memory>

#include "platform/pm/paint/font.h"

namespace pm {

// A fixed-pitch bitmap font about as tall as a face at pixelSize would be.
std::shared_ptr<const Font> MakeBitmapFont(int pixelSize);

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/surface.cpp: the software surface of one top-level window.
#include "platform/pm/paint/surface.h"

#include <algorithm>

namespace pm {

Surface::Surface(int width, int height, Rgb fill) { resize(width, height, fill); }

void Surface::resize(int width, int height, Rgb fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill & 0xFFFFFF);
}

}  // namespace pm

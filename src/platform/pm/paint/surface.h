// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/surface.h: the software surface of one top-level window: 32-bit
// pixels 0x00RRGGBB, rows stored from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pm {

using Rgb = uint32_t;  // 0xRRGGBB

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Rgb fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  void resize(int width, int height, Rgb fill = 0);

  // Row y counted from the top.
  uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const uint32_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  Rgb pixel(int x, int yFromTop) const { return row(yFromTop)[x] & 0xFFFFFF; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace pm

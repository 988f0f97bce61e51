// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/screen_pixels.h: the colour the user sees at a point of a screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/program_run.h"

namespace program {

// The RGB value (0xRRGGBB) at screen point x, y (origin bottom left) of a PNG screenshot.
std::optional<uint32_t> PixelAt(const std::string& png, long x, long y);

// The RGB values of count pixels from screen point x, y to the right (origin bottom left);
// empty when the screenshot cannot be read or the row leaves it.
std::vector<uint32_t> PixelRow(const std::string& png, long x, long y, long count);

// The colour shown well inside control id (a pane or the client): the screenshot's pixel
// a quarter of the way up and half-way across the control, found from the last dumps of
// the windows, of the client (32776) and, for a control, of the control itself.
std::optional<uint32_t> ColourInside(const std::string& png, const std::string& transcript,
                                     int id);

}  // namespace program

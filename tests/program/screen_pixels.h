// tests/program/screen_pixels.h: the colour the user sees at a point of a screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "program/program_run.h"

namespace program {

// The RGB value (0xRRGGBB) at screen point x, y (origin bottom left) of a PNG screenshot.
std::optional<uint32_t> PixelAt(const std::string& png, long x, long y);

// The colour shown well inside control id (a pane or the client): the screenshot's pixel
// a quarter of the way up and half-way across the control, found from the last dumps of
// the windows, of the client (32776) and, for a control, of the control itself.
std::optional<uint32_t> ColourInside(const std::string& png, const std::string& transcript,
                                     int id);

}  // namespace program

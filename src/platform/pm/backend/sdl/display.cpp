// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/display.cpp: display presence and scale.
#include "platform/pm/backend/sdl/display.h"

#include <algorithm>
#include <cstdlib>

namespace pm::sdl {

// Turns strings and a dots-per-inch value handed in by the caller into a message for the user or a
// drawing scale. The functions keep no state and do not ask the display anything themselves.
std::optional<std::string> NoDisplayMessage(const char* display, const char* waylandDisplay) {
  const bool hasX11 = display && *display;
  const bool hasWayland = waylandDisplay && *waylandDisplay;
  if (hasX11 || hasWayland) return std::nullopt;
  return std::string(
      "Kestrand/2 needs a graphical display (X11 or Wayland); none was found (DISPLAY is not "
      "set). Start it from a desktop session, or use KESTRAND_BACKEND=headless.");
}

std::string DisplayFailedMessage(const std::string& reason) {
  return "Kestrand/2 needs a graphical display (X11 or Wayland); it could not be opened (" +
         reason + ").";
}

int ChooseScale(const char* scaleOverride, float dotsPerInch) {
  if (scaleOverride && *scaleOverride) {
    char* end = nullptr;
    const long value = std::strtol(scaleOverride, &end, 10);
    // The whole string must be the number: "2x" stops at the x and "9" is out of range, so both
    // fall through to the dots per inch.
    if (end && *end == '\0' && value >= 1 && value <= 8) return static_cast<int>(value);
  }
  // Negated so that NaN also gives 1. Below, 143 gives 191 / 96, cut to 1, and 144 gives 192 / 96
  // = 2.
  if (!(dotsPerInch > 0)) return 1;
  // 96 dots per inch is scale 1; a scale begins half way to the next multiple.
  return std::clamp(static_cast<int>((dotsPerInch + 48.0f) / 96.0f), 1, 8);
}

}  // namespace pm::sdl

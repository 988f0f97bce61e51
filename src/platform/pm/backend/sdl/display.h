// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/display.h: what the backend decides about the display before and
// after opening it: whether there is one at all, and the integer scale to draw at.
#pragma once

#include <optional>
#include <string>

namespace pm::sdl {

// The message for the user when the environment names no display (neither DISPLAY nor
// WAYLAND_DISPLAY is set), std::nullopt when it names one.
std::optional<std::string> NoDisplayMessage(const char* display, const char* waylandDisplay);

// The message for the user when the display could not be opened.
std::string DisplayFailedMessage(const std::string& reason);

// The integer scale: KESTRAND_SCALE when it holds a number from 1 to 8; otherwise from the
// display's dots per inch: 1 below 144, 2 from 144, 3 from 240, ... (0 or less: unknown,
// scale 1).
int ChooseScale(const char* scaleOverride, float dotsPerInch);

}  // namespace pm::sdl

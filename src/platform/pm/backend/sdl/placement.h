// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/placement.h: where a native window's inside must stand so that
// the whole window, the window manager's decorations included, is on the screen.
#pragma once

#include <SDL_rect.h>

namespace pm::sdl {

struct Decorations {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The inside rectangle (display pixels, origin top left) moved, and cut down where it is
// too large, so that it and its decorations lie on screen. Sizes stay multiples of scale,
// so the picture still fills the window. A window that fits is left where it is.
SDL_Rect KeepOnScreen(const SDL_Rect& inside, const Decorations& decorations,
                      const SDL_Rect& screen, int scale);

}  // namespace pm::sdl

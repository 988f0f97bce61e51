// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/placement.cpp: a native window kept on the screen.
#include "platform/pm/backend/sdl/placement.h"

#include <algorithm>

namespace pm::sdl {

namespace {

// One direction: the inside's start and length within the screen's, with the decorations
// before and after it.
void Fit(int& start, int& length, int before, int after, int screenStart, int screenLength,
         int scale) {
  const int room = screenLength - before - after;
  if (length > room && room >= scale) length = room / scale * scale;
  const int lowest = screenStart + before;
  const int highest = screenStart + screenLength - after - length;
  start = std::max(lowest, std::min(start, highest));
}

}  // namespace

SDL_Rect KeepOnScreen(const SDL_Rect& inside, const Decorations& decorations,
                      const SDL_Rect& screen, int scale) {
  scale = std::max(scale, 1);
  SDL_Rect r = inside;
  Fit(r.x, r.w, decorations.left, decorations.right, screen.x, screen.w, scale);
  Fit(r.y, r.h, decorations.top, decorations.bottom, screen.y, screen.h, scale);
  return r;
}

}  // namespace pm::sdl

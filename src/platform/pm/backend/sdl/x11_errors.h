// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/x11_errors.h: X errors that a window manager's timing causes are
// not fatal. Xlib's own handler ends the process on any error, and a focus or stacking
// request for a window the window manager has not made viewable yet fails with BadMatch.
#pragma once

namespace pm::sdl {

// Installs the process's X error handler: BadMatch and BadWindow from focus and stacking
// requests, and BadWindow from SDL's wake-up events, are ignored, every other error is
// written to standard error; none ends the program.
void TolerateWindowManagerTiming();

}  // namespace pm::sdl

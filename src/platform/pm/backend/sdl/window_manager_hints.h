// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/window_manager_hints.h: what the window manager is told about a
// native window before it first shows: its kind, the window it belongs to, and whether it
// takes the keyboard when it appears. Only X11 has these; elsewhere nothing is done.
#pragma once

#include <SDL_video.h>

namespace pm::sdl {

enum class WindowRole {
  Normal,       // the frame: the desktop's full decorations
  Dialog,       // a dialog: kept above its owner, no minimise or maximise
  ModalDialog,  // a message box: the same, and the owner cannot be used meanwhile
  Utility,      // a palette: a small tool window kept above the frame
};

struct WindowHints {
  WindowRole role = WindowRole::Normal;
  SDL_Window* owner = nullptr;  // kept above this one (none: on its own)
  bool resizable = false;
  bool focusWhenShown = true;  // false: the window manager leaves the keyboard where it is
};

// Sets the hints on a window that has not been shown yet. Returns false when the window
// is no X11 window (the hints are then the window manager's own choice).
bool DescribeToWindowManager(SDL_Window* window, const WindowHints& hints);

// False while the window manager has not made the window viewable (it cannot take the
// keyboard then); true for a window that is no X11 window.
bool ShownByWindowManager(SDL_Window* window);

// True while the window manager has the window maximised one way only (some maximise
// first one way, then the other): its place then is neither the normal nor the
// maximised one.
bool HalfMaximized(SDL_Window* window);

}  // namespace pm::sdl

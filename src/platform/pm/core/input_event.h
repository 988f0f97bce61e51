// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/input_event.h: one thing the user did, on its way into the window
// system's one ordered input queue.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/pm/backend/backend.h"
#include "platform/pm/pm.h"

namespace pm {

// One thing the user did (or the script driver did as a user would), waiting in the one
// ordered input queue of the desktop. It goes to the window that has the focus (a key) or
// is under the pointer (the mouse) when a thread takes it from the queue, and the next one
// waits until that thread has handled it, so typed keys and the focus changes they cause
// keep their order whatever thread owns the windows.
struct InputEvent {
  enum class Kind {
    Key,
    Mouse,
    Close,
    MoveSize,
    Activated,
    Color,
    Font,
    Task
  } kind = Kind::Key;
  KeyInput key;
  MouseInput mouse;
  HWND topLevel = NULLHANDLE;
  RECTL rect{};
  LONG x = 0, y = 0;
  ULONG rgb = 0;
  std::string font;
  bool maximized = false;      // MoveSize: the window manager maximised the window
  std::function<void()> task;  // Task: work done on the backend's thread in input order
  // When the user did it; left empty, the time it is handed in.
  std::chrono::steady_clock::time_point at{};
};

// Hands input to the input queue (any thread may call it).
void InjectInput(InputEvent input);

}  // namespace pm

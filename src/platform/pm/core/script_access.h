// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/script_access.h: what the script driver, a thread outside the window
// system with no queue of its own, reads of the windows, sends them and waits for. Every
// call takes the window system's lock itself; the state stays the core's.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pm/core/input_event.h"
#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm {

// What a window is at one moment.
struct WindowFacts {
  HWND handle = NULLHANDLE;
  ULONG id = 0;
  std::string className;
  std::string text;
  ULONG style = 0;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool hasFocus = false;  // the focus is the window or one of its descendants
  // The ancestor whose parent is the desktop (itself for one; NULLHANDLE when there is
  // none) and the window's rectangle in it.
  HWND topLevel = NULLHANDLE;
  RECTL inTopLevel{};
};

// The facts of a window; std::nullopt when it is gone.
std::optional<WindowFacts> FactsOf(HWND hwnd);

// The visible top-level windows, in the order they were created.
std::vector<HWND> ShownTopLevels();

// The window with that id: in the active window first, then in the other visible
// top-level windows from the top down. NULLHANDLE when there is none.
HWND FindShownWindow(ULONG id);

// The frame the user acts on (the active window) and the first standard frame.
HWND ActiveWindowNow();
HWND MainFrameNow();

// The deepest visible window at a point of a top-level window (top-level coordinates).
HWND WindowAtPoint(HWND topLevel, LONG x, LONG y);

// Sends as WinSendMsg does, from a thread without a queue: it waits without answering
// messages sent to it.
MRESULT SendFromOutside(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The screen as the user sees it: every visible top-level window where it stands.
Surface ComposeScreen();

// Waits until holds() is true, looking again at each change of the window system and at
// least every 20 ms; false when the deadline came first. holds() runs with the lock held,
// so it reads the windows only through the ...Locked conditions below.
bool WaitForDesktop(const std::function<bool()>& holds,
                    std::chrono::steady_clock::time_point deadline);
// True when holds() stays true until `until`, looked at on each change; false as soon as
// it does not.
bool DesktopStays(const std::function<bool()>& holds,
                  std::chrono::steady_clock::time_point until);

// Conditions for the waits (the lock held).
// Every thread with a queue waits in a message loop with nothing to do, and no input is
// on its way.
bool DesktopIdleLocked();
// No input waits, and none is being handled.
bool InputDeliveredLocked();
// A message box that shows and whose thread waits for its answer; NULLHANDLE when none
// (the topmost when several).
HWND WaitingMessageBoxLocked();
// The dialog or message box is gone or dismissed.
bool DismissedLocked(HWND box);
// A window with that id shows.
bool ShowsWithIdLocked(ULONG id);

}  // namespace pm

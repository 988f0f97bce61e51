// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/x11_errors.cpp: the X error handler.
#include "platform/pm/backend/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace pm::sdl {

namespace {

bool IsWindowManagerTimingError(int errorCode, int requestCode) {
  const bool timing = errorCode == BadMatch || errorCode == BadWindow;
  // Input focus, and the configure and circulate requests that raise and restack.
  const bool focusOrStacking = requestCode == X_SetInputFocus ||
                               requestCode == X_ConfigureWindow ||
                               requestCode == X_CirculateWindow;
  // SDL wakes its event loop from other threads with an event sent to one of the windows
  // over a connection of its own; the window may be closed by then.
  const bool wakeUp = errorCode == BadWindow && requestCode == X_SendEvent;
  return (timing && focusOrStacking) || wakeUp;
}

int OnXError(Display* display, XErrorEvent* error) {
  if (IsWindowManagerTimingError(error->error_code, error->request_code)) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "Kestrand/2: X error %d (%s) for request %d.%d on window 0x%lx\n",
               error->error_code, text, error->request_code, error->minor_code,
               error->resourceid);
  return 0;
}

}  // namespace

void TolerateWindowManagerTiming() { XSetErrorHandler(OnXError); }

}  // namespace pm::sdl

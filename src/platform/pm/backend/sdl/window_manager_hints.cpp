// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/window_manager_hints.cpp: the window manager hints through the
// X11 window that SDL made (window type, transient owner, Motif functions, user time).
#include "platform/pm/backend/sdl/window_manager_hints.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace pm::sdl {

namespace {

// The Motif hints that window managers read for the buttons and menu entries a window
// offers: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncResize = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorResizeHandle = 1L << 2;
constexpr long kMwmDecorTitle = 1L << 3;
constexpr long kMwmDecorMenu = 1L << 4;

bool X11WindowOf(SDL_Window* window, Display** display, ::Window* x11) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *x11 = info.info.x11.window;
  return *display != nullptr;
}

const char* TypeName(WindowRole role) {
  switch (role) {
    case WindowRole::Dialog:
    case WindowRole::ModalDialog:
      return "_NET_WM_WINDOW_TYPE_DIALOG";
    case WindowRole::Utility:
      return "_NET_WM_WINDOW_TYPE_UTILITY";
    case WindowRole::Normal:
      break;
  }
  return "_NET_WM_WINDOW_TYPE_NORMAL";
}

}  // namespace

bool DescribeToWindowManager(SDL_Window* window, const WindowHints& hints) {
  Display* display = nullptr;
  ::Window x11 = 0;
  if (!X11WindowOf(window, &display, &x11)) return false;

  Atom type = XInternAtom(display, TypeName(hints.role), False);
  XChangeProperty(display, x11, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);

  Display* ownerDisplay = nullptr;
  ::Window owner = 0;
  if (X11WindowOf(hints.owner, &ownerDisplay, &owner) && ownerDisplay == display) {
    XSetTransientForHint(display, x11, owner);
  }

  if (hints.role != WindowRole::Normal) {
    // Moved and closed, sized when it has a size border; never minimised or maximised.
    long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations,
                     kMwmFuncMove | kMwmFuncClose | (hints.resizable ? kMwmFuncResize : 0),
                     kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu |
                         (hints.resizable ? kMwmDecorResizeHandle : 0),
                     0, 0};
    Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, x11, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
  }

  // A window that belongs to another is reached through it: taskbars and pagers leave it
  // out, and a message box keeps its owner from being used meanwhile.
  std::vector<Atom> states;
  if (hints.role != WindowRole::Normal && hints.owner) {
    states.push_back(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
    states.push_back(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False));
  }
  if (hints.role == WindowRole::ModalDialog) {
    states.push_back(XInternAtom(display, "_NET_WM_STATE_MODAL", False));
  }
  if (!states.empty()) {
    XChangeProperty(display, x11, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
  }

  if (!hints.focusWhenShown) {
    // A user time of zero asks the window manager not to give the window the keyboard
    // when it is mapped.
    long zero = 0;
    XChangeProperty(display, x11, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&zero), 1);
  }
  XFlush(display);
  return true;
}

bool ShownByWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11 = 0;
  if (!X11WindowOf(window, &display, &x11)) return true;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x11, &attributes)) return false;
  return attributes.map_state == IsViewable;
}

bool HalfMaximized(SDL_Window* window) {
  Display* display = nullptr;
  ::Window x11 = 0;
  if (!X11WindowOf(window, &display, &x11)) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, x11, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                         False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
      !data) {
    return false;
  }
  const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  bool v = false, h = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; format == 32 && i < count; ++i) {
    v = v || atoms[i] == vertical;
    h = h || atoms[i] == horizontal;
  }
  XFree(data);
  return v != h;
}

}  // namespace pm::sdl

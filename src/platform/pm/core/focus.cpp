// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/focus.cpp: the keyboard focus and the active top-level window.
//
// There is one focus window and one active window for the whole desktop. Moving the focus
// into another top-level window activates it; activating a window gives the focus back to
// the window inside it that last had it (else its client, else the window itself).
#include <algorithm>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

// The window inside a top-level window that should get the focus when it is activated.
HWND FocusTargetLocked(Window& top) {
  // savedFocus may name a window that has since been destroyed, moved elsewhere or hidden, so it
  // is tested before it is used.
  HWND saved = top.top ? top.top->savedFocus : NULLHANDLE;
  Window* s = FindLocked(saved);
  if (s && IsDescendantLocked(top.handle, saved) && IsShowingLocked(*s)) return saved;
  for (HWND child : top.children) {
    Window* c = FindLocked(child);
    if (c && c->id == FID_CLIENT) return child;
  }
  return top.handle;
}

// Searches from the back of the desktop's children, the topmost first, for an enabled dialog owned
// by topLevel. A dialog that is disabled by one of its own is followed further: if A owns the
// disabled B and B owns C, the result for A is C. The depth limit ends the recursion on a very
// long or circular chain of owners.
Window* ModalWindowOfLocked(HWND topLevel, int depth) {
  Window* desktop = FindLocked(HWND_DESKTOP);
  if (!desktop || depth > 8) return nullptr;
  for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
    Window* o = FindLocked(*it);
    if (!o || !o->top || !o->dialog || o->handle == topLevel || o->destroying ||
        !(o->style & WS_VISIBLE) || TopLevelOfLocked(o->owner) != topLevel) {
      continue;
    }
    if (!(o->style & WS_DISABLED)) return o;
    if (Window* inner = ModalWindowOfLocked(o->handle, depth + 1)) return inner;
  }
  return nullptr;
}

}  // namespace

Window* ModalWindowOfLocked(HWND topLevel) { return ModalWindowOfLocked(topLevel, 0); }

void BringForwardLocked(Window& topLevel) {
  if (!topLevel.top) return;
  ++topLevel.top->raiseSerial;
  AnnounceTopLevelLocked(topLevel);
}

BOOL SetFocusInternal(HWND hwnd) {
  HWND old, top;
  bool activate;
  {
    Lock lock(State().mutex);
    // NULLHANDLE is accepted and leaves no window with the focus.
    if (hwnd != NULLHANDLE && (!FindLocked(hwnd) || hwnd == HWND_DESKTOP)) return FALSE;
    old = State().focus;
    if (old == hwnd) return TRUE;
    // Changed before any message goes out, so a procedure that asks for the focus during
    // WM_SETFOCUS gets the new window.
    State().focus = hwnd;
    top = TopLevelOfLocked(hwnd);
    if (Window* t = FindLocked(top); t && t->top) t->top->savedFocus = hwnd;
    activate = top && State().active != top;
    NotifyChangedLocked();
  }
  // restoreFocus is false because the focus has just been chosen here.
  if (activate) ActivateInternal(top, false);
  if (old && FindShared(old)) {
    SendInternal(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE), true);
  }
  bool stillFocus;
  {
    Lock lock(State().mutex);
    // The procedures called above may have moved the focus again. hwnd is then not told that it
    // gained a focus it no longer has.
    stillFocus = State().focus == hwnd;
  }
  if (hwnd && stillFocus)
    SendInternal(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE), true);
  return TRUE;
}

BOOL ActivateInternal(HWND topLevel, bool restoreFocus) {
  HWND old;
  HWND focusTarget = NULLHANDLE;
  {
    Lock lock(State().mutex);
    Window* t = FindLocked(topLevel);
    if (!t || !t->top) return FALSE;
    old = State().active;
    State().active = topLevel;
    if (Window* desktop = FindLocked(HWND_DESKTOP)) {
      auto& kids = desktop->children;
      // The end of the list is the top of the stacking order. This is done even if the window was
      // already active; a hidden window keeps its place.
      if (t->style & WS_VISIBLE) {
        kids.erase(std::remove(kids.begin(), kids.end(), topLevel), kids.end());
        kids.push_back(topLevel);
      }
    }
    if (old != topLevel) {
      if (Window* o = FindLocked(old)) AnnounceTopLevelLocked(*o);
      BringForwardLocked(*t);
    }
    // A focus that is already inside the window is kept.
    if (restoreFocus && !(State().focus && IsDescendantLocked(topLevel, State().focus))) {
      focusTarget = FocusTargetLocked(*t);
    }
    NotifyChangedLocked();
  }
  // Activating the active window again sends no messages. Otherwise the old window hears of its
  // loss first, then the new one of its gain, both outside the lock.
  if (old != topLevel) {
    if (old && FindShared(old)) {
      SendInternal(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(topLevel), true);
    }
    SendInternal(topLevel, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old), true);
  }
  // Follows WM_ACTIVATE, so a window knows it is active before the focus arrives.
  if (focusTarget) SetFocusInternal(focusTarget);
  return TRUE;
}

void MoveFocusAwayFrom(HWND hwnd) {
  HWND next = NULLHANDLE;
  bool activate = false;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    HWND top = TopLevelOfLocked(hwnd);
    if (top && top != hwnd) {
      // A child goes: its top-level window keeps the focus.
      Window* t = FindLocked(top);
      next = top;
      for (HWND child : t->children) {
        Window* c = FindLocked(child);
        // The client is preferred to the frame, unless it is the window that goes or lies inside
        // it.
        if (c && c->id == FID_CLIENT && !IsDescendantLocked(hwnd, child)) next = child;
      }
    } else {
      // A top-level window goes: its owner, else the topmost other visible window.
      Window* owner = FindLocked(TopLevelOfLocked(w->owner));
      if (owner && owner->handle != hwnd && (owner->style & WS_VISIBLE)) {
        next = owner->handle;
      } else {
        // The loop does not stop at a match: the last one is the topmost.
        for (HWND other : FindLocked(HWND_DESKTOP)->children) {
          Window* o = FindLocked(other);
          if (o && other != hwnd && (o->style & WS_VISIBLE) && !o->destroying) next = other;
        }
      }
      activate = next != NULLHANDLE;
    }
  }
  if (activate) {
    // Clearing the focus first tells the window that had it of the loss before another one is
    // activated, and lets ActivateInternal pick the new window's own target.
    SetFocusInternal(NULLHANDLE);
    ActivateInternal(next, true);
  } else {
    // For a top-level window with no successor, next is NULLHANDLE and the focus is dropped.
    SetFocusInternal(next);
  }
}

}  // namespace pm

BOOL WinSetFocus(HWND, HWND hwndNewFocus) {
  dos::CheckAlive();
  return pm::SetFocusInternal(hwndNewFocus);
}

HWND WinQueryFocus(HWND) {
  pm::Lock lock(pm::State().mutex);
  return pm::State().focus;
}

HWND WinQueryActiveWindow(HWND) {
  pm::Lock lock(pm::State().mutex);
  return pm::State().active;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  dos::CheckAlive();
  HWND top;
  {
    pm::Lock lock(pm::State().mutex);
    // A child's handle will do: the top-level window around it is activated.
    top = pm::TopLevelOfLocked(hwnd);
  }
  return top ? pm::ActivateInternal(top, true) : FALSE;
}

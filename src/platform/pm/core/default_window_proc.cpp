// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/default_window_proc.cpp: what a window does with a message its own
// procedure leaves to the system.
#include <algorithm>
#include <cstring>

#include "platform/pm/core/control_state.h"
#include "platform/pm/core/state.h"

// Answers the messages a window procedure passes on: it stores or reports the window text, hands
// unused keys to the owner and wheel turns to the parent, and turns a close into a quit. Window
// data is read and changed under the state lock, but messages are sent on only after that lock's
// scope has closed. Anything else gets a null result.
MRESULT EXPENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace pm;
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (!wp || !(wp->fsStatus & WPM_TEXT)) return MRFROMLONG(FALSE);
      Lock lock(State().mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return MRFROMLONG(FALSE);
      // Takes the shorter of cchText and the string's length: "Hello" with cchText 3 is stored as
      // "Hel". A null pszText clears the text.
      w->text.assign(wp->pszText ? wp->pszText : "",
                     wp->pszText ? std::min<size_t>(wp->cchText, std::strlen(wp->pszText)) : 0);
      if (w->top) AnnounceTopLevelLocked(*w);
      InvalidateLocked(*w, nullptr, true);
      NotifyChangedLocked();
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      if (!wp) return MRFROMLONG(FALSE);
      Lock lock(State().mutex);
      Window* w = FindLocked(hwnd);
      if (!w) return MRFROMLONG(FALSE);
      if (wp->fsStatus & WPM_TEXT) {
        if (!wp->pszText || wp->cchText == 0) return MRFROMLONG(FALSE);
        // Keeps one byte for the closing zero: "Hello" with cchText 4 copies "Hel" and reports 3.
        size_t n = std::min<size_t>(w->text.size(), wp->cchText - 1);
        std::memcpy(wp->pszText, w->text.data(), n);
        wp->pszText[n] = 0;
        wp->cchText = static_cast<ULONG>(n);
      } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<ULONG>(w->text.size());
      }
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
      // Keys a window does not use go to its owner; a frame keeps them.
      HWND owner;
      {
        Lock lock(State().mutex);
        Window* w = FindLocked(hwnd);
        if (!w || w->className == WC_FRAME) return MRFROMLONG(FALSE);
        owner = w->owner;
        if (!FindLocked(owner) || owner == HWND_DESKTOP || owner == HWND_OBJECT) {
          return MRFROMLONG(FALSE);
        }
      }
      return SendInternal(owner, WM_CHAR, mp1, mp2, true);
    }
    case WM_MOUSEWHEEL: {
      // The wheel scrolls the nearest enclosing window that uses it; the point travels
      // into the parent's coordinates.
      HWND parent;
      MPARAM point = mp1;
      {
        Lock lock(State().mutex);
        Window* w = FindLocked(hwnd);
        if (!w || !w->parent || w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) {
          return MRFROMLONG(FALSE);
        }
        parent = w->parent;
        // A point at x 5 in a child placed at x 10 becomes 15 for the parent.
        point = MPFROM2SHORT(SHORT1FROMMP(mp1) + w->x, SHORT2FROMMP(mp1) + w->y);
      }
      return SendInternal(parent, WM_MOUSEWHEEL, point, mp2, true);
    }
    case WM_MOUSEMOVE:
      ShowOrMoveToolTip(hwnd, mp1);
      return nullptr;
    case WM_CLOSE:
      PostInternal(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_SYSCOMMAND:
      // Posted to the window, not handled here, so its own procedure can still decide about the
      // close.
      if (SHORT1FROMMP(mp1) == SC_CLOSE) PostInternal(hwnd, WM_CLOSE, nullptr, nullptr);
      return nullptr;
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
  }
  return nullptr;
}

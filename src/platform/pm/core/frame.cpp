// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/frame.cpp: the frame window: the menu bar along its top, the client in the
// rest, and the standard frame that a program's main window is made of. The title bar,
// borders and buttons are the native window's decorations.
#include <algorithm>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/control_state.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

// Looks at direct children only and returns the first match. The lock is released on return, so
// the window may be gone when the handle is used.
HWND ChildWithId(HWND parent, ULONG id) {
  Lock lock(State().mutex);
  Window* p = FindLocked(parent);
  if (!p) return NULLHANDLE;
  for (HWND child : p->children) {
    Window* c = FindLocked(child);
    if (c && c->id == id) return child;
  }
  return NULLHANDLE;
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SIZE:
      LayoutFrame(hwnd);
      return nullptr;
    case WM_SYSCOMMAND:
      // With a client, the client decides about closing: it is sent WM_SAVEAPPLICATION first, to
      // store its state while everything still exists, then WM_CLOSE. The frame gets WM_CLOSE
      // itself only when it has no client.
      if (SHORT1FROMMP(mp1) == SC_CLOSE) {
        if (HWND client = ChildWithId(hwnd, FID_CLIENT)) {
          SendInternal(client, WM_SAVEAPPLICATION, nullptr, nullptr, true);
          SendInternal(client, WM_CLOSE, nullptr, nullptr, true);
        } else {
          SendInternal(hwnd, WM_CLOSE, nullptr, nullptr, true);
        }
      }
      return nullptr;
    case WM_PAINT: {
      RECTL rect;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      // Without a painter nothing is filled, but WinEndPaint below still has to close what
      // WinBeginPaint opened.
      if (Painter* painter = PainterOf(hps)) {
        painter->fillRect(rect, ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
      }
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_CHAR:
      // Keys that reach the frame go to its menu bar (F10, Alt+mnemonic).
      if (HWND menu = ChildWithId(hwnd, FID_MENU))
        return SendInternal(menu, msg, mp1, mp2, true);
      // The key's way up ends here: WinDefWindowProc hands an unused key from owner to owner until
      // a frame takes it.
      return MRFROMLONG(FALSE);
  }
  // Without a client these fall through to WinDefWindowProc, which ignores them. It does not send
  // them back to the frame either, so a client that passes them on causes no loop.
  if (msg == WM_COMMAND || msg == WM_CONTROL || msg >= WM_USER) {
    // The program's messages addressed to the frame are its client's.
    if (HWND client = ChildWithId(hwnd, FID_CLIENT))
      return SendInternal(client, msg, mp1, mp2, true);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void RegisterFrameClass() { WinRegisterClass(NULLHANDLE, WC_FRAME, FrameWndProc, CS_FRAME, 0); }

LONG MenuBarHeight(HWND menu) { return FontOf(menu)->metrics().height + 6; }

void LayoutFrame(HWND frame) {
  // Both handles are fetched before the lock below, since ChildWithId takes the lock itself.
  HWND menu = ChildWithId(frame, FID_MENU);
  HWND client = ChildWithId(frame, FID_CLIENT);
  LONG cx = 0, cy = 0;
  {
    Lock lock(State().mutex);
    Window* f = FindLocked(frame);
    if (!f) return;
    cx = f->cx;
    cy = f->cy;
  }
  // Limited to the frame's height, so that the client's height cannot become negative: a frame 10
  // high with a bar of 22 gives the bar 10 and the client 0.
  LONG menuHeight = menu ? std::min(MenuBarHeight(menu), cy) : 0;
  if (menu) {
    // y counts from the bottom, so the bar starts at cy - menuHeight. With cy 300 and a bar of 22
    // it sits at 278, and the client fills 0 to 278.
    SetWindowPosInternal(menu, NULLHANDLE, 0, cy - menuHeight, cx, menuHeight,
                         SWP_MOVE | SWP_SIZE, false);
  }
  if (client) {
    SetWindowPosInternal(client, NULLHANDLE, 0, 0, cx, cy - menuHeight, SWP_MOVE | SWP_SIZE,
                         false);
  }
}

}  // namespace pm

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                        PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle, HMODULE,
                        ULONG idResources, PHWND phwndClient) {
  using namespace pm;
  dos::CheckAlive();
  // Cleared first, so that it holds NULLHANDLE after any failure below.
  if (phwndClient) *phwndClient = NULLHANDLE;
  ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
  // The frame starts hidden and without a size; a requested WS_VISIBLE is applied at the end, when
  // the menu and the client are in place.
  HWND frame = CreateWindowInternal(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0,
                                    0, 0, NULLHANDLE, HWND_TOP, idResources, nullptr, nullptr);
  if (!frame) return NULLHANDLE;
  {
    Lock lock(State().mutex);
    Window* f = FindLocked(frame);
    if (f->top) {
      f->top->frameFlags = flags;
      // The accelerators, the icon and the menu are all looked up under idResources, the same
      // number that becomes the frame's id.
      if (flags & FCF_ACCELTABLE) f->top->accelerators = FindAccelRes(idResources);
      if (flags & FCF_ICON) {
        if (const IconRes* icon = FindIconRes(idResources)) f->top->icon = IconPixelsOf(*icon);
      }
      AnnounceTopLevelLocked(*f);
    }
    // The first frame made on the backend's thread directly on the desktop becomes the main one;
    // later frames do not replace it while it is set.
    if (!State().mainFrame && IsBackendThread() && hwndParent == HWND_DESKTOP) {
      State().mainFrame = frame;
    }
  }
  if (flags & FCF_MENU) {
    // A missing menu resource is no failure: the frame is built without a bar.
    if (const MenuRes* menu = FindMenuRes(idResources)) {
      CreateWindowInternal(frame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                           FID_MENU, const_cast<MenuRes*>(menu), nullptr);
    }
  }
  HWND client = NULLHANDLE;
  if (pszClientClass) {
    // The client is given WS_VISIBLE whatever flClientStyle says, and appears together with the
    // frame.
    client = CreateWindowInternal(frame, pszClientClass, "", flClientStyle | WS_VISIBLE, 0, 0,
                                  0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      // A frame whose client could not be created is taken down again, with its menu.
      WinDestroyWindow(frame);
      return NULLHANDLE;
    }
  }
  // The menu and the client were created with no size; they get their places here, before the
  // frame is shown.
  LayoutFrame(frame);
  if (flStyle & WS_VISIBLE) WinShowWindow(frame, TRUE);
  if (phwndClient) *phwndClient = client;
  return frame;
}

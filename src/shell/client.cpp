// SPDX-License-Identifier: GPL-3.0-or-later
// shell/client.cpp: the client window of the main frame: its controls, their layout, the
// background it paints, the colour the user drops on it, and the saved frame state.
#include "ops/ops.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

// Builds the client area and routes its messages. ClientWndProc creates the controls on WM_CREATE,
// places them on WM_SIZE, and passes commands, notifications and keys to handlers in the other
// shell files. A worker operation reports back through UM_PROGRESS and WM_USER, and a WM_USER that
// is not stale lifts the lock set by LockInterface. g_clientColour carries a dropped colour to
// PaintClient, so it is set before the repaint is requested.
HMQ g_hmq;

ULONG g_busy;
LONG g_clientColour = SYSCLR_DIALOGBACKGROUND;
PFNWP g_listBoxProc;

namespace {

#define PANE_STYLE (WS_VISIBLE | LS_NOADJUSTPOS | LS_HORZSCROLL | LS_EXTENDEDSEL | LS_ITEMNAMES)
#define LABEL_STYLE (WS_VISIBLE | SS_TEXT | DT_CENTER)

// The child controls in the order they are created.
struct CONTROLDEF {
  HWND* handle;
  PCSZ windowClass;
  PCSZ text;
  ULONG style;
  ULONG id;
};

// The association list is created disabled and without WS_VISIBLE, and LayoutControls gives it no
// size.
const CONTROLDEF kControls[] = {
    {&g_hwndLeftList, WC_LISTBOX, nullptr, PANE_STYLE, ID_LEFTLIST},
    {&g_hwndRightList, WC_LISTBOX, nullptr, PANE_STYLE, ID_RIGHTLIST},
    {&g_hwndLeftPath, WC_STATIC, "c:\\left\\directory\\files", LABEL_STYLE, ID_LEFTPATH},
    {&g_hwndRightPath, WC_STATIC, "c:\\right\\directory\\files", LABEL_STYLE, ID_RIGHTPATH},
    {&g_hwndLeftSum, WC_STATIC, "x files use y bytes", LABEL_STYLE, ID_LEFTSUM},
    {&g_hwndRightSum, WC_STATIC, "x files use y bytes", LABEL_STYLE, ID_RIGHTSUM},
    {&g_hwndCurDir, WC_STATIC, "c:\\current\\directory", WS_VISIBLE | SS_TEXT, ID_CURDIR},
    {&g_hwndCmdLine, WC_COMBOBOX, nullptr, WS_VISIBLE | CBS_DROPDOWN, ID_CMDLINE},
    {&g_hwndAssocList, WC_LISTBOX, nullptr, WS_DISABLED, ID_ASSOCLIST},
};

void CreateControls(HWND hwnd) {
  for (const CONTROLDEF& c : kControls) {
    *c.handle = WinCreateWindow(hwnd, c.windowClass, c.text, c.style, 0, 0, 0, 0, hwnd,
                                HWND_TOP, c.id, nullptr, nullptr);
  }
}

void PlaceControl(HWND control, LONG x, LONG y, LONG cx, LONG cy) {
  WinSetWindowPos(control, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// Both panes side by side at the bottom, their summaries and paths above them, the
// command line box over the path labels with the current directory on top.
void LayoutControls(SHORT w, SHORT h) {
  // For a client 600 wide and 400 high, p is 295, l is 266 and right is 302: the panes cover 3 to
  // 298 and 302 to 597, with a gap of 4 between them.
  const SHORT p = (SHORT)(w / 2 - 5);
  const SHORT l = (SHORT)((2 * h) / 3);
  const SHORT right = (SHORT)(w / 2 + 2);
  PlaceControl(g_hwndLeftList, 3, 3, p, l);
  PlaceControl(g_hwndRightList, right, 3, p, l);
  PlaceControl(g_hwndLeftSum, 3, l + 5, p, 24);
  PlaceControl(g_hwndRightSum, right, l + 5, p, 24);
  PlaceControl(g_hwndLeftPath, 3, l + 29, p, 24);
  PlaceControl(g_hwndRightPath, right, l + 29, p, 24);
  // The height includes the drop-down list, so the rectangle overlaps the labels: at h 400 it runs
  // from 271 to 371, just under the current directory at 373.
  PlaceControl(g_hwndCmdLine, 3, l + 5, (SHORT)((2 * w) / 3), (SHORT)(h / 4));
  PlaceControl(g_hwndCurDir, 3, (SHORT)((11 * h) / 12 + 7), (SHORT)((2 * w) / 3), 24);
}

void PaintClient(HWND hwnd) {
  RECTL rcl;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
  // Switches the presentation space to RGB, because a dropped colour is an RGB value and not a
  // colour table index.
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &rcl, g_clientColour);
  WinEndPaint(hps);
}

// A colour dropped on the client becomes its background.
MRESULT ClientColourChanged(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const ULONG attribute = LONGFROMMP(mp1);
  if (attribute != PP_BACKGROUNDCOLOR && attribute != 0) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  LONG colour = 0;
  if (QueryOwnBackground(hwnd, &colour)) {
    g_clientColour = colour;
    WinInvalidateRect(hwnd, nullptr, TRUE);
  }
  return 0;
}

}  // namespace

BOOL QueryOwnBackground(HWND hwnd, LONG* colour) {
  ULONG found = 0;
  // The call returns the length of the value, 0 when there is none; QPF_NOINHERIT keeps an owner's
  // colour from being taken for this window's.
  return WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, &found, sizeof *colour, colour,
                           QPF_NOINHERIT) != 0;
}

namespace {

void SaveApplication() {
  // Focus goes to the left pane before the colours are stored with the position, because
  // PlaceFrame takes the left pane's saved colour as the active one and the right pane's as the
  // inactive one.
  WinSetFocus(HWND_DESKTOP, g_hwndLeftList);
  WinStoreWindowPos(APPLICATION_NAME, POSITION_KEY, g_hwndFrame);
}

}  // namespace

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      g_hwndClient = hwnd;
      // The menu belongs to the frame, which is reached through the parent because g_hwndFrame is
      // not assigned until WinCreateStdWindow returns.
      g_hwndMenu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
      CreateControls(hwnd);
      // Both panes are of class WC_LISTBOX, so the procedure saved from the left one serves the
      // right one too.
      g_listBoxProc = WinSubclassWindow(g_hwndLeftList, PaneSubclassProc);
      WinSubclassWindow(g_hwndRightList, PaneSubclassProc);
      StartWorker();
      return 0;
    case WM_SIZE:
      LayoutControls((SHORT)SHORT1FROMMP(mp2), (SHORT)SHORT2FROMMP(mp2));
      return 0;
    case WM_COMMAND:
      HandleCommand(hwnd, mp1, mp2);
      return 0;
    case WM_PAINT:
      PaintClient(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED:
      return ClientColourChanged(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      HandleControl(mp1, mp2);
      return 0;
    case WM_SAVEAPPLICATION:
      SaveApplication();
      return 0;
    case WM_CHAR:
      return HandleChar(hwnd, msg, mp1, mp2);
    case WM_USER:
      if (!IsStaleEndOfOperation(mp1, mp2)) EndOfOperation();
      return MRFROMLONG(TRUE);
    case UM_PROGRESS:
      HandleProgress(mp1, mp2);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

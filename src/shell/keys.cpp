// SPDX-License-Identifier: GPL-3.0-or-later
// shell/keys.cpp: the notifications of the panes and the command line box, the keys that
// reach the client, and the colour tracking on both pane list boxes.
#include "launch/launch.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

#define SCAN_ESC 1
#define SCAN_TAB 15

void HandleControl(MPARAM mp1, MPARAM) {
  if (g_busy) return;
  const USHORT id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  switch (id) {
    case ID_LEFTLIST:
    case ID_RIGHTLIST: {
      const HWND list = id == ID_LEFTLIST ? g_hwndLeftList : g_hwndRightList;
      if (code == LN_SETFOCUS) {
        ActivatePane(list);
      } else if (code == LN_ENTER) {
        OpenPaneEntry(list);
      }
      return;
    }
    case ID_CMDLINE:
      if (code == CBN_ENTER) ExecuteCommandLine(g_hwndCmdLine);
      return;
  }
}

MRESULT HandleChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (g_busy) return MRFROMLONG(TRUE);
  if (SHORT1FROMMP(mp1) & KC_KEYUP) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  switch (CHAR4FROMMP(mp1)) {
    case SCAN_ESC:
      if (focus == g_hwndLeftList || focus == g_hwndRightList) {
        WinSetFocus(HWND_DESKTOP, g_hwndCmdLine);
      } else {
        WinSetFocus(HWND_DESKTOP, ActiveList());
      }
      return MRFROMLONG(TRUE);
    case SCAN_TAB:
      if (focus == g_hwndLeftList) {
        WinSetFocus(HWND_DESKTOP, g_hwndRightList);
      } else if (focus == g_hwndRightList) {
        WinSetFocus(HWND_DESKTOP, g_hwndLeftList);
      }
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A background colour dropped on a pane becomes the colour of the role that pane has now:
// the active-pane colour or the inactive-pane colour.
MRESULT EXPENTRY PaneSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PRESPARAMCHANGED) return g_listBoxProc(hwnd, msg, mp1, mp2);
  const ULONG attribute = LONGFROMMP(mp1);
  const MRESULT result = g_listBoxProc(hwnd, msg, mp1, mp2);
  if ((attribute != PP_BACKGROUNDCOLOR && attribute != 0) || !g_colourTracking) return result;
  LONG colour = 0;
  if (!QueryOwnBackground(hwnd, &colour)) return result;
  const BOOL rightPane = hwnd == g_hwndRightList;
  if (rightPane == (g_activePane == 1)) {
    g_activeColour = colour;
  } else {
    g_inactiveColour = colour;
  }
  return result;
}

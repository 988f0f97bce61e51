// shell/startup.cpp: the steps of start-up that main runs in order: the defaults, the
// arguments, the frame window, and the frame's placement.
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "ops/ops.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

#define FRAME_FLAGS                                                                         \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | \
   FCF_SHELLPOSITION | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE)

namespace {

const char kPaneFont[] = "8.Courier";

LONG OwnBackground(HWND hwnd, LONG fallback) {
  LONG colour = 0;
  ULONG found = 0;
  if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, &found, sizeof colour, &colour,
                        QPF_NOINHERIT) == 0) {
    return fallback;
  }
  return colour;
}

// The panes show the colours the program keeps for them (the left pane is active at
// start-up); the window system's own list-box colour would otherwise show until a colour
// is dropped on a pane.
void ShowPaneColours() {
  WinSetPresParam(g_hwndLeftList, PP_BACKGROUNDCOLOR, sizeof g_activeColour, &g_activeColour);
  WinSetPresParam(g_hwndRightList, PP_BACKGROUNDCOLOR, sizeof g_inactiveColour,
                  &g_inactiveColour);
}

}  // namespace

void SetStartupDefaults() {
  InitSessionRequest();
  strcpy(g_searchPattern, "*.*");
  g_searchAttributes =
      FILE_ARCHIVED | FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY;
  g_busy = 0;
  g_colourTracking = 1;
  SetConfigDefaults();
  g_sortMode = IDM_SORTEXT;
  g_panes[0].path[0] = '\0';
  g_panes[1].path[0] = '\0';
  g_activePane = 0;
  g_activeColour = PANE_COLOUR;
  g_inactiveColour = PANE_COLOUR;
  g_clientColour = SYSCLR_DIALOGBACKGROUND;
}

// No argument: the configuration file lies beside the program; one argument names it;
// more end the program before any window exists.
void CheckArguments(int argc, char** argv) {
  if (argc > 2) {
    ShowDesktopBox("\nprogram started incorrectly - too many arguments", nullptr,
                   MB_OK | MB_ERROR);
    DosExit(EXIT_PROCESS, 0);
  }
  if (argc == 2) {
    SetConfigFileName(argv[1], TRUE);
    return;
  }
  char program[CCHMAXPATH] = "";
  char name[CCHMAXPATH] = "";
  const BOOL found = DosQueryModuleName(NULLHANDLE, sizeof program, program) == NO_ERROR;
  const BOOL fits = found && ConfigNameFromProgram(program, name, sizeof name);
  SetConfigFileName(name, fits);
}

BOOL CreateMainWindow() {
  if (!WinRegisterClass(g_hab, CLIENT_CLASS, ClientWndProc, CS_SIZEREDRAW, 0)) return FALSE;
  ULONG flags = FRAME_FLAGS;
  g_hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CLIENT_CLASS,
                                   "Kestrand/2 version 1.1 - by Morvathelin", 0, NULLHANDLE,
                                   ID_RESOURCES, &g_hwndClient);
  return g_hwndFrame != NULLHANDLE;
}

// Where the user left the frame, with its colours, or three quarters of the screen in the
// middle of it.
void PlaceFrame() {
  const LONG w = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG h = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const LONG cx = (3 * w) / 4;
  const LONG cy = (3 * h) / 4;
  const LONG x = (w - cx) / 2;
  const LONG y = (h - cy) / 2;
  if (g_restorePosition && WinRestoreWindowPos(APPLICATION_NAME, POSITION_KEY, g_hwndFrame)) {
    g_clientColour = OwnBackground(g_hwndClient, g_clientColour);
    g_activeColour = OwnBackground(g_hwndLeftList, g_activeColour);
    g_inactiveColour = OwnBackground(g_hwndRightList, g_inactiveColour);
    ShowPaneColours();
    WinShowWindow(g_hwndFrame, TRUE);
    return;
  }
  WinSetPresParam(g_hwndLeftList, PP_FONTNAMESIZE, sizeof kPaneFont, (PVOID)kPaneFont);
  WinSetPresParam(g_hwndRightList, PP_FONTNAMESIZE, sizeof kPaneFont, (PVOID)kPaneFont);
  ShowPaneColours();
  WinSetWindowPos(g_hwndFrame, HWND_TOP, x, y, cx, cy,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

void FocusLeftPane() {
  WinSetFocus(HWND_DESKTOP, g_hwndLeftList);
  WinEnableWindow(g_hwndLeftList, FALSE);
  WinEnableWindow(g_hwndLeftList, TRUE);
  WinEnableWindow(g_hwndRightList, FALSE);
  WinEnableWindow(g_hwndRightList, TRUE);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// shell/startup.cpp: the steps of start-up that main runs in order: the defaults, the
// arguments, the frame window, and the frame's placement.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "ops/ops.h"
#include "panes/panes.h"
#include "platform/dos/config_search.h"
#include "res/kestrand.h"
#include "shell/shell.h"

#define FRAME_FLAGS                                                                         \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | \
   FCF_SHELLPOSITION | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE)

namespace {

const char kPaneFont[] = "8.Courier";

const char kUsage[] =
    "Usage: kestrand [CONFIGURATION-FILE]\n"
    "       kestrand --help | --version\n"
    "\n"
    "Kestrand/2, a two-pane file manager.\n"
    "\n"
    "CONFIGURATION-FILE is read at start-up and again on Re-read (Ctrl+R). Without\n"
    "it the first of these files that exists is read:\n"
    "  kestrand.ini beside the executable\n"
    "  $XDG_CONFIG_HOME/kestrand/kestrand.ini (XDG_CONFIG_HOME default: ~/.config)\n"
    "  DIR/kestrand/kestrand.ini, DIR each of $XDG_CONFIG_DIRS (default: /etc/xdg)\n"
    "\n"
    "Environment:\n"
    "  KESTRAND_DRIVES       drive letters and their folders, C=/srv/files;D=/mnt\n"
    "                        (default: C: is the home folder, Z: is /)\n"
    "  KESTRAND_PROFILE      the window-position store\n"
    "                        (default: $XDG_CONFIG_HOME/kestrand/profile)\n"
    "  KESTRAND_CMD          the command interpreter (default: kestrand-cmd beside\n"
    "                        the executable)\n"
    "  KESTRAND_BACKEND      sdl (windows on the display) or headless (no screen)\n"
    "  KESTRAND_SCALE        the pixel scale of the windows, such as 2\n"
    "  KESTRAND_SCREEN       the headless screen size, WIDTHxHEIGHT\n"
    "  KESTRAND_SCRIPT       a script of keys and clicks to play\n"
    "  KESTRAND_TRANSCRIPT   the script's transcript (default: standard output)\n"
    "  KESTRAND_CONSOLE      none: sessions start without a console\n"
    "  KESTRAND_CONSOLE_LOG  the file their output is appended to\n"
    "  TERMINAL              the console program of sessions (else x-terminal-emulator)\n"
    "\n"
    "See kestrand(1) for the keys and every setting of the configuration file.\n";

LONG OwnBackground(HWND hwnd, LONG fallback) {
  LONG colour = 0;
  return QueryOwnBackground(hwnd, &colour) ? colour : fallback;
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

// The state of the panes, the colours and the interface lock start with their
// definitions; the session request and the configured settings are set here.
void SetStartupDefaults() {
  InitSessionRequest();
  SetConfigDefaults();
}

// One argument names the configuration file; more end the program before any window
// exists. With none, the file is kestrand.ini beside the program when it is there (a
// program run from its build folder), else the user's, else the system's (an installed
// program); when none is there the name looked at last is the one reported.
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
  char beside[CCHMAXPATH] = "";
  const BOOL found = DosQueryModuleName(NULLHANDLE, sizeof program, program) == NO_ERROR;
  if (!found || !ConfigNameFromProgram(program, beside, sizeof beside)) beside[0] = '\0';
  const std::string name = dos::FindConfigFile(beside, CONFIG_RELATIVE_PATH);
  SetConfigFileName(name.c_str(), TRUE);
}

BOOL AnswerInformationRequest(int argc, char** argv) {
  if (argc != 2) return FALSE;
  if (strcmp(argv[1], "--version") == 0) {
    printf("kestrand (Kestrand/2) %s\n", KESTRAND_VERSION);
  } else if (strcmp(argv[1], "--help") == 0) {
    fputs(kUsage, stdout);
  } else {
    return FALSE;
  }
  const BOOL written = fflush(stdout) == 0 && !ferror(stdout);
  if (!written) fprintf(stderr, "kestrand: the answer could not be written\n");
  DosExit(EXIT_PROCESS, written ? 0 : 1);
  return TRUE;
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

// SPDX-License-Identifier: GPL-3.0-or-later
// shell/main.cpp: Kestrand/2, a two-pane file manager. Start-up, the message loop and
// shutdown of the main thread.
#include <cstdio>

#include "config/config.h"
#include "panes/panes.h"
#include "shell/shell.h"

// Starts the window system, builds the main window from the arguments and configuration, runs the
// message loop until WM_QUIT, and then releases the window, queue and anchor in reverse order of
// creation.
int main(int argc, char** argv) {
  AnswerInformationRequest(argc, argv);
  SetStartupDefaults();
  g_hab = WinInitialize(0);
  g_hmq = g_hab ? WinCreateMsgQueue(g_hab, 0) : NULLHANDLE;
  if (!g_hmq) {
    fprintf(stderr, "kestrand: the window system could not be started\n");
    DosExit(EXIT_PROCESS, 1);
  }
  // Comes after the queue is created, because too many arguments are reported in a message box.
  CheckArguments(argc, argv);
  if (!CreateMainWindow()) {
    fprintf(stderr, "kestrand: the main window could not be created\n");
    DosExit(EXIT_PROCESS, 1);
  }
  ReadConfiguration();
  PlaceFrame();
  ShowConfiguration();
  OpenIniDirectories();
  FocusLeftPane();

  QMSG qmsg;
  while (WinGetMsg(g_hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(g_hab, &qmsg);

  WinDestroyWindow(g_hwndFrame);
  WinDestroyMsgQueue(g_hmq);
  WinTerminate(g_hab);
  DosExit(EXIT_PROCESS, 0);
}

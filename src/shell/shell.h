// SPDX-License-Identifier: GPL-3.0-or-later
// shell/shell.h: the main window, its controls, the command handler, the keys and the
// notifications, and start-up. The handles and the error boxes that the other folders use
// are in main_window.h.
#pragma once

#include "common/main_window.h"
#include "platform/dos/dos.h"
#include "platform/pm/pm.h"

extern HMQ g_hmq;

extern ULONG g_busy;         // 1 while a worker command runs
extern LONG g_clientColour;  // RGB or a negative system colour index
extern PFNWP g_listBoxProc;  // the list-box class's own procedure, saved by subclassing

MRESULT EXPENTRY ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY PaneSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void HandleCommand(HWND hwnd, MPARAM mp1, MPARAM mp2);
void EndOfOperation();
void HandleControl(MPARAM mp1, MPARAM mp2);
MRESULT HandleChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The background colour set on the window itself (not inherited): TRUE and the colour, or
// FALSE when it has none of its own.
BOOL QueryOwnBackground(HWND hwnd, LONG* colour);

// Start-up, in the order main calls them.
#define CLIENT_CLASS "ClientClass"
#define APPLICATION_NAME "Kestrand/2"  // window-position store: application and key
#define POSITION_KEY "SizePos"
#define CONFIG_RELATIVE_PATH "kestrand/kestrand.ini"  // below the XDG configuration folders
// --help or --version as the one argument: the answer goes to standard output and the
// process ends before the window system starts (status 0, or 1 when the answer could not
// be written). FALSE for any other arguments.
BOOL AnswerInformationRequest(int argc, char** argv);
void SetStartupDefaults();
void CheckArguments(int argc, char** argv);  // ends the process on more than one argument
BOOL CreateMainWindow();
void PlaceFrame();
void FocusLeftPane();

// SPDX-License-Identifier: GPL-3.0-or-later
// common/main_window.h: the main window's handles and the boxes every part reports
// through, for every folder of the program. The shell makes the windows and fills the
// handles (shell.h has the rest of it, for the shell alone).
#pragma once

#include "platform/pm/pm.h"

#define MSG_BUFFER_SIZE 512

extern HAB g_hab;
extern HWND g_hwndFrame;
extern HWND g_hwndClient;
extern HWND g_hwndMenu;
extern HWND g_hwndLeftList;   // 101
extern HWND g_hwndRightList;  // 102
extern HWND g_hwndCurDir;     // 103
extern HWND g_hwndRightPath;  // 106
extern HWND g_hwndLeftPath;   // 107
extern HWND g_hwndAssocList;  // 108, hidden: the configuration's associations
extern HWND g_hwndLeftSum;    // 109
extern HWND g_hwndRightSum;   // 110
extern HWND g_hwndCmdLine;    // 111

// Formats the text (at most MSG_BUFFER_SIZE bytes) and shows it in the error box (frame owner,
// no title, OK, error icon). Returns the message box result. Each call formats into a
// buffer of its own, so both threads may report at once.
ULONG ShowError(PCSZ format, ...) __attribute__((format(printf, 1, 2)));
// Formats the text and shows it with the given title and style, owned by the frame.
ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...)
    __attribute__((format(printf, 3, 4)));
// A message box with the desktop as parent and owner (before or outside the main window).
ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG style);

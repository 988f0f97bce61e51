// SPDX-License-Identifier: GPL-3.0-or-later
// common/main_window.cpp: the handles of the main window and its controls, which the
// shell fills as it makes them.
#include "common/main_window.h"

HAB g_hab;
HWND g_hwndFrame;
HWND g_hwndClient;
HWND g_hwndMenu;
HWND g_hwndLeftList;
HWND g_hwndRightList;
HWND g_hwndCurDir;
HWND g_hwndRightPath;
HWND g_hwndLeftPath;
HWND g_hwndAssocList;
HWND g_hwndLeftSum;
HWND g_hwndRightSum;
HWND g_hwndCmdLine;

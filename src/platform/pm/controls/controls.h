// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/controls.h: the window procedures of the standard controls.
#pragma once

#include "platform/pm/pm.h"

namespace pm::controls {

MRESULT EXPENTRY StaticTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuPullDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ToolTipProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The class of the pull-downs and submenus that a menu bar opens.
inline constexpr PCSZ kMenuPullDownClass = "#MenuPullDown";
inline constexpr PCSZ kToolTipClass = "#ToolTip";

}  // namespace pm::controls

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/script_program.cpp: a small program for the script driver's test: a frame with
// a menu and accelerators, a list box and a label in its client, a prompt dialog (F5) and a
// question box (Ctrl+S). It ends with status 7 so that the test sees the status pass.
#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/pm/pm.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;

// Runs a window whose visible state a script can change and read back: the commands and the list
// box all report by writing into the label. ClientProc creates both controls, places them on
// WM_SIZE and turns menu or accelerator commands into a dialog or a message box, while PromptProc
// copies the dialog's entry into the label. The window handles are shared through globals, which
// WM_CREATE fills before main uses them.
constexpr ULONG kList = 101, kLabel = 103;
HWND g_client, g_list, g_label;

// Handles only the OK button; Cancel and everything else go to WinDefDlgProc, which ends the
// dialog itself on a command.
MRESULT EXPENTRY PromptProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == kDialogOk) {
    // The entry's text lands behind the four characters of "got ", so at most 4 + 40 of the 64
    // bytes are used.
    char text[64] = "got ";
    WinQueryWindowText(WinWindowFromID(hwnd, kDialogEntry), 40, text + 4);
    WinSetWindowText(g_label, text);
    WinDismissDlg(hwnd, kDialogOk);
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // Both controls start with no size; the first WM_SIZE gives them their places.
      g_list = WinCreateWindow(hwnd, WC_LISTBOX, "", WS_VISIBLE | LS_EXTENDEDSEL, 0, 0, 0, 0,
                               hwnd, HWND_TOP, kList, nullptr, nullptr);
      g_label = WinCreateWindow(hwnd, WC_STATIC, "ready", WS_VISIBLE | SS_TEXT | DT_LEFT, 0, 0,
                                0, 0, hwnd, HWND_TOP, kLabel, nullptr, nullptr);
      // The escapes \x10 and \x11 put control characters into the item, which the transcript has
      // to show as arrow glyphs.
      for (const char* item : {"alpha", "beta", "\x10gamma\x11"}) {
        WinSendMsg(g_list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
      }
      return nullptr;
    case WM_SIZE: {
      // y counts from the bottom, so the label sits above the list: a client of 400 x 279 gives a
      // list 239 high from y=5 and a label at y=249.
      LONG w = SHORT1FROMMP(mp2), h = SHORT2FROMMP(mp2);
      WinSetWindowPos(g_list, NULLHANDLE, 5, 5, w - 10, h - 40, SWP_MOVE | SWP_SIZE);
      WinSetWindowPos(g_label, NULLHANDLE, 5, h - 30, w - 10, 24, SWP_MOVE | SWP_SIZE);
      return nullptr;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kOpen) {
        // Returns only when the dialog has been dismissed; by then PromptProc has already set the
        // label.
        WinDlgBox(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT), PromptProc, NULLHANDLE,
                  kDialog, nullptr);
      } else if (SHORT1FROMMP(mp1) == kSave) {
        ULONG answer =
            WinMessageBox(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT), "Save \"now\"?",
                          "Question", 0, MB_YESNO | MB_ICONQUESTION);
        WinSetWindowText(g_label, answer == MBID_YES ? "saved" : "not saved");
      }
      return nullptr;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_ENTER) {
        SHORT i = SHORT1FROMMR(
            WinSendMsg(g_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr));
        char text[64] = {0};
        WinSendMsg(g_list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), text);
        WinSetWindowText(g_label, text);
      }
      return nullptr;
    case WM_PAINT: {
      RECTL rect;
      // The begin and end calls mark the area as painted; without them WM_PAINT would keep coming
      // back.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
      GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
      WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return nullptr;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "ScriptClient", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags =
      FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_TASKLIST | FCF_ACCELTABLE;
  // kResources has to name both a menu and an accelerator table, because the flags ask for both.
  // The frame starts hidden and is shown once it has its size.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ScriptClient", "Script test", 0,
                                  NULLHANDLE, kResources, &g_client);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                  SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, g_list);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // Windows go before the queue that serves them, and the queue before the anchor block.
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  DosExit(EXIT_PROCESS, 7);
}

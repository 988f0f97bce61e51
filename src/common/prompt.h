// SPDX-License-Identifier: GPL-3.0-or-later
// common/prompt.h: the prompt dialog, which asks for one line of text, and the end every
// OK/Cancel dialog shares. Both threads ask: the main thread for new names, the worker
// for targets and patterns.
#pragma once

#include "platform/pm/pm.h"

#define PROMPT_TEXT_SIZE 256  // the prompt dialog's answer with its terminating zero

struct PROMPTREQUEST {
  PCSZ prompt;
  char* buffer;
  ULONG maxLength;
};
BOOL PromptForText(PCSZ prompt, char* buffer, ULONG maxLength);
// The end every OK/Cancel dialog shares (the prompt, attributes, date and time): OK
// dismisses it with what takeAnswer returns (the OK id, or 0 when the fields do not
// read), Cancel with the Cancel id, closing it with 0. For WM_COMMAND and WM_CLOSE.
inline MRESULT EndOkCancelDialog(HWND hwnd, ULONG msg, MPARAM mp1, USHORT okId, USHORT cancelId,
                                 ULONG (*takeAnswer)(HWND hwnd)) {
  if (msg == WM_CLOSE) {
    WinDismissDlg(hwnd, 0);
  } else if (SHORT1FROMMP(mp1) == okId) {
    WinDismissDlg(hwnd, takeAnswer(hwnd));
  } else if (SHORT1FROMMP(mp1) == cancelId) {
    WinDismissDlg(hwnd, cancelId);
  }
  return 0;
}
MRESULT EXPENTRY PromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

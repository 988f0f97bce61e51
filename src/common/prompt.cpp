// SPDX-License-Identifier: GPL-3.0-or-later
// common/prompt.cpp: the prompt dialog, which asks for one line of text.
#include "common/prompt.h"

#include "common/main_window.h"
#include "res/kestrand.h"

namespace {

// The open dialog's request, kept in its window word.
PROMPTREQUEST* RequestOf(HWND hwnd) {
  // Valid only once WM_INITDLG has set the window word.
  return static_cast<PROMPTREQUEST*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

// Runs only for OK, so Cancel or closing leaves the caller's buffer as it was. An empty answer
// counts as OK too.
ULONG TakePromptText(HWND hwnd) {
  PROMPTREQUEST* request = RequestOf(hwnd);
  WinQueryDlgItemText(hwnd, IDC_PROMPTENTRY, (LONG)request->maxLength, request->buffer);
  return IDC_PROMPTOK;
}

}  // namespace

// The buffer goes both ways: its text, which must end in a zero, fills the entry at first, and the
// answer replaces it. The request can live on this stack because WinDlgBox returns only after the
// dialog has ended.
BOOL PromptForText(PCSZ prompt, char* buffer, ULONG maxLength) {
  PROMPTREQUEST request = {prompt, buffer, maxLength};
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, g_hwndFrame, PromptDlgProc, NULLHANDLE, IDD_PROMPT, &request);
  if (result == DID_ERROR) {
    ShowError("string dialog error");
    return FALSE;
  }
  // Cancel gives its own id and closing gives 0; both come out as FALSE.
  return result == IDC_PROMPTOK;
}

MRESULT EXPENTRY PromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      const PROMPTREQUEST* request = RequestOf(hwnd);
      WinSetDlgItemText(hwnd, IDC_PROMPTTEXT, request->prompt);
      WinSetDlgItemText(hwnd, IDC_PROMPTENTRY, request->buffer);
      return MRFROMLONG(FALSE);
    }
    case WM_COMMAND:
    case WM_CLOSE:
      return EndOkCancelDialog(hwnd, msg, mp1, IDC_PROMPTOK, IDC_PROMPTCANCEL, TakePromptText);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

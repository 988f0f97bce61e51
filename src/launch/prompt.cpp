// SPDX-License-Identifier: GPL-3.0-or-later
// launch/prompt.cpp: the prompt dialog, which asks for one line of text, and the two
// commands built on it: Make directory and Create new file.
#include <cstdio>
#include <cstring>

#include "launch/launch.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/main_window.h"

namespace {

// Asks for a name into name (PROMPT_TEXT_SIZE bytes); FALSE on Cancel or an empty answer.
// One trailing backslash is dropped.
BOOL AskForName(PCSZ prompt, char* name) {
  name[0] = '\0';
  if (!PromptForText(prompt, name, PROMPT_TEXT_SIZE) || !name[0]) return FALSE;
  const size_t length = strlen(name);
  if (name[length - 1] == '\\') name[length - 1] = '\0';
  return TRUE;
}

// Whether a file or directory of that name exists, readable or not.
BOOL NameExists(PCSZ name) {
  if (FILE* file = DosFopen(name, "r")) {
    fclose(file);
    return TRUE;
  }
  FILESTATUS3 status;
  return DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

// The open dialog's request, kept in its window word.
PROMPTREQUEST* RequestOf(HWND hwnd) {
  return static_cast<PROMPTREQUEST*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

ULONG TakePromptText(HWND hwnd) {
  PROMPTREQUEST* request = RequestOf(hwnd);
  WinQueryDlgItemText(hwnd, IDC_PROMPTENTRY, (LONG)request->maxLength, request->buffer);
  return IDC_PROMPTOK;
}

}  // namespace

BOOL PromptForText(PCSZ prompt, char* buffer, ULONG maxLength) {
  PROMPTREQUEST request = {prompt, buffer, maxLength};
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, g_hwndFrame, PromptDlgProc, NULLHANDLE, IDD_PROMPT, &request);
  if (result == DID_ERROR) {
    ShowError("string dialog error");
    return FALSE;
  }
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

void MakeDirectory() {
  char name[PROMPT_TEXT_SIZE];
  if (!AskForName("enter name of subdirectory", name)) return;
  const APIRET rc = DosCreateDir(name, nullptr);
  if (rc != NO_ERROR) ShowError("error creating subdirectory = %hu", (USHORT)rc);
  RefreshActivePane();
}

void CreateNewFile() {
  char name[PROMPT_TEXT_SIZE];
  if (!AskForName("enter name of new file", name)) return;
  if (NameExists(name)) {
    ShowError("file %s already exists", name);
    return;
  }
  FILE* file = DosFopen(name, "a");
  if (!file) {
    ShowError("error creating file %s", name);
    return;
  }
  fclose(file);
  RefreshActivePane();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// ops/attributes.cpp: Set attributes turns archive, system, hidden and read-only on or
// off, or leaves them, on every selected file and every file below a selected directory.
#include "common/main_window.h"
#include "common/prompt.h"
#include "ops/choices.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "platform/dos/walk_at.h"
#include "res/kestrand.h"

namespace {

struct ATTRMASKS {
  ULONG set;
  ULONG keep;
};

const ULONG kAttributeBoxes[4] = {IDC_ARCHIVE, IDC_SYSTEM, IDC_HIDDEN, IDC_READONLY};

BOOL AttributesDialog(ATTRCHOICE* choice) {
  ULONG result = WinDlgBox(HWND_DESKTOP, g_hwndFrame, AttributesDlgProc, NULLHANDLE,
                           IDD_ATTRIBUTES, choice);
  if (result == DID_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "%s", "file attributes dialog error");
    return FALSE;
  }
  return result == IDC_ATTROK;
}

// A link is left alone: its own attributes cannot be set apart from what it points to,
// and the walk never reaches through it.
APIRET SetFileAttributes(const WALKENTRY* entry, PVOID data) {
  const ATTRMASKS* masks = static_cast<const ATTRMASKS*>(data);
  FILESTATUS3 status;
  APIRET rc = DosQueryPathInfo(entry->name, FIL_STANDARD, &status, sizeof status);
  if (rc != NO_ERROR) return rc;
  if ((status.attrFile & FILE_LINK) != 0) return NO_ERROR;
  // The record goes back as it was read, but for the masked attributes, also when they
  // do not change: its dates and times, as read, leave every stamp of the file as it is.
  status.attrFile = (status.attrFile | masks->set) & masks->keep;
  return dos::SetShownPathInfo(entry->name, &status, entry->shown);
}

const WALKOP kAttributesOp = {
    .fileFailure = "invalid file info in %s error = SYS%.4lu",
    .pathLine = PRG_LINE3,
    .fileAction = SetFileAttributes,
};

// The caller's choice, kept in the open dialog's window word.
ULONG TakeAttributeChoice(HWND hwnd) {
  ATTRCHOICE* choice = static_cast<ATTRCHOICE*>(WinQueryWindowPtr(hwnd, QWL_USER));
  for (int i = 0; i < 4; ++i) {
    choice->state[i] = SHORT1FROMMR(
        WinSendDlgItemMsg(hwnd, kAttributeBoxes[i], BM_QUERYCHECK, MPVOID, MPVOID));
  }
  return IDC_ATTROK;
}

}  // namespace

MRESULT EXPENTRY AttributesDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      for (ULONG id : kAttributeBoxes) {
        WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(2), MPVOID);
      }
      WinSendDlgItemMsg(hwnd, IDC_LEGENDON, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
      WinSendDlgItemMsg(hwnd, IDC_LEGENDOFF, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
      WinSendDlgItemMsg(hwnd, IDC_LEGENDLEAVE, BM_SETCHECK, MPFROMSHORT(2), MPVOID);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
    case WM_CLOSE:
      return EndOkCancelDialog(hwnd, msg, mp1, IDC_ATTROK, IDC_ATTRCANCEL, TakeAttributeChoice);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void SetAttributes(HWND list, PCSZ panePath, const LINETABLE* table) {
  ATTRCHOICE choice = {{2, 2, 2, 2}};
  if (!AttributesDialog(&choice)) return;
  ATTRMASKS masks;
  BuildAttributeMasks(&choice, &masks.set, &masks.keep);
  SelectionWalk(&kAttributesOp, list, panePath, table, nullptr, &masks);
}

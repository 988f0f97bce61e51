// SPDX-License-Identifier: GPL-3.0-or-later
// ops/timestamps.cpp: Set date & time gives each part of the last-write date and time of
// the selected files, and of every file below a selected directory, a new value or
// leaves it.
#include "common/main_window.h"
#include "common/prompt.h"
#include "ops/choices.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "platform/dos/walk_at.h"
#include "res/kestrand.h"

namespace {

BOOL TimestampDialog(TIMECHOICE* choice) {
  ULONG result = WinDlgBox(HWND_DESKTOP, g_hwndFrame, TimestampDlgProc, NULLHANDLE,
                           IDD_TIMESTAMPS, choice);
  if (result == DID_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "%s", "file date & time dialog error");
    return FALSE;
  }
  return result == IDC_TIMEOK;
}

void InitTimeFields(HWND hwnd) {
  DATETIME now = {};
  APIRET rc = DosGetDateTime(&now);
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error getting system date and time = %hu", (USHORT)rc);
  }
  const LONG values[TIME_FIELDS] = {now.day,   now.month,   now.year,
                                    now.hours, now.minutes, now.seconds};
  for (int i = 0; i < TIME_FIELDS; ++i) {
    const TIMEFIELD* field = &kTimeFields[i];
    WinSendDlgItemMsg(hwnd, field->id, SPBM_SETLIMITS, MPFROMLONG(field->upper),
                      MPFROMLONG(field->lower));
  }
  for (int i = 0; i < TIME_FIELDS; ++i) {
    WinSendDlgItemMsg(hwnd, kTimeFields[i].id, SPBM_SETCURRENTVALUE, MPFROMLONG(values[i]),
                      MPVOID);
  }
}

// Reads the six fields into the choice. FALSE when one is neither valid nor blank.
BOOL ReadTimeFields(HWND hwnd, TIMECHOICE* choice) {
  for (int i = 0; i < TIME_FIELDS; ++i) {
    LONG value = 0;
    BOOL valid =
        LONGFROMMR(WinSendDlgItemMsg(hwnd, kTimeFields[i].id, SPBM_QUERYVALUE, MPFROMP(&value),
                                     MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))) != 0;
    if (!StoreTimeField(choice, i, valid, value)) return FALSE;
  }
  return TRUE;
}

// A link is left alone, as in Set attributes.
APIRET SetFileTimestamp(const WALKENTRY* entry, PVOID data) {
  const TIMECHOICE* choice = static_cast<const TIMECHOICE*>(data);
  FILESTATUS3 status;
  APIRET rc = DosQueryPathInfo(entry->name, FIL_STANDARD, &status, sizeof status);
  if (rc != NO_ERROR) return rc;
  if ((status.attrFile & FILE_LINK) != 0) return NO_ERROR;
  ApplyTimestampChoice(choice, &status);
  return dos::SetShownPathInfo(entry->name, &status, entry->shown);
}

const WALKOP kTimestampsOp = {
    .fileFailure = "invalid file info in %s error = SYS%.4lu",
    .pathLine = PRG_LINE3,
    .fileAction = SetFileTimestamp,
};

// The caller's choice, kept in the open dialog's window word.
ULONG TakeTimeChoice(HWND hwnd) {
  TIMECHOICE* choice = static_cast<TIMECHOICE*>(WinQueryWindowPtr(hwnd, QWL_USER));
  return ReadTimeFields(hwnd, choice) ? IDC_TIMEOK : 0;
}

}  // namespace

MRESULT EXPENTRY TimestampDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      InitTimeFields(hwnd);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
    case WM_CLOSE:
      return EndOkCancelDialog(hwnd, msg, mp1, IDC_TIMEOK, IDC_TIMECANCEL, TakeTimeChoice);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void SetTimestamps(HWND list, PCSZ panePath, const LINETABLE* table) {
  TIMECHOICE choice = {};
  if (!TimestampDialog(&choice)) return;
  SelectionWalk(&kTimestampsOp, list, panePath, table, nullptr, &choice);
}

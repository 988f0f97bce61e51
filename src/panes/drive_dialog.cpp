// SPDX-License-Identifier: GPL-3.0-or-later
// panes/drive_dialog.cpp: the drive dialog lists every drive, with its volume label, size
// and free space when asked for, and makes the chosen drive the active pane's.
#include <cstdio>

#include "config/ascii.h"
#include "config/config.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/main_window.h"

#define DRIVE_COUNT 26

namespace {

USHORT g_driveChoice;   // the drive letter chosen, 0 for none
USHORT* g_driveResult;  // where the open dialog stores its choice

struct VOLUME {
  char label[12];
  ULONGLONG size;
  ULONGLONG free;
};

// The label, size and free space of a drive, asked for without the system's pop-up for a
// drive without a medium; empty and zero where the drive does not answer.
VOLUME QueryVolume(ULONG drive) {
  VOLUME volume = {};
  APIRET rc = DosError(FERR_DISABLEHARDERR);
  if (rc != NO_ERROR) ShowError("enabling error = SYS%.4lu", (unsigned long)rc);
  FSINFO info = {};
  if (DosQueryFSInfo(drive, FSIL_VOLSER, &info, sizeof info) == NO_ERROR) {
    snprintf(volume.label, sizeof volume.label, "%.11s", info.vol.szVolLabel);
  }
  FSALLOCATE alloc = {};
  if (DosQueryFSInfo(drive, FSIL_ALLOC, &alloc, sizeof alloc) != NO_ERROR) {
    alloc.cSectorUnit = 0;
  }
  rc = DosError(FERR_ENABLEHARDERR);
  if (rc != NO_ERROR) ShowError("enabling error = SYS%.4lu", (unsigned long)rc);
  const ULONGLONG unit = (ULONGLONG)alloc.cSectorUnit * alloc.cbSector;
  volume.size = unit * alloc.cUnit;
  volume.free = unit * alloc.cUnitAvail;
  return volume;
}

// A byte count in the nine columns of its field: up to 999,999,999 as it is, larger ones
// (today's volumes) in K, M or G, so the item keeps its layout and shows the real size.
void FormatBytes(ULONGLONG bytes, char* out, size_t cbOut) {
  if (bytes <= 999999999ull) {
    snprintf(out, cbOut, "%9llu", (unsigned long long)bytes);
    return;
  }
  static const char kUnits[] = {'K', 'M', 'G', 'T'};
  ULONGLONG value = bytes / 1024;
  size_t unit = 0;
  while (value > 99999999ull && unit + 1 < sizeof kUnits) {
    value /= 1024;
    ++unit;
  }
  snprintf(out, cbOut, "%8llu%c", (unsigned long long)value, kUnits[unit]);
}

void ListDrives(HWND hwnd) {
  ULONG current = 0;
  ULONG map = 0;
  const APIRET rc = DosQueryCurrentDisk(&current, &map);
  if (rc != NO_ERROR) {
    ShowError("drive error = SYS%.4lu", (unsigned long)rc);
    WinDismissDlg(hwnd, 0);
    return;
  }
  for (ULONG bit = 0; bit < DRIVE_COUNT; ++bit) {
    if (!(map & (1u << bit))) continue;
    VOLUME volume = {};
    if (g_fullDriveInfo) volume = QueryVolume(bit + 1);
    AsciiLowerText(volume.label);
    char size[16];
    char free[16];
    FormatBytes(volume.size, size, sizeof size);
    FormatBytes(volume.free, free, sizeof free);
    char item[80];
    snprintf(item, sizeof item, "%c %-11s %s (%s free)", (char)('A' + bit), volume.label, size,
             free);
    WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  }
}

}  // namespace

void ShowDriveDialog() {
  g_driveChoice = 0;
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, g_hwndFrame, DriveDlgProc, NULLHANDLE, IDD_DRIVE, &g_driveChoice);
  if (result == DID_ERROR) {
    ShowError("drive dialog error");
    return;
  }
  if (result == 1 && ChangeDrive((ULONG)g_driveChoice - 64) == 1) RefreshActivePane();
}

MRESULT EXPENTRY DriveDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      g_driveResult = (USHORT*)PVOIDFROMMP(mp2);
      ListDrives(hwnd);
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == CBN_ENTER) {
        char letter[2] = "";
        if (WinQueryWindowText(HWNDFROMMP(mp2), sizeof letter, letter) == 0) {
          WinDismissDlg(hwnd, 0);
        } else {
          if (g_driveResult) *g_driveResult = (UCHAR)letter[0];
          WinDismissDlg(hwnd, 1);
        }
      }
      return 0;
    case WM_CLOSE:
      WinDismissDlg(hwnd, 0);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

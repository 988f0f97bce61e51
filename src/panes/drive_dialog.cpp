// SPDX-License-Identifier: GPL-3.0-or-later
// panes/drive_dialog.cpp: the drive dialog lists every drive at once, with its volume
// label, size and free space filled in as each drive answers when asked for, and makes the
// chosen drive the active pane's. A drive silent for DRIVE_ANSWER_WAIT shows as one that
// cannot be read until its answer comes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/ascii.h"
#include "common/main_window.h"
#include "config/config.h"
#include "panes/panes.h"
#include "platform/pm/busy.h"
#include "res/kestrand.h"

#define DRIVE_COUNT 26

namespace {

#define WM_DRIVEANSWER (WM_USER + 0x231)  // mp1: the drive (1 for A) that answered
#define TID_DRIVESLOW 0x2311              // when the drives still silent show as not ready
#define DRIVE_ANSWER_WAIT 2000            // milliseconds

struct VOLUME {
  char label[12];
  ULONGLONG size;
  ULONGLONG free;
};

// The answers of the drives to one opening of the dialog. The dialog and each asking
// thread own it; the last to let go frees it, so that closing never waits for a drive.
struct DRIVEANSWERS {
  std::atomic<int> owners;
  HWND dialog;
  std::atomic<BOOL> answered[DRIVE_COUNT];
  VOLUME volumes[DRIVE_COUNT];
  SHORT rows[DRIVE_COUNT];  // the item of each drive, -1 for none (the dialog's alone)
};

// One opening of the dialog, kept by ShowDriveDialog for as long as the dialog is open and
// reached from the dialog through its window word.
struct DRIVEDIALOG {
  USHORT choice;          // the drive letter chosen, 0 for none
  DRIVEANSWERS* answers;  // the drives' answers to this opening
  // While drives asked have neither all answered nor been given up on, the dialog is at
  // work, not waiting for its user (for a script's wait).
  pm::BusyScope* asking;
};

DRIVEDIALOG* DialogOf(HWND hwnd) { return (DRIVEDIALOG*)WinQueryWindowPtr(hwnd, QWL_USER); }

struct DRIVEASK {
  DRIVEANSWERS* answers;
  ULONG drive;
};

void LetGo(DRIVEANSWERS* answers) {
  if (answers->owners.fetch_sub(1) == 1) {
    answers->~DRIVEANSWERS();
    free(answers);
  }
}

void StopAsking(DRIVEDIALOG* dialog) {
  delete dialog->asking;
  dialog->asking = nullptr;
}

BOOL AllAnswered(const DRIVEANSWERS* answers) {
  for (ULONG bit = 0; bit < DRIVE_COUNT; ++bit) {
    if (answers->rows[bit] >= 0 && !answers->answered[bit].load()) return FALSE;
  }
  return TRUE;
}

// The label, size and free space of a drive; empty and zero where the drive cannot be read.
VOLUME QueryVolume(ULONG drive) {
  VOLUME volume = {};
  FSINFO info = {};
  if (DosQueryFSInfo(drive, FSIL_VOLSER, &info, sizeof info) == NO_ERROR) {
    snprintf(volume.label, sizeof volume.label, "%.11s", info.vol.szVolLabel);
  }
  FSALLOCATE alloc = {};
  if (DosQueryFSInfo(drive, FSIL_ALLOC, &alloc, sizeof alloc) != NO_ERROR) {
    alloc.cSectorUnit = 0;
  }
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

// Asks one drive on a thread of its own and tells the dialog, if it is still open.
void AskDrive(PVOID arg) {
  DRIVEASK* ask = (DRIVEASK*)arg;
  DRIVEANSWERS* answers = ask->answers;
  const ULONG drive = ask->drive;
  free(ask);
  answers->volumes[drive - 1] = QueryVolume(drive);
  answers->answered[drive - 1].store(TRUE);
  WinPostMsg(answers->dialog, WM_DRIVEANSWER, MPFROMLONG(drive), MPVOID);
  LetGo(answers);
}

void SetDriveRow(HWND hwnd, const DRIVEANSWERS* answers, ULONG drive, const VOLUME* volume) {
  const SHORT row = answers->rows[drive - 1];
  if (row < 0) return;
  char item[80];
  if (volume == nullptr) {
    // Not answered yet: the letter alone.
    snprintf(item, sizeof item, "%c", (char)('A' + drive - 1));
  } else {
    char label[12];
    snprintf(label, sizeof label, "%s", volume->label);
    AsciiLowerText(label);
    char size[16];
    char free[16];
    FormatBytes(volume->size, size, sizeof size);
    FormatBytes(volume->free, free, sizeof free);
    snprintf(item, sizeof item, "%c %-11s %s (%s free)", (char)('A' + drive - 1), label, size,
             free);
  }
  WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_SETITEMTEXT, MPFROMSHORT(row), MPFROMP(item));
}

// The answer a drive gave, in its row; a drive that has not answered by the time the
// dialog stops waiting shows as one that cannot be read.
void ShowAnswer(HWND hwnd, const DRIVEANSWERS* answers, ULONG drive, BOOL evenIfSilent) {
  if (answers == nullptr || drive < 1 || drive > DRIVE_COUNT) return;
  if (answers->answered[drive - 1].load()) {
    SetDriveRow(hwnd, answers, drive, &answers->volumes[drive - 1]);
  } else if (evenIfSilent) {
    const VOLUME unread = {};
    SetDriveRow(hwnd, answers, drive, &unread);
  }
}

// Lists every drive at once; with full drive information each drive is asked on a
// thread of its own, and its row is filled when it answers.
void ListDrives(HWND hwnd, DRIVEDIALOG* dialog) {
  ULONG current = 0;
  ULONG map = 0;
  const APIRET rc = DosQueryCurrentDisk(&current, &map);
  if (rc != NO_ERROR) {
    ShowError("drive error = SYS%.4lu", (unsigned long)rc);
    WinDismissDlg(hwnd, 0);
    return;
  }
  DRIVEANSWERS* answers = (DRIVEANSWERS*)malloc(sizeof(DRIVEANSWERS));
  if (answers == nullptr) return;
  new (answers) DRIVEANSWERS;
  answers->owners.store(1);
  answers->dialog = hwnd;
  for (ULONG bit = 0; bit < DRIVE_COUNT; ++bit) {
    answers->answered[bit].store(FALSE);
    answers->volumes[bit] = VOLUME{};
    answers->rows[bit] = -1;
  }
  dialog->answers = answers;
  SHORT row = 0;
  for (ULONG bit = 0; bit < DRIVE_COUNT; ++bit) {
    if (!(map & (1u << bit))) continue;
    answers->rows[bit] = row++;
    WinSendDlgItemMsg(hwnd, IDC_DRIVELIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(""));
    if (!g_fullDriveInfo) {
      SetDriveRow(hwnd, answers, bit + 1, &answers->volumes[bit]);
      continue;
    }
    SetDriveRow(hwnd, answers, bit + 1, nullptr);
  }
  if (!g_fullDriveInfo) return;
  // A drive without a medium fails quietly, without the system's pop-up.
  APIRET error = DosError(FERR_DISABLEHARDERR);
  if (error != NO_ERROR) ShowError("enabling error = SYS%.4lu", (unsigned long)error);
  for (ULONG bit = 0; bit < DRIVE_COUNT; ++bit) {
    if (answers->rows[bit] < 0) continue;
    DRIVEASK* ask = (DRIVEASK*)malloc(sizeof(DRIVEASK));
    if (ask == nullptr) continue;
    ask->answers = answers;
    ask->drive = bit + 1;
    answers->owners.fetch_add(1);
    if (!StartDriveThread(AskDrive, ask)) {
      free(ask);
      answers->owners.fetch_sub(1);
    }
  }
  error = DosError(FERR_ENABLEHARDERR);
  if (error != NO_ERROR) ShowError("enabling error = SYS%.4lu", (unsigned long)error);
  if (!AllAnswered(answers)) dialog->asking = new (std::nothrow) pm::BusyScope;
  WinStartTimer(g_hab, hwnd, TID_DRIVESLOW, DRIVE_ANSWER_WAIT);
}

}  // namespace

void ShowDriveDialog() {
  DRIVEDIALOG dialog = {};
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, g_hwndFrame, DriveDlgProc, NULLHANDLE, IDD_DRIVE, &dialog);
  // Drives still being asked answer to nobody now.
  StopAsking(&dialog);
  if (dialog.answers != nullptr) LetGo(dialog.answers);
  if (result == DID_ERROR) {
    ShowError("drive dialog error");
    return;
  }
  if (result == 1 && ChangeDrive((ULONG)dialog.choice - 64) == 1) RefreshActivePane();
}

MRESULT EXPENTRY DriveDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
      ListDrives(hwnd, DialogOf(hwnd));
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == CBN_ENTER) {
        char letter[2] = "";
        if (WinQueryWindowText(HWNDFROMMP(mp2), sizeof letter, letter) == 0) {
          WinDismissDlg(hwnd, 0);
        } else {
          DialogOf(hwnd)->choice = (UCHAR)letter[0];
          WinDismissDlg(hwnd, 1);
        }
      }
      return 0;
    case WM_DRIVEANSWER: {
      const DRIVEANSWERS* answers = DialogOf(hwnd)->answers;
      ShowAnswer(hwnd, answers, LONGFROMMP(mp1), FALSE);
      if (answers != nullptr && AllAnswered(answers)) StopAsking(DialogOf(hwnd));
      return 0;
    }
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != TID_DRIVESLOW) break;
      WinStopTimer(g_hab, hwnd, TID_DRIVESLOW);
      StopAsking(DialogOf(hwnd));
      for (ULONG drive = 1; drive <= DRIVE_COUNT; ++drive) {
        ShowAnswer(hwnd, DialogOf(hwnd)->answers, drive, TRUE);
      }
      return 0;
    case WM_CLOSE:
      WinDismissDlg(hwnd, 0);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

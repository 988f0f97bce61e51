// SPDX-License-Identifier: GPL-3.0-or-later
// ops/progress.cpp: the progress dialog on the main thread, driven by UM_PROGRESS from
// the worker and by the texts the worker publishes, and Abort.
#include <atomic>
#include <cstring>

#include "common/main_window.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "res/kestrand.h"

namespace {

HWND g_hwndProgress;  // the open progress dialog

// The worker publishes the current texts of the four lines here and the main thread
// shows them from the progress dialog's timer, at most kShowInterval apart: a fast
// operation goes through many names between two pictures, and painting each of them
// would cost more than the operation itself. A name skipped this way is never the last:
// every text is shown within one interval, and at once before a box (PRG_ABORT_OFF).
#define PROGRESS_LINES 4
#define TID_PROGRESSTEXTS 1
constexpr ULONG kShowInterval = 50;  // milliseconds

struct PROGRESSLINE {
  ULONG version;     // one more for every text published; 0: none yet
  BOOL set;          // published since the operation's dialog was opened
  ULONG generation;  // of the worker that published it
  char text[CCHMAXPATH];
};

// Shared by the worker and the main thread, behind a lock held only to copy texts.
struct PROGRESSSLOT {
  std::atomic_flag busy;
  ULONG lastVersion;
  PROGRESSLINE lines[PROGRESS_LINES];
};
PROGRESSSLOT s_slot;

// The generation whose UM_PROGRESS note is on its way to the main thread, 0 for none: a
// worker posts one note when it publishes into a slot nobody is looking at.
std::atomic<ULONG> s_noted{0};

// Main thread: the versions and texts the open dialog shows; a line not set yet shows
// the template's text.
ULONG s_shownVersion[PROGRESS_LINES];
char s_shownText[PROGRESS_LINES][CCHMAXPATH];
BOOL s_shownSet[PROGRESS_LINES];
BOOL s_timerRunning;

// A dialog that Abort took off the screen; it is destroyed when the next one opens.
HWND s_hwndDismissed;

void LockSlot() {
  while (s_slot.busy.test_and_set(std::memory_order_acquire)) s_slot.busy.wait(true);
}

void UnlockSlot() {
  s_slot.busy.clear(std::memory_order_release);
  s_slot.busy.notify_one();
}

// Worker: a new operation's dialog starts with the template's texts.
void ForgetPublishedTexts() {
  LockSlot();
  for (PROGRESSLINE& line : s_slot.lines) line.set = FALSE;
  UnlockSlot();
}

ULONG LineControl(USHORT line) {
  switch (line) {
    case PRG_LINE1:
      return IDC_PROGLINE1;
    case PRG_LINE2:
      return IDC_PROGLINE2;
    case PRG_LINE3:
      return IDC_PROGLINE3;
    case PRG_LINE4:
      return IDC_PROGLINE4;
  }
  return 0;
}

// While the timer runs it picks up every new text, so the worker posts no note; once it
// stops, the next text posts one again.
void StopShowingTexts() {
  if (!s_timerRunning) return;
  if (g_hwndProgress != NULLHANDLE) WinStopTimer(g_hab, g_hwndProgress, TID_PROGRESSTEXTS);
  s_timerRunning = FALSE;
  s_noted.store(0);
}

void OpenProgressDialog() {
  if (s_hwndDismissed != NULLHANDLE) {
    WinDestroyWindow(s_hwndDismissed);
    s_hwndDismissed = NULLHANDLE;
  }
  StopShowingTexts();
  for (int i = 0; i < PROGRESS_LINES; ++i) {
    s_shownVersion[i] = 0;
    s_shownSet[i] = FALSE;
  }
  g_hwndProgress =
      WinLoadDlg(HWND_DESKTOP, g_hwndFrame, ProgressDlgProc, NULLHANDLE, IDD_PROGRESS, nullptr);
  if (g_hwndProgress == NULLHANDLE) ShowError("info dialog error");
}

// Main thread: puts the texts published since the last look into their controls, line 1
// first; a control whose text did not change is left alone. Returns FALSE when there was
// nothing new.
BOOL ShowPublishedTexts() {
  if (g_hwndProgress == NULLHANDLE) return FALSE;
  char texts[PROGRESS_LINES][CCHMAXPATH];
  BOOL fresh[PROGRESS_LINES] = {FALSE, FALSE, FALSE, FALSE};
  BOOL any = FALSE;
  LockSlot();
  for (int i = 0; i < PROGRESS_LINES; ++i) {
    const PROGRESSLINE& line = s_slot.lines[i];
    if (!line.set || line.generation != g_workerGeneration) continue;
    if (line.version == s_shownVersion[i]) continue;
    s_shownVersion[i] = line.version;
    memcpy(texts[i], line.text, sizeof texts[i]);
    fresh[i] = TRUE;
    any = TRUE;
  }
  UnlockSlot();
  for (int i = 0; i < PROGRESS_LINES; ++i) {
    if (!fresh[i]) continue;
    if (s_shownSet[i] && strcmp(s_shownText[i], texts[i]) == 0) continue;
    memcpy(s_shownText[i], texts[i], sizeof s_shownText[i]);
    s_shownSet[i] = TRUE;
    WinSetWindowText(WinWindowFromID(g_hwndProgress, LineControl(PRG_LINE1 + i)), texts[i]);
  }
  return any;
}

// Main thread, on the worker's note: shows what is new at once, and from then on every
// interval for as long as new texts come.
void TextsPublished() {
  if (g_hwndProgress == NULLHANDLE || s_timerRunning) return;
  ShowPublishedTexts();
  s_timerRunning = WinStartTimer(g_hab, g_hwndProgress, TID_PROGRESSTEXTS, kShowInterval) != 0;
}

void AbortOperation(HWND hwnd) {
  APIRET rc = DosKillThread(g_workerTid);
  if (rc != NO_ERROR) ShowError("kill thread error = SYS%.4lu", (unsigned long)rc);
  // The stopped worker may have left the current directory anywhere in the tree it was
  // walking; Update, Make directory and typed commands on this thread act on it at once.
  ActivatePane(ListOfPane(g_activePane));
  // From here on whatever the stopped worker had queued is stale.
  ++g_workerGeneration;
  ForgetWorkerWindow();
  WinPostMsg(g_hwndFrame, WM_USER, MPVOID, MPVOID);
  StartWorker();
  StopShowingTexts();
  WinDismissDlg(hwnd, IDC_ABORT);
  s_hwndDismissed = hwnd;
  g_hwndProgress = NULLHANDLE;
}

}  // namespace

MRESULT HandleProgress(MPARAM mp1, MPARAM mp2) {
  USHORT code = SHORT1FROMMP(mp1);
  if (code == PRG_SETTEXT) {
    // Without a running timer the next text published after this posts a note again.
    if (!s_timerRunning) s_noted.store(0);
    if (LONGFROMMP(mp2) == g_workerGeneration) TextsPublished();
    return MRFROMLONG(TRUE);
  }
  if (LONGFROMMP(mp2) != g_workerGeneration) return MRFROMLONG(TRUE);
  switch (code) {
    case PRG_OPEN:
      OpenProgressDialog();
      break;
    case PRG_CLOSE:
      StopShowingTexts();
      if (g_hwndProgress != NULLHANDLE) WinDestroyWindow(g_hwndProgress);
      g_hwndProgress = NULLHANDLE;
      break;
    case PRG_ABORT_ON:
    case PRG_ABORT_OFF:
      // A box is about to wait for the user, or has gone: the texts it follows show now.
      ShowPublishedTexts();
      if (g_hwndProgress != NULLHANDLE) {
        WinEnableWindow(WinWindowFromID(g_hwndProgress, IDC_ABORT), code == PRG_ABORT_ON);
      }
      break;
  }
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != TID_PROGRESSTEXTS) break;
      // Nothing new since the last tick: the timer waits for the next note. A text
      // published just before the worker could post a note again is shown now.
      if (!ShowPublishedTexts()) {
        StopShowingTexts();
        if (ShowPublishedTexts()) {
          s_timerRunning =
              WinStartTimer(g_hab, g_hwndProgress, TID_PROGRESSTEXTS, kShowInterval) != 0;
        }
      }
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == IDC_ABORT) AbortOperation(hwnd);
      return 0;
    case WM_CLOSE:
      return 0;
    case WM_SYSCOMMAND:
      if (SHORT1FROMMP(mp1) == SC_CLOSE) return 0;
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void PostProgress(ULONG code) {
  if (code == PRG_OPEN) ForgetPublishedTexts();
  WinPostMsg(g_hwndFrame, UM_PROGRESS, MPFROMLONG(code), MPFROMLONG(CurrentPostGeneration()));
}

void PostProgressText(ULONG line, PCSZ text) {
  if (line < PRG_LINE1 || line >= PRG_LINE1 + PROGRESS_LINES) return;
  const ULONG generation = CurrentPostGeneration();
  LockSlot();
  PROGRESSLINE& slot = s_slot.lines[line - PRG_LINE1];
  slot.version = ++s_slot.lastVersion;
  slot.set = TRUE;
  slot.generation = generation;
  // A plain copy: this runs for every file of a walk, under the slot's lock.
  size_t length = strnlen(text, sizeof slot.text - 1);
  memcpy(slot.text, text, length);
  slot.text[length] = '\0';
  UnlockSlot();
  // Mostly a note is on its way already: read before the exchange, which stores.
  if (s_noted.load() == generation || s_noted.exchange(generation) == generation) return;
  if (!WinPostMsg(g_hwndFrame, UM_PROGRESS, MPFROM2SHORT(PRG_SETTEXT, 0),
                  MPFROMLONG(generation))) {
    s_noted.store(0);
  }
}

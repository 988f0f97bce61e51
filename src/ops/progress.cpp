// ops/progress.cpp: the progress dialog on the main thread, driven by UM_PROGRESS from
// the worker, and Abort.
#include <cstdio>
#include <cstring>
#include <memory>

#include "ops/walk.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

HWND g_hwndProgress;

namespace {

// A progress text as the message carries it: the main thread shows it and frees it.
struct PROGRESSTEXT {
  ULONG generation;
  char text[CCHMAXPATH];
};

// A dialog that Abort took off the screen; it is destroyed when the next one opens.
HWND s_hwndDismissed;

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

void OpenProgressDialog() {
  if (s_hwndDismissed != NULLHANDLE) {
    WinDestroyWindow(s_hwndDismissed);
    s_hwndDismissed = NULLHANDLE;
  }
  g_hwndProgress =
      WinLoadDlg(HWND_DESKTOP, g_hwndFrame, ProgressDlgProc, NULLHANDLE, IDD_PROGRESS, nullptr);
  if (g_hwndProgress == NULLHANDLE) ShowError("info dialog error");
}

void ShowProgressText(USHORT line, const PROGRESSTEXT* text) {
  ULONG id = LineControl(line);
  if (g_hwndProgress == NULLHANDLE || id == 0 || text == nullptr) return;
  if (text->generation != g_workerGeneration) return;
  WinSetWindowText(WinWindowFromID(g_hwndProgress, id), text->text);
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
  WinDismissDlg(hwnd, IDC_ABORT);
  s_hwndDismissed = hwnd;
  g_hwndProgress = NULLHANDLE;
}

}  // namespace

MRESULT HandleProgress(MPARAM mp1, MPARAM mp2) {
  USHORT code = SHORT1FROMMP(mp1);
  if (code == PRG_SETTEXT) {
    std::unique_ptr<PROGRESSTEXT> text(static_cast<PROGRESSTEXT*>(PVOIDFROMMP(mp2)));
    ShowProgressText(SHORT2FROMMP(mp1), text.get());
    return MRFROMLONG(TRUE);
  }
  if (LONGFROMMP(mp2) != g_workerGeneration) return MRFROMLONG(TRUE);
  switch (code) {
    case PRG_OPEN:
      OpenProgressDialog();
      break;
    case PRG_CLOSE:
      if (g_hwndProgress != NULLHANDLE) WinDestroyWindow(g_hwndProgress);
      g_hwndProgress = NULLHANDLE;
      break;
    case PRG_ABORT_ON:
    case PRG_ABORT_OFF:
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
  WinPostMsg(g_hwndFrame, UM_PROGRESS, MPFROMLONG(code), MPFROMLONG(CurrentPostGeneration()));
}

void PostProgressText(ULONG line, PCSZ text) {
  std::unique_ptr<PROGRESSTEXT> copy(new PROGRESSTEXT);
  copy->generation = CurrentPostGeneration();
  snprintf(copy->text, sizeof copy->text, "%s", text);
  if (WinPostMsg(g_hwndFrame, UM_PROGRESS, MPFROM2SHORT(PRG_SETTEXT, line),
                 MPFROMP(copy.get()))) {
    copy.release();
  }
}

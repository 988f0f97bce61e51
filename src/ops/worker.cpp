// SPDX-License-Identifier: GPL-3.0-or-later
// ops/worker.cpp: the worker thread, its object window, and the hand-over of commands
// from the main window.
#include <atomic>

#include "common/main_window.h"
#include "ops/ops.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "res/kestrand.h"

TID g_workerTid;

// The generation of the current worker: 1 for the first, one more after every Abort.
// Read and written on the main thread only; each worker gets its own as its argument.
ULONG g_workerGeneration = 1;

namespace {

// The deepest walk needs only a few kilobytes, but the prompt, the dialogs and the
// message boxes run on this thread too; 16 MiB leaves room for all of them.
constexpr ULONG kWorkerStackSize = 16u * 1024u * 1024u;

HWND g_hwndWorker;  // the current worker's object window, NULLHANDLE while it has none

// The worker's own generation, tagged on everything it posts to the main window.
thread_local ULONG t_generation;
// Set in a worker started by Abort: before its first command it makes the active pane's
// path current again. Abort has done so already, but a change of directory that the
// stopped worker had under way when it was stopped may still have landed after that.
thread_local BOOL t_reactivate;

// A command posted while no worker window could take it. g_hwndWorker and the flag are
// shared by the two threads; the flag publishes the parameters.
std::atomic<BOOL> s_pending{FALSE};
MPARAM s_pendingMp1;
MPARAM s_pendingMp2;

HWND LoadWorkerWindow() { return std::atomic_ref<HWND>(g_hwndWorker).load(); }

MRESULT EXPENTRY WorkerWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      std::atomic_ref<HWND>(g_hwndWorker).store(hwnd);
      if (s_pending.exchange(FALSE)) WinPostMsg(hwnd, WM_COMMAND, s_pendingMp1, s_pendingMp2);
      return 0;
    case WM_COMMAND: {
      if (t_reactivate) {
        t_reactivate = FALSE;
        ActivatePane(ListOfPane(g_activePane));
      }
      ULONG result = DispatchOperation(SHORT1FROMMP(mp1));
      WinPostMsg(g_hwndFrame, WM_USER, MPVOID, MPFROMLONG(t_generation));
      return MRFROMLONG(result);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void WorkerThread(ULONG generation) {
  t_generation = generation;
  t_reactivate = generation > 1;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinCancelShutdown(hmq, TRUE);
  WinRegisterClass(hab, "ThreadsObj", WorkerWndProc, 0, 0);
  WinCreateWindow(HWND_OBJECT, "ThreadsObj", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM,
                  ID_WORKER, nullptr, nullptr);
  APIRET rc = DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, -31, dos::CurrentThreadId());
  if (rc != NO_ERROR) ShowError("priority error = SYS%.4lu", (unsigned long)rc);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  DosExit(EXIT_THREAD, 0);
}

}  // namespace

void StartWorker() {
  DosCreateThread(&g_workerTid, WorkerThread, g_workerGeneration, CREATE_READY,
                  kWorkerStackSize);
}

void PostWorkerCommand(MPARAM mp1, MPARAM mp2) {
  HWND hwnd = LoadWorkerWindow();
  if (hwnd != NULLHANDLE && WinPostMsg(hwnd, WM_COMMAND, mp1, mp2)) return;
  // No worker window yet (start-up, or just after Abort): the worker that is starting
  // delivers it from its WM_CREATE. If its window appeared meanwhile, whichever side
  // takes the flag back posts the command.
  s_pendingMp1 = mp1;
  s_pendingMp2 = mp2;
  s_pending.store(TRUE);
  hwnd = LoadWorkerWindow();
  if (hwnd != NULLHANDLE && s_pending.exchange(FALSE)) {
    if (!WinPostMsg(hwnd, WM_COMMAND, mp1, mp2)) s_pending.store(TRUE);
  }
}

BOOL IsStaleEndOfOperation(MPARAM, MPARAM mp2) {
  ULONG generation = LONGFROMMP(mp2);
  return generation != 0 && generation != g_workerGeneration;
}

void ForgetWorkerWindow() { std::atomic_ref<HWND>(g_hwndWorker).store(NULLHANDLE); }

ULONG CurrentPostGeneration() { return t_generation; }

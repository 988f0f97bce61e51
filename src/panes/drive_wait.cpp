// SPDX-License-Identifier: GPL-3.0-or-later
// panes/drive_wait.cpp: what the window thread asks of a drive runs on a thread of its own,
// so that a drive that does not answer (a network file system whose server hangs) never
// freezes the window: the window thread waits a bounded time, painting and taking Esc,
// and a thread stuck in the host's kernel is left to finish on its own.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/main_window.h"
#include "panes/panes.h"
#include "platform/pm/busy.h"

#define DRIVE_THREAD_SLOTS 64
#define DRIVE_THREAD_STACK 65536
#define TID_DRIVEWAIT 0x7D01  // the wait's tick on the frame
#define DRIVE_WAIT_TICK 50    // milliseconds

namespace {

// A read handed to a thread: the work, its data, and two owners (the waiter and the
// thread); the last to let go frees it, so that a waiter that gives up never waits.
struct DRIVEREAD {
  std::atomic<int> owners;
  std::atomic<BOOL> done;
  std::atomic<BOOL> taken;  // the waiter took the results, and what they hold
  const DRIVEWORK* kind;
  HWND wake;  // posted WM_NULL when the work is done
  // the work's data follows
};

// Pointers handed to new threads, whose start parameter holds a number only.
std::atomic<PVOID> g_handed[DRIVE_THREAD_SLOTS];

struct HANDOVER {
  void (*run)(PVOID);
  PVOID arg;
};

PVOID DataOf(DRIVEREAD* read) { return (PVOID)(read + 1); }

void Release(DRIVEREAD* read) {
  if (read->owners.fetch_sub(1) != 1) return;
  if (!read->taken.load() && read->kind->abandon) read->kind->abandon(DataOf(read));
  read->~DRIVEREAD();
  free(read);
}

void HandedThread(ULONG slot) {
  HANDOVER* handover = (HANDOVER*)g_handed[slot].exchange(nullptr);
  if (handover == nullptr) return;
  void (*run)(PVOID) = handover->run;
  PVOID arg = handover->arg;
  free(handover);
  run(arg);
}

void RunRead(PVOID arg) {
  DRIVEREAD* read = (DRIVEREAD*)arg;
  read->kind->work(DataOf(read));
  const HWND wake = read->wake;
  read->done.store(TRUE);
  WinPostMsg(wake, WM_NULL, MPVOID, MPVOID);
  Release(read);
}

// Input that would start something else while the window waits for a drive.
BOOL IsInput(const QMSG& qmsg) {
  if (qmsg.msg == WM_CHAR) return TRUE;
  if (qmsg.msg >= WM_MOUSEMOVE && qmsg.msg <= WM_MOUSEWHEEL) return TRUE;
  if (qmsg.msg == WM_COMMAND) {
    const USHORT source = SHORT1FROMMP(qmsg.mp2);
    return source == CMDSRC_ACCELERATOR || source == CMDSRC_MENU;
  }
  return FALSE;
}

BOOL IsEscapeDown(const QMSG& qmsg) {
  if (qmsg.msg != WM_CHAR) return FALSE;
  const USHORT flags = SHORT1FROMMP(qmsg.mp1);
  return (flags & KC_KEYUP) == 0 && (flags & KC_VIRTUALKEY) != 0 &&
         SHORT2FROMMP(qmsg.mp2) == VK_ESC;
}

// Waits until the read is done, the time is up, Esc is pressed or the program is closed,
// dispatching everything but input meanwhile. TRUE when the read was done.
BOOL WaitForRead(DRIVEREAD* read, ULONG timeoutMs) {
  pm::BusyScope busy;  // the program is at work, not waiting for its user
  WinStartTimer(g_hab, read->wake, TID_DRIVEWAIT, DRIVE_WAIT_TICK);
  ULONG waited = 0;
  QMSG qmsg;
  while (!read->done.load()) {
    if (!WinGetMsg(g_hab, &qmsg, NULLHANDLE, 0, 0)) {
      // The quit belongs to the thread's own loop.
      WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
      break;
    }
    if (qmsg.msg == WM_TIMER && qmsg.hwnd == read->wake &&
        SHORT1FROMMP(qmsg.mp1) == TID_DRIVEWAIT) {
      waited += DRIVE_WAIT_TICK;
      if (waited >= timeoutMs) break;
      continue;
    }
    if (IsEscapeDown(qmsg)) break;
    if (IsInput(qmsg) || (qmsg.msg == WM_NULL && qmsg.hwnd == read->wake)) continue;
    WinDispatchMsg(g_hab, &qmsg);
  }
  WinStopTimer(g_hab, read->wake, TID_DRIVEWAIT);
  return read->done.load();
}

}  // namespace

BOOL StartDriveThread(void (*run)(PVOID arg), PVOID arg) {
  HANDOVER* handover = (HANDOVER*)malloc(sizeof(HANDOVER));
  if (handover == nullptr) return FALSE;
  handover->run = run;
  handover->arg = arg;
  for (ULONG slot = 0; slot < DRIVE_THREAD_SLOTS; ++slot) {
    PVOID empty = nullptr;
    if (!g_handed[slot].compare_exchange_strong(empty, handover)) continue;
    TID tid = 0;
    if (DosCreateThread(&tid, HandedThread, slot, CREATE_READY, DRIVE_THREAD_STACK) ==
        NO_ERROR) {
      return TRUE;
    }
    g_handed[slot].store(nullptr);
    break;
  }
  free(handover);
  return FALSE;
}

BOOL RunDriveWork(const DRIVEWORK* kind, PVOID data, ULONG cbData, ULONG timeoutMs) {
  // Off the window thread (the worker's refreshes) nothing is waited for on a window.
  if (dos::CurrentThreadId() != 1) {
    kind->work(data);
    return TRUE;
  }
  DRIVEREAD* read = (DRIVEREAD*)malloc(sizeof(DRIVEREAD) + cbData);
  if (read == nullptr) return FALSE;
  new (read) DRIVEREAD;
  read->owners.store(2);
  read->done.store(FALSE);
  read->taken.store(FALSE);
  read->kind = kind;
  read->wake = g_hwndFrame;
  memcpy(DataOf(read), data, cbData);
  if (!StartDriveThread(RunRead, read)) {
    read->~DRIVEREAD();
    free(read);
    return FALSE;
  }
  const BOOL done = WaitForRead(read, timeoutMs);
  if (done) {
    memcpy(data, DataOf(read), cbData);
    read->taken.store(TRUE);
  }
  Release(read);
  return done;
}

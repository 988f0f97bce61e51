// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/anchor_block.cpp: starting the window system for a thread (anchor block and
// message queue), the backend's thread, and what happens to a thread's windows when the
// thread ends or is killed.
#include <cstdio>
#include <mutex>

#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/pm/core/control_state.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

TID g_backendTid = 0;

// How a thread's queue comes to its end.
enum class QueueEnd {
  kDestroyed,     // the thread called WinDestroyMsgQueue
  kThreadEnded,   // the thread ended without doing so
  kThreadKilled,  // another thread killed it; it may still be running window procedures
};

// What the queue will never handle: its senders are released without an answer, what was
// posted and its timers are dropped, and the input it holds goes to whoever is next.
void DropPendingLocked(ThreadQueue& queue) {
  for (auto& sent : queue.sent) {
    sent->result = nullptr;
    sent->answered.store(true, std::memory_order_release);
    sent->waker->notify_all();
  }
  queue.sent.clear();
  queue.posted.clear();
  queue.timers.clear();
  ReleaseInputLocked(queue);
}

// The one teardown of a queue: nothing more reaches it, its windows go, and it leaves the
// list of queues. The windows of a killed thread are kept in its graveyard until the
// thread itself ends, as it may still be inside their procedures.
void EndQueue(const std::shared_ptr<ThreadQueue>& queue, QueueEnd how) {
  if (how == QueueEnd::kThreadKilled) {
    Lock lock(State().mutex);
    queue->killed = true;
    DropPendingLocked(*queue);
  }
  if (how == QueueEnd::kDestroyed) {
    DestroyThreadWindows(*queue);
  } else if (how == QueueEnd::kThreadKilled || !queue->killed) {
    ReapThreadWindows(*queue);  // a killed thread's windows went when it was killed
  }
  Lock lock(State().mutex);
  auto it = State().queues.find(queue->tid);
  if (it != State().queues.end() && it->second == queue) State().queues.erase(it);
  DropPendingLocked(*queue);
  if (how == QueueEnd::kThreadKilled) {
    WakeLocked(*queue);  // its loop is to notice that it was killed
  } else {
    queue->graveyard.clear();
    NotifyChangedLocked();
  }
}

// The calling thread's queue; when the thread ends, its windows go with it.
struct ThreadBinding {
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadBinding() {
    if (queue) EndQueue(queue, QueueEnd::kThreadEnded);
  }
};

thread_local ThreadBinding t_binding;

void OnThreadKilled(TID tid) {
  std::shared_ptr<ThreadQueue> queue;
  {
    Lock lock(State().mutex);
    auto it = State().queues.find(tid);
    if (it == State().queues.end()) return;
    queue = it->second;
  }
  EndQueue(queue, QueueEnd::kThreadKilled);
}

void InitializeOnce() {
  std::string error;
  std::unique_ptr<Backend> backend = Backend::Create(&error);
  if (!backend) {
    std::fprintf(stderr, "kestrand: %s\n", error.c_str());
    std::fflush(stderr);
    DosExit(EXIT_PROCESS, 1);
  }
  {
    Lock lock(State().mutex);
    State().backend = std::move(backend);
    State().initialized = true;
    g_backendTid = dos::CurrentThreadId();
  }
  RegisterFrameClass();
  RegisterMessageBoxClasses();
  RegisterStandardControls();
  dos::AddKillListener(OnThreadKilled);
}

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() { return t_binding.queue; }

bool IsBackendThread() {
  auto queue = t_binding.queue;
  return queue && queue->backendThread;
}

}  // namespace pm

using pm::Lock;
using pm::State;

HAB WinInitialize(ULONG) {
  dos::CheckAlive();
  static std::once_flag once;
  std::call_once(once, pm::InitializeOnce);
  return static_cast<HAB>(0x10000 + dos::CurrentThreadId());
}

BOOL WinTerminate(HAB hab) {
  // The backend stays for the rest of the process: other threads may still show windows.
  return hab != NULLHANDLE ? TRUE : FALSE;
}

HMQ WinCreateMsgQueue(HAB, LONG) {
  dos::CheckAlive();
  if (pm::t_binding.queue) return static_cast<HMQ>(0x20000 + pm::t_binding.queue->tid);
  auto queue = std::make_shared<pm::ThreadQueue>();
  queue->tid = dos::CurrentThreadId();
  bool startDriver = false;
  {
    Lock lock(State().mutex);
    if (!State().initialized) return NULLHANDLE;
    queue->backendThread = queue->tid == pm::g_backendTid && !State().backendThreadSet;
    if (queue->backendThread) {
      State().backendThreadSet = true;
      startDriver = true;
    }
    State().queues[queue->tid] = queue;
    pm::NotifyChangedLocked();
  }
  pm::t_binding.queue = queue;
  if (startDriver) pm::StartScriptDriverIfAsked();
  return static_cast<HMQ>(0x20000 + queue->tid);
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  auto queue = pm::t_binding.queue;
  if (!queue || hmq != static_cast<HMQ>(0x20000 + queue->tid)) return FALSE;
  pm::EndQueue(queue, pm::QueueEnd::kDestroyed);
  pm::t_binding.queue.reset();
  return TRUE;
}

BOOL WinCancelShutdown(HMQ, BOOL fCancelAlways) {
  auto queue = pm::t_binding.queue;
  if (!queue) return FALSE;
  Lock lock(State().mutex);
  queue->cancelShutdown = fCancelAlways != FALSE;
  return TRUE;
}

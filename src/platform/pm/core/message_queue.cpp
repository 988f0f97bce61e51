// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/message_queue.cpp: posting, sending across threads, and the message loop's
// next message (sent messages first, then posted ones and input in their order, then
// timers, then painting).
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/spin_wait.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

// Answers one message sent by another thread; the lock is held on entry and on return.
void AnswerSent(Lock& lock, ThreadQueue& queue) {
  std::shared_ptr<SentMessage> sent = queue.sent.front();
  queue.sent.pop_front();
  lock.unlock();
  MRESULT result = CallProc(sent->hwnd, sent->msg, sent->mp1, sent->mp2);
  LockAfterBriefSpin(lock);
  sent->result = result;
  sent->answered.store(true, std::memory_order_release);
  sent->waker->notify_all();
  NotifyChangedLocked();
}

constexpr auto kInputRecheck = std::chrono::milliseconds(50);

void RaiseIfKilled(Lock& lock, ThreadQueue& queue) {
  if (!queue.killed) return;
  lock.unlock();
  dos::CheckAlive();
  lock.lock();
}

}  // namespace

MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP proc = nullptr;
  {
    Lock lock(State().mutex);
    if (Window* w = FindLocked(hwnd)) proc = w->proc;
  }
  return proc ? proc(hwnd, msg, mp1, mp2) : nullptr;
}

MRESULT SendInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool queueless) {
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  Lock lock(State().mutex, std::defer_lock);
  LockAfterBriefSpin(lock);
  Window* w = FindLocked(hwnd);
  if (!w || !w->queue) return nullptr;
  std::shared_ptr<ThreadQueue> target = w->queue;
  if (me && target == me) {
    PFNWP proc = w->proc;
    lock.unlock();
    return proc ? proc(hwnd, msg, mp1, mp2) : nullptr;
  }
  if (target->killed) return nullptr;
  if (!me && !queueless) return nullptr;

  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->msg = msg;
  sent->mp1 = mp1;
  sent->mp2 = mp2;
  sent->waker = me ? me->cv : std::make_shared<std::condition_variable>();
  target->sent.push_back(sent);
  WakeLocked(*target);
  while (!sent->answered.load(std::memory_order_acquire)) {
    if (me && me->killed) {
      // The sender unwinds, and with it what mp1 and mp2 may point to: the message is
      // taken back, or, when a live receiver has begun to answer it, answered first.
      auto& pending = target->sent;
      const auto it = std::find(pending.begin(), pending.end(), sent);
      if (it != pending.end()) {
        pending.erase(it);
      } else {
        while (!sent->answered.load(std::memory_order_acquire) && !target->killed) {
          sent->waker->wait(lock);
        }
      }
      RaiseIfKilled(lock, *me);
      return nullptr;
    }
    if (me) {
      if (!me->sent.empty()) {
        AnswerSent(lock, *me);
        continue;
      }
    }
    if (target->killed) {
      // The receiver died with the message unanswered.
      auto& pending = target->sent;
      pending.erase(std::remove(pending.begin(), pending.end(), sent), pending.end());
      return nullptr;
    }
    const unsigned wakes = me ? me->wakes.load(std::memory_order_acquire) : 0;
    lock.unlock();
    SpinBriefly([&] {
      return sent->answered.load(std::memory_order_acquire) ||
             (me && me->wakes.load(std::memory_order_acquire) != wakes);
    });
    // The answer is complete once it is marked answered: no need to wait for the lock,
    // which the receiving thread's loop may well hold.
    if (sent->answered.load(std::memory_order_acquire)) return sent->result;
    lock.lock();
    if (sent->answered.load(std::memory_order_acquire) || (me && !me->sent.empty()) ||
        target->killed || (me && me->killed)) {
      continue;
    }
    sent->waker->wait(lock);
  }
  return sent->result;
}

bool PostInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Lock lock(State().mutex, std::defer_lock);
  LockAfterBriefSpin(lock);
  std::shared_ptr<ThreadQueue> queue;
  if (hwnd == NULLHANDLE) {
    lock.unlock();
    queue = CurrentQueue();
    lock.lock();
  } else if (Window* w = FindLocked(hwnd)) {
    queue = w->queue;
  }
  if (!queue || queue->killed) return false;
  PostedMessage posted;
  posted.qmsg.hwnd = hwnd;
  posted.qmsg.msg = msg;
  posted.qmsg.mp1 = mp1;
  posted.qmsg.mp2 = mp2;
  queue->posted.push_back(std::move(posted));
  WakeLocked(*queue);
  return true;
}

void RunOnOwnerThread(HWND hwnd, std::function<void()> task) {
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || !w->queue || w->queue->killed) return;
  if (w->queue == me) {
    lock.unlock();
    task();
    return;
  }
  PostedMessage posted;
  posted.task = std::move(task);
  w->queue->posted.push_back(std::move(posted));
  WakeLocked(*w->queue);
}

namespace {

// What a message source gave the message loop: nothing, work done on this thread (the
// sources are asked again from the first), or the next message.
enum class Taken { kNothing, kWorkDone, kMessage };

// One wait for the next message, as the sources see it.
struct MessageWait {
  Lock& lock;
  std::shared_ptr<ThreadQueue> queue;
  QMSG& out;
  bool inputElsewhere = false;
  std::chrono::steady_clock::time_point now{};
  std::optional<std::chrono::steady_clock::time_point> nextDue;
};

// The innermost modal loop ends when its dialog was dismissed or destroyed (by another
// thread, or by work run here): an empty message hands control back to it.
Taken FromEndedModalLoop(MessageWait& wait) {
  ThreadQueue& queue = *wait.queue;
  if (queue.modalDialogs.empty()) return Taken::kNothing;
  Window* dialog = FindLocked(queue.modalDialogs.back());
  if (dialog && !(dialog->dialog && dialog->dialog->dismissed)) return Taken::kNothing;
  queue.waiting = false;
  wait.out = QMSG{};
  return Taken::kMessage;
}

Taken FromSentMessages(MessageWait& wait) {
  if (wait.queue->sent.empty()) return Taken::kNothing;
  wait.queue->waiting = false;
  AnswerSent(wait.lock, *wait.queue);
  return Taken::kWorkDone;
}

// Posted messages and tasks in their order; a key goes through the accelerator table,
// which may turn it into nothing.
Taken FromPostedMessages(MessageWait& wait) {
  ThreadQueue& queue = *wait.queue;
  if (queue.posted.empty()) return Taken::kNothing;
  queue.waiting = false;
  PostedMessage posted = std::move(queue.posted.front());
  queue.posted.pop_front();
  if (posted.task) {
    wait.lock.unlock();
    posted.task();
    wait.lock.lock();
    return Taken::kWorkDone;
  }
  wait.out = posted.qmsg;
  if (wait.out.msg == WM_CHAR) {
    wait.lock.unlock();
    const bool keep = TranslateAccelerator(wait.out);
    wait.lock.lock();
    if (!keep) return Taken::kWorkDone;
  }
  return Taken::kMessage;
}

// Taking input lets go of the lock: what was sent or posted meanwhile comes first.
Taken FromInput(MessageWait& wait) {
  if (TakeInputLocked(wait.lock, wait.queue, wait.out, &wait.inputElsewhere)) {
    wait.queue->waiting = false;
    return Taken::kMessage;
  }
  if (!wait.queue->sent.empty() || !wait.queue->posted.empty()) return Taken::kWorkDone;
  return Taken::kNothing;
}

// The first timer that is due; else the time the next one will be.
Taken FromTimers(MessageWait& wait) {
  ThreadQueue& queue = *wait.queue;
  wait.now = std::chrono::steady_clock::now();
  for (Timer& timer : queue.timers) {
    if (timer.due <= wait.now) {
      queue.waiting = false;
      timer.due = wait.now + timer.interval;
      wait.out.hwnd = timer.hwnd;
      wait.out.msg = WM_TIMER;
      wait.out.mp1 = MPFROMSHORT(timer.id);
      return Taken::kMessage;
    }
    if (!wait.nextDue || timer.due < *wait.nextDue) wait.nextDue = timer.due;
  }
  return Taken::kNothing;
}

Taken FromInvalidAreas(MessageWait& wait) {
  HWND paint = NULLHANDLE;
  if (!PaintPendingLocked(*wait.queue, &paint)) return Taken::kNothing;
  wait.queue->waiting = false;
  wait.out.hwnd = paint;
  wait.out.msg = WM_PAINT;
  return Taken::kMessage;
}

// Finished pictures of this thread's top-level windows go to the screen.
Taken FromUnpresentedPictures(MessageWait& wait) {
  bool dirty = false;
  for (auto& [handle, w] : State().windows) {
    if (w->top && w->top->dirty && w->queue == wait.queue && !w->destroyed) dirty = true;
  }
  if (!dirty) return Taken::kNothing;
  wait.lock.unlock();
  PresentDirtyTopLevels(*wait.queue);
  wait.lock.lock();
  return Taken::kWorkDone;
}

// Nothing to do: sleep until woken, the next timer is due or (on the backend's thread)
// the backend has events.
void WaitForWork(MessageWait& wait) {
  WindowSystemState& state = State();
  ThreadQueue& queue = *wait.queue;
  // Input waiting for another thread may become this thread's when the focus moves:
  // look again now and then.
  if (wait.inputElsewhere) {
    const auto soon = wait.now + kInputRecheck;
    if (!wait.nextDue || soon < *wait.nextDue) wait.nextDue = soon;
  }
  queue.waiting = true;
  NotifyChangedLocked();
  // Whatever is sent or posted from now on counts a wake-up: a short spin catches the
  // next message of a burst without going to sleep.
  const unsigned wakes = queue.wakes.load(std::memory_order_acquire);
  wait.lock.unlock();
  SpinBriefly([&] { return queue.wakes.load(std::memory_order_acquire) != wakes; });
  wait.lock.lock();
  // Also a wake-up that came after the spin gave up and before the lock was back.
  if (queue.wakes.load(std::memory_order_acquire) != wakes) return;
  if (queue.backendThread && state.backend) {
    int timeoutMs = -1;
    if (wait.nextDue) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*wait.nextDue - wait.now);
      timeoutMs = static_cast<int>(std::max<int64_t>(0, ms.count()) + 1);
    }
    wait.lock.unlock();
    state.backend->pumpEvents(TheInputSink(), timeoutMs);
    wait.lock.lock();
  } else if (wait.nextDue) {
    queue.cv->wait_until(wait.lock, *wait.nextDue);
  } else {
    queue.cv->wait(wait.lock);
  }
}

// The sources of the next message, the first that has one wins.
constexpr Taken (*kMessageSources[])(MessageWait&) = {
    FromEndedModalLoop, FromSentMessages, FromPostedMessages,      FromInput,
    FromTimers,         FromInvalidAreas, FromUnpresentedPictures,
};

}  // namespace

bool GetNextMessage(QMSG& out) {
  out = QMSG{};
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  if (!queue) {
    out.msg = WM_QUIT;
    return false;
  }
  Lock lock(State().mutex);
  // Asking for the next message means the input taken before has been handled.
  ReleaseInputLocked(*queue);
  MessageWait wait{lock, queue, out};
  for (;;) {
    RaiseIfKilled(lock, *queue);
    if (queue->killed) {  // a thread the base services do not know: end its loop
      out.msg = WM_QUIT;
      return false;
    }
    wait.inputElsewhere = false;
    wait.nextDue.reset();
    Taken taken = Taken::kNothing;
    for (auto* source : kMessageSources) {
      taken = source(wait);
      if (taken != Taken::kNothing) break;
    }
    if (taken == Taken::kMessage) return out.msg != WM_QUIT;
    if (taken == Taken::kNothing) WaitForWork(wait);
  }
}

MRESULT DispatchInternal(const QMSG& qmsg) {
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  PFNWP proc = nullptr;
  RECTL before{};
  bool wasInvalid = false;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(qmsg.hwnd);
    if (!w || w->queue != me) return nullptr;
    proc = w->proc;
    wasInvalid = w->invalid;
    before = w->invalidRect;
  }
  if (!proc) return nullptr;
  MRESULT result = proc(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2);
  if (me) {
    // The input this thread took (if this was it) has been handled.
    Lock lock(State().mutex);
    ReleaseInputLocked(*me);
  }
  if (qmsg.msg == WM_PAINT && wasInvalid) {
    // A procedure that painted nothing must not be asked again for the same area.
    Lock lock(State().mutex);
    Window* w = FindLocked(qmsg.hwnd);
    if (w && w->invalid && w->invalidRect.xLeft == before.xLeft &&
        w->invalidRect.yBottom == before.yBottom && w->invalidRect.xRight == before.xRight &&
        w->invalidRect.yTop == before.yTop) {
      w->invalid = false;
    }
  }
  return result;
}

}  // namespace pm

using pm::Lock;
using pm::State;

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND, ULONG, ULONG) {
  dos::CheckAlive();
  QMSG qmsg;
  bool more = pm::GetNextMessage(qmsg);
  if (pqmsg) *pqmsg = qmsg;
  return more ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg) return nullptr;
  return pm::DispatchInternal(*pqmsg);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  dos::CheckAlive();
  return pm::PostInternal(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  dos::CheckAlive();
  return pm::SendInternal(hwnd, msg, mp1, mp2, false);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  Lock lock(State().mutex);
  pm::Window* w = pm::FindLocked(hwnd);
  if (!w || !w->queue || idTimer == 0) return 0;
  auto& timers = w->queue->timers;
  auto interval = std::chrono::milliseconds(std::max<ULONG>(dtTimeout, 1));
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const pm::Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  pm::Timer timer{hwnd, idTimer, interval, std::chrono::steady_clock::now() + interval};
  if (it != timers.end()) {
    *it = timer;
  } else {
    timers.push_back(timer);
  }
  pm::WakeLocked(*w->queue);
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  Lock lock(State().mutex);
  pm::Window* w = pm::FindLocked(hwnd);
  if (!w || !w->queue) return FALSE;
  auto& timers = w->queue->timers;
  auto before = timers.size();
  timers.erase(
      std::remove_if(timers.begin(), timers.end(),
                     [&](const pm::Timer& t) { return t.hwnd == hwnd && t.id == idTimer; }),
      timers.end());
  return timers.size() != before ? TRUE : FALSE;
}

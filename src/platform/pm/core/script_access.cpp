// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/script_access.cpp: the script driver's reads, sends and waits, done
// under the window system's lock.
#include "platform/pm/core/script_access.h"

#include <algorithm>
#include <thread>

#include "platform/pm/core/state.h"

namespace pm {

using Clock = std::chrono::steady_clock;

// All fields are copied under one hold of the lock, so they describe the same moment and stay
// readable after the window is gone.
std::optional<WindowFacts> FactsOf(HWND hwnd) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return std::nullopt;
  WindowFacts facts;
  facts.handle = hwnd;
  facts.id = w->id;
  facts.className = w->className;
  facts.text = w->text;
  facts.style = w->style;
  facts.x = w->x;
  facts.y = w->y;
  facts.cx = w->cx;
  facts.cy = w->cy;
  facts.hasFocus = State().focus && IsDescendantLocked(hwnd, State().focus);
  facts.topLevel = TopLevelOfLocked(hwnd);
  // The desktop and windows under the object root have no top-level, so their inTopLevel keeps its
  // zeros.
  if (!FindLocked(facts.topLevel)) {
    facts.topLevel = NULLHANDLE;
  } else {
    // A top-level window is measured from its own corner, not its desktop position: 300 by 200
    // gives {0, 0, 300, 200}.
    facts.inTopLevel =
        facts.topLevel == hwnd ? RECTL{0, 0, w->cx, w->cy} : RectInTopLevelLocked(*w);
  }
  return facts;
}

std::vector<HWND> ShownTopLevels() {
  Lock lock(State().mutex);
  std::vector<HWND> shown;
  for (HWND top : FindLocked(HWND_DESKTOP)->children) {
    Window* t = FindLocked(top);
    if (t && (t->style & WS_VISIBLE)) shown.push_back(top);
  }
  std::sort(shown.begin(), shown.end());  // handles are handed out in order
  return shown;
}

HWND FindShownWindow(ULONG id) {
  Lock lock(State().mutex);
  std::vector<HWND> tops;
  if (Window* active = FindLocked(State().active); active && (active->style & WS_VISIBLE)) {
    tops.push_back(active->handle);
  }
  const auto& all = FindLocked(HWND_DESKTOP)->children;
  // Children are kept from the bottom up, hence the reverse walk to get the topmost first. The
  // active window is skipped because it is already in the list.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Window* t = FindLocked(*it);
    if (t && (t->style & WS_VISIBLE) && *it != State().active) tops.push_back(*it);
  }
  for (HWND topHandle : tops) {
    Window* top = FindLocked(topHandle);
    if (top->id == id) return topHandle;
    std::vector<Window*> order;
    // Only the top-level windows were filtered by WS_VISIBLE; a hidden descendant with the id is
    // found too. Among duplicates the first in painting order wins.
    CollectPaintOrderLocked(*top, order);
    for (Window* w : order) {
      if (w->id == id) return w->handle;
    }
  }
  return NULLHANDLE;
}

HWND ActiveWindowNow() {
  Lock lock(State().mutex);
  return State().active;
}

HWND MainFrameNow() {
  Lock lock(State().mutex);
  return State().mainFrame;
}

HWND WindowAtPoint(HWND topLevel, LONG x, LONG y) {
  Lock lock(State().mutex);
  Window* top = FindLocked(topLevel);
  return top ? WindowAtLocked(*top, x, y) : NULLHANDLE;
}

MRESULT SendFromOutside(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return SendInternal(hwnd, msg, mp1, mp2, true);
}

// The condition is tested before the deadline, so one that already holds succeeds even when the
// deadline has passed. A failing wait can overrun the deadline by roughly one round, about 21 ms.
bool WaitForDesktop(const std::function<bool()>& holds, Clock::time_point deadline) {
  Lock lock(State().mutex);
  while (!holds()) {
    if (Clock::now() >= deadline) return false;
    State().changed.wait_for(lock, std::chrono::milliseconds(20));
    // Every change wakes the waiter: looking again at most once a millisecond keeps it
    // from taking the lock from the program at each message of a busy operation.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lock.lock();
  }
  return true;
}

bool DesktopStays(const std::function<bool()>& holds, Clock::time_point until) {
  Lock lock(State().mutex);
  while (holds()) {
    if (Clock::now() >= until) return true;
    // Unlike WaitForDesktop, there is no periodic look: a condition that turns false merely with
    // time is noticed at the next wake-up or at until. A last test of holds() precedes the true
    // result.
    State().changed.wait_until(lock, until);
  }
  return false;
}

bool DesktopIdleLocked() {
  WindowSystemState& state = State();
  // With no queue registered yet the answer is false, so a wait for idleness does not succeed
  // before the program has started its message handling.
  if (!state.input.empty() || state.inputHolder || state.queues.empty()) return false;
  auto now = Clock::now();
  for (auto& [tid, queue] : state.queues) {
    // The waiting flag alone does not decide: a busy count or a queued message also means there is
    // work left.
    if (!queue->waiting || queue->busy > 0 || !queue->posted.empty() || !queue->sent.empty()) {
      return false;
    }
    if (PaintPendingLocked(*queue, nullptr)) return false;
    for (const Timer& timer : queue->timers) {
      // Only timers already due count; one due in 200 ms leaves the desktop idle for now.
      if (timer.due <= now) return false;
    }
  }
  for (auto& [handle, w] : state.windows) {
    if (w->top && w->top->dirty) return false;
  }
  return true;
}

bool InputDeliveredLocked() { return State().input.empty() && !State().inputHolder; }

HWND WaitingMessageBoxLocked() {
  HWND box = NULLHANDLE;
  for (HWND top : FindLocked(HWND_DESKTOP)->children) {
    Window* t = FindLocked(top);
    if (t && t->dialog && t->dialog->messageBox && !t->dialog->dismissed &&
        (t->style & WS_VISIBLE) && t->queue && t->queue->waiting) {
      // No early exit: children run from the bottom up, so the last match is the topmost.
      box = top;
    }
  }
  return box;
}

// Also true for a handle that was never a window and for a window that is no dialog, so box should
// come from a lookup such as WaitingMessageBoxLocked.
bool DismissedLocked(HWND box) {
  Window* b = FindLocked(box);
  return !b || !b->dialog || b->dialog->dismissed;
}

bool ShowsWithIdLocked(ULONG id) {
  for (auto& [handle, w] : State().windows) {
    // This walks the map directly, so it must filter destroyed entries itself, as FindLocked does
    // elsewhere. The desktop is excluded because IsShowingLocked is true for it.
    if (w->id == id && !w->destroyed && handle != HWND_DESKTOP && IsShowingLocked(*w)) {
      return true;
    }
  }
  return false;
}

}  // namespace pm

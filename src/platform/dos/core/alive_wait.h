// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/alive_wait.h: a wait on a condition variable that a kill of the
// waiting thread ends within one short step.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/dos/core/thread_control.h"

namespace dos {

// How long one step of WaitWhileAlive sleeps at most.
constexpr std::chrono::milliseconds kAliveWaitStep{20};

// Waits until holds() is true, in steps of at most kAliveWaitStep, calling CheckAlive
// between steps with the lock released, so that a thread killed meanwhile unwinds at
// once. holds() runs with the lock held; the lock is held on entry and on return.
// waiting is true while the thread sleeps on the condition, so that the side that
// changes what holds() reads may notify only when someone waits.
template <class Holds>
void WaitWhileAlive(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                    bool& waiting, Holds holds) {
  while (!holds()) {
    waiting = true;
    changed.wait_for(lock, kAliveWaitStep);
    waiting = false;
    lock.unlock();
    CheckAlive();
    lock.lock();
  }
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/spin_wait.h: a short busy wait before a thread goes to sleep. A message
// sent to another thread is usually answered, and a thread that has just answered one
// usually gets the next, within microseconds; spinning that long saves two sleeps and
// wake-ups per message, which cost far more than the message itself.
#pragma once

#include <sched.h>

#include <chrono>

namespace pm {

// Spinning helps only where the other thread can run meanwhile: on one processor it
// would only take the time the other thread needs.
inline bool SpinningHelps() {
  static const bool helps = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
  }();
  return helps;
}

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until ready() or for about the given time; returns ready()'s last answer.
template <typename Ready>
bool SpinBriefly(Ready&& ready,
                 std::chrono::microseconds limit = std::chrono::microseconds(30)) {
  if (!SpinningHelps()) return ready();
  const auto until = std::chrono::steady_clock::now() + limit;
  for (unsigned round = 1;; ++round) {
    if (ready()) return true;
    CpuRelax();
    if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) return ready();
  }
}

// Takes a lock that its holder usually lets go of within microseconds (the window
// system's, between two messages) by trying for a moment before sleeping on it.
template <typename UniqueLock>
void LockAfterBriefSpin(UniqueLock& lock) {
  if (!SpinBriefly([&] { return lock.try_lock(); }, std::chrono::microseconds(20))) {
    lock.lock();
  }
}

}  // namespace pm

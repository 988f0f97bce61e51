// platform/dos/core/process_wide.h: a platform object made at its first use and kept for the
// run, once per process: a forked child, which has none of its parent's threads, makes
// its own at its first use there and never touches the one it inherited.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>

#include "process_id.h"

namespace dos {

template <typename T>
class ProcessWide {
 public:
  T& Get() {
    const pid_t self = OwnProcessId();
    // Once made in this process the object never changes: read it without the lock. The
    // owner is stored after the object, so an owner that matches shows the object made.
    if (owner_.load(std::memory_order_acquire) == self) {
      return *object_.load(std::memory_order_relaxed);
    }
    std::lock_guard lock(mutex_);
    if (owner_.load(std::memory_order_relaxed) != self) {
      object_.store(
          new T,
          std::memory_order_relaxed);  // kept for the run: its threads may use it at exit
      owner_.store(self, std::memory_order_release);
    }
    return *object_.load(std::memory_order_relaxed);
  }

 private:
  std::mutex mutex_;
  std::atomic<T*> object_{nullptr};
  std::atomic<pid_t> owner_{0};
};

}  // namespace dos

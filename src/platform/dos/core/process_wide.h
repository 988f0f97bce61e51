// platform/dos/core/process_wide.h: a platform object made at its first use and kept for the
// run, once per process: a forked child, which has none of its parent's threads, makes
// its own at its first use there and never touches the one it inherited.
#pragma once

#include <unistd.h>

#include <mutex>

namespace dos {

template <typename T>
class ProcessWide {
 public:
  T& Get() {
    const pid_t self = getpid();
    std::lock_guard lock(mutex_);
    if (object_ == nullptr || owner_ != self) {
      object_ = new T;  // kept for the run, as its threads may still use it at exit
      owner_ = self;
    }
    return *object_;
  }

 private:
  std::mutex mutex_;
  T* object_ = nullptr;
  pid_t owner_ = 0;
};

}  // namespace dos

// platform/dos/core/process_id.cpp: the id is kept and set afresh in the child of every fork
// (a handler registered with pthread_atfork before the id is first read).
#include "process_id.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace dos {
namespace {

std::atomic<pid_t> ownId{0};

void ReadOwnId() { ownId.store(getpid(), std::memory_order_relaxed); }

}  // namespace

pid_t OwnProcessId() {
  static const bool kept = [] {
    pthread_atfork(nullptr, nullptr, &ReadOwnId);
    ReadOwnId();
    return true;
  }();
  (void)kept;
  return ownId.load(std::memory_order_relaxed);
}

}  // namespace dos

// platform/dos/core/io_pool.cpp: the I/O threads and their queue.
#include "platform/dos/core/io_pool.h"

#include <sched.h>

#include <algorithm>

#include "platform/dos/core/process_wide.h"

namespace dos {

unsigned IoPool::ThreadsForThisMachine() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned processors = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) processors = CPU_COUNT(&set);
  if (processors == 0) processors = std::thread::hardware_concurrency();
  return std::clamp(processors, 1u, kMostThreads);
}

IoPool& IoPool::Shared() {
  static ProcessWide<IoPool> pool;
  return pool.Get();
}

IoPool::IoPool(unsigned threads) {
  threads = std::clamp(threads, 1u, kMostThreads);
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

IoPool::~IoPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void IoPool::Post(std::function<void()> task) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // A busy thread takes the task when it is done; only an idle one needs waking.
    wake = idle_ > 0;
  }
  if (wake) wake_.notify_one();
}

void IoPool::PostAll(std::vector<std::function<void()>> tasks) {
  if (tasks.empty()) return;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    for (std::function<void()>& task : tasks) tasks_.push_back(std::move(task));
    wake = idle_ > 0;
  }
  // One idle thread is woken here, and it wakes the next (see Run): each wake-up costs
  // the thread that makes it, and the poster is a walk that has better things to do.
  if (wake) wake_.notify_one();
}

void IoPool::Run() {
  for (;;) {
    std::function<void()> task;
    bool more = false;  // tasks are left for an idle thread, which this one wakes
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      --idle_;
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      more = !tasks_.empty() && idle_ > 0;
    }
    if (more) wake_.notify_one();
    task();
  }
}

}  // namespace dos

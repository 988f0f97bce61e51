// platform/dos/core/io_pool.h: a few threads that do a walk's file work ahead of it (listings,
// file data), so that the walk itself only commits what they prepared, in its own order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dos {

class IoPool {
 public:
  // One thread per processor the process may run on, at most kMostThreads; one on a
  // machine of one processor.
  static constexpr unsigned kMostThreads = 8;
  static unsigned ThreadsForThisMachine();

  explicit IoPool(unsigned threads = ThreadsForThisMachine());
  // Drops the tasks not yet started and waits for the running ones.
  ~IoPool();
  IoPool(const IoPool&) = delete;
  IoPool& operator=(const IoPool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }

  // The threads the walks share, made at the first use and kept for the run.
  static IoPool& Shared();

  // Runs the task on one of the threads, after the tasks posted before it have started.
  // A task calls no base service that a killed thread would be unwound by: it works on
  // host handles only.
  void Post(std::function<void()> task);
  // Posts the tasks in their order with one lock and one wake-up: a walk hands work out
  // in batches, not a wake-up per file. A thread that takes a task while more are left
  // wakes another idle one, so that the batch spreads over the threads.
  void PostAll(std::vector<std::function<void()>> tasks);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  unsigned idle_ = 0;  // threads waiting for a task
  std::vector<std::thread> threads_;
};

}  // namespace dos

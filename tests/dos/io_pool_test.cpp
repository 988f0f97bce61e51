// tests/dos/io_pool_test.cpp: the I/O threads: as many as the processors the process
// may use, at most eight, and every task posted runs.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/dos/core/io_pool.h"

namespace {

// The processors the test may run on are cut to a few; each count gives its pool size.
TEST(IoPoolTest, FollowsTheProcessorsTheProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int available = CPU_COUNT(&all);
  for (int allowed : {1, 2, 3, 9, 64}) {
    cpu_set_t some;
    CPU_ZERO(&some);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < allowed; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const unsigned expected = static_cast<unsigned>(std::min({allowed, available, 8}));
    EXPECT_EQ(dos::IoPool::ThreadsForThisMachine(), expected) << allowed << " processors";
    dos::IoPool pool;
    EXPECT_EQ(pool.threads(), expected) << allowed << " processors";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST(IoPoolTest, RunsEveryTaskPostedOnItsThreads) {
  std::atomic<int> done{0};
  std::atomic<bool> onCaller{false};
  const std::thread::id caller = std::this_thread::get_id();
  {
    dos::IoPool pool(4);
    for (int i = 0; i < 1000; ++i) {
      pool.Post([&] {
        if (std::this_thread::get_id() == caller) onCaller = true;
        ++done;
      });
    }
    for (int wait = 0; wait < 2000 && done < 1000; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(done.load(), 1000) << "a posted task never ran";
  EXPECT_FALSE(onCaller.load()) << "a task ran on the thread that posted it";
}

}  // namespace

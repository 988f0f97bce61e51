// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/threads_test.cpp: thread ids, the cooperative kill, priority and exit.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

namespace {

// Starts real threads through DosCreateThread and checks their ids, how they end and the priority
// they run at; a last test forks to check the end of a whole process. ThreadTest points g_probe at
// its own Probe, the thread functions record what they see there and raise a flag with Set, and
// the test blocks in Wait for that flag. A plain field such as seenId or policy is written before
// the flag is set, so a test that has waited for the flag can read it. Waits are bounded by this
// deadline, so a stuck thread fails a test instead of hanging it.
constexpr ULONG kDeadlineMs = 20000;

// What a test thread saw, shared with the test through one global as the program does.
struct Probe {
  std::mutex mutex;
  std::condition_variable changed;
  TID seenId = 0;
  bool started = false;
  bool unwound = false;
  bool returned = false;
  // Both start values are impossible results: -1 is no scheduling policy, and 99 lies outside the
  // nice range of -20 to 19. A policy of -2 means that DosSetPriority failed.
  int policy = -1;
  int nice = 99;

  // Takes a pointer to member so that one function serves all three flags. The flag changes under
  // the mutex, so a waiter cannot miss it between testing the flag and going to sleep.
  void Set(bool Probe::*flag) {
    std::lock_guard lock(mutex);
    this->*flag = true;
    changed.notify_all();
  }
  // Returns true at once if the flag is already set, so a thread that was faster than the test is
  // not missed; returns false when the deadline passes first.
  bool Wait(bool Probe::*flag) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(kDeadlineMs),
                            [&] { return this->*flag; });
  }
};
Probe* g_probe;

// Marks the probe when the thread's stack unwinds past it.
struct UnwindMark {
  ~UnwindMark() { g_probe->Set(&Probe::unwound); }
};

void SleepForever(ULONG) {
  // Declared before the endless loop, so its destructor can run only if the kill unwinds this
  // stack.
  UnwindMark mark;
  g_probe->seenId = dos::CurrentThreadId();
  g_probe->Set(&Probe::started);
  for (;;) DosSleep(60000);
}

void ExitEarly(ULONG) {
  UnwindMark mark;
  DosExit(EXIT_THREAD, 0);
  // Reached only if DosExit comes back to its caller; the test expects returned to stay false.
  g_probe->Set(&Probe::returned);
}

void LowerOwnPriority(ULONG) {
  APIRET rc = DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, -31, 0);
  // On Linux an id of 0 means the calling thread, here and in getpriority, so the worker must take
  // these readings itself.
  g_probe->policy = rc == NO_ERROR ? sched_getscheduler(0) : -2;
  errno = 0;
  g_probe->nice = getpriority(PRIO_PROCESS, 0);
  g_probe->Set(&Probe::returned);
}

class ThreadTest : public testing::Test {
 protected:
  void SetUp() override { g_probe = &probe_; }
  Probe probe_;
};

TEST_F(ThreadTest, MainThreadIsOneAndNewThreadsGetOtherIds) {
  EXPECT_EQ(dos::CurrentThreadId(), 1u);
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, SleepForever, 0, CREATE_READY, 4096), NO_ERROR);
  ASSERT_TRUE(probe_.Wait(&Probe::started));
  EXPECT_GT(tid, 1u);
  EXPECT_EQ(probe_.seenId, tid) << "the thread must know itself under the id its creator got";
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  EXPECT_TRUE(dos::WaitForThreadEnd(tid, kDeadlineMs));
}

TEST_F(ThreadTest, KillWakesASleepingThreadAndUnwindsItsStack) {
  std::atomic<TID> heard{0};
  int token = dos::AddKillListener([&](TID tid) { heard = tid; });
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, SleepForever, 0, CREATE_READY, 4096), NO_ERROR);
  ASSERT_TRUE(probe_.Wait(&Probe::started));
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  // Read straight after DosKillThread with no wait, so the listener has to have run by the time
  // that call returns.
  EXPECT_EQ(heard.load(), tid) << "the window system must hear of the kill to free the windows";
  EXPECT_TRUE(probe_.Wait(&Probe::unwound)) << "a killed worker kept sleeping";
  EXPECT_TRUE(dos::WaitForThreadEnd(tid, kDeadlineMs));
  EXPECT_EQ(DosKillThread(tid), ERROR_INVALID_THREADID) << "a thread that has ended was killed";
  // The lambda refers to the local variable heard, so it is unregistered before that variable goes
  // away.
  dos::RemoveKillListener(token);
}

TEST_F(ThreadTest, ExitThreadUnwindsWithoutReturningToTheCaller) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, ExitEarly, 0, CREATE_READY, 0), NO_ERROR);
  // Comes before the flags are read: unwound is set while the thread is ending and could still be
  // false earlier.
  EXPECT_TRUE(dos::WaitForThreadEnd(tid, kDeadlineMs));
  EXPECT_TRUE(probe_.unwound);
  EXPECT_FALSE(probe_.returned);
}

// A worker in the idle-time class must still progress on a busy machine: the batch policy
// at nice +10, never the host's idle policy, which starves it while anything else runs.
TEST_F(ThreadTest, IdleTimeClassRunsTheThreadLowButNeverStarved) {
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, LowerOwnPriority, 0, CREATE_READY, 4096), NO_ERROR);
  ASSERT_TRUE(probe_.Wait(&Probe::returned));
  EXPECT_EQ(probe_.policy, SCHED_BATCH) << "the worker would starve at the idle policy";
  // A program started with a higher nice value keeps it: it cannot be raised again.
  errno = 0;
  const int callerNice = getpriority(PRIO_PROCESS, 0);
  // A caller at nice 0 expects 10 here; one started at 15 expects 15.
  EXPECT_EQ(probe_.nice, std::max(10, callerNice))
      << "the worker does not yield to the user interface";
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the caller's own priority changed";
}

TEST_F(ThreadTest, RefusedRequestsGiveTheirCodes) {
  // Id 1 is the main thread, which cannot be killed. Each call in this test has a single bad
  // argument, so the code returned shows which check refused it.
  EXPECT_EQ(DosKillThread(1), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosKillThread(987654), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 987654), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 9, 0, 0), ERROR_INVALID_PCLASS);
  EXPECT_EQ(DosSetPriority(7, PRTYC_REGULAR, 0, 0), ERROR_INVALID_SCOPE);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 40, 0), ERROR_INVALID_PDELTA);
}

TEST(ProcessExit, EndsAtOnceWithTheCodeAndFlushesOutput) {
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  // DosExit ends the whole process, so it runs in a child and the test reads the result from
  // outside.
  pid_t child = fork();
  if (child == 0) {
    dup2(pipes[1], STDOUT_FILENO);
    // Without a newline the text stays in the stdio buffer, so it reaches the pipe only if DosExit
    // flushes.
    std::printf("flushed");
    DosExit(EXIT_PROCESS, 7);
  }
  // While the parent holds its own write end open, read would never see end of file, and a child
  // that wrote nothing would block the test.
  close(pipes[1]);
  char text[16] = {};
  ssize_t length = read(pipes[0], text, sizeof text - 1);
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(std::string(text, length > 0 ? static_cast<size_t>(length) : 0), "flushed");
}

}  // namespace

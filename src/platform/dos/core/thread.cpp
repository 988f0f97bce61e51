// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/thread.cpp: threads started by DosCreateThread, their ids, priority, the
// cooperative kill and thread or process exit.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/core/thread_registry.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

// Our frames are larger than on the original system, so tiny stack requests are raised.
constexpr size_t kMinimumStack = 8u << 20;

// The nice value of a thread in the idle-time class.
constexpr int kIdleTimeNice = 10;

pid_t KernelThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Every thread the platform has seen, by id. Threads made by DosCreateThread stay here
// from their creation until their entry wrapper returns; others until they end.
class ThreadRegistry {
 public:
  static ThreadRegistry& Instance() {
    static ThreadRegistry* registry = new ThreadRegistry;  // outlives static destructors
    return *registry;
  }

  std::shared_ptr<ThreadRecord> RegisterCaller() {
    auto record = std::make_shared<ThreadRecord>();
    record->kernelTid = KernelThreadId();
    std::lock_guard lock(mutex_);
    record->tid = record->kernelTid == getpid() ? 1 : nextTid_++;
    threads_[record->tid] = record;
    return record;
  }

  std::shared_ptr<ThreadRecord> ReserveForNewThread() {
    auto record = std::make_shared<ThreadRecord>();
    record->startedByPlatform = true;
    std::lock_guard lock(mutex_);
    record->tid = nextTid_++;
    threads_[record->tid] = record;
    return record;
  }

  void MarkStarted(ThreadRecord& record) {
    {
      std::lock_guard lock(mutex_);
      record.kernelTid = KernelThreadId();
    }
    changed_.notify_all();
  }

  void WaitStarted(const ThreadRecord& record) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return record.kernelTid != 0; });
  }

  void Remove(TID tid) {
    {
      std::lock_guard lock(mutex_);
      threads_.erase(tid);
    }
    changed_.notify_all();
  }

  std::shared_ptr<ThreadRecord> Find(TID tid) {
    std::lock_guard lock(mutex_);
    auto it = threads_.find(tid);
    return it == threads_.end() ? nullptr : it->second;
  }

  std::vector<pid_t> KernelIds() {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> ids;
    for (const auto& [tid, record] : threads_) {
      if (record->kernelTid != 0) ids.push_back(record->kernelTid);
    }
    return ids;
  }

  void MarkKilled(ThreadRecord& record) {
    {
      std::lock_guard lock(mutex_);
      record.killed = true;
    }
    changed_.notify_all();
  }

  bool WaitKilled(const ThreadRecord& record, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return record.killed.load(); });
  }

  bool WaitGone(TID tid, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return threads_.count(tid) == 0; });
  }

  int AddListener(std::function<void(TID)> listener) {
    std::lock_guard lock(listenerMutex_);
    int token = nextToken_++;
    listeners_[token] = std::move(listener);
    return token;
  }

  void RemoveListener(int token) {
    std::lock_guard lock(listenerMutex_);
    listeners_.erase(token);
  }

  // Listeners run under their lock, so that one removed has finished when its removal
  // returns; the lock is recursive so that a listener may add or remove listeners.
  void CallListeners(TID tid) {
    std::lock_guard lock(listenerMutex_);
    auto listeners = listeners_;
    for (auto& [token, listener] : listeners) listener(tid);
  }

  void AddEndHook(ThreadEndHook hook) {
    std::lock_guard lock(mutex_);
    endHooks_.push_back(hook);
  }

  void RunEndHooks(TID tid) {
    std::vector<ThreadEndHook> hooks;
    {
      std::lock_guard lock(mutex_);
      hooks = endHooks_;
    }
    for (auto hook : hooks) hook(tid);
  }

 private:
  ThreadRegistry() = default;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<TID, std::shared_ptr<ThreadRecord>> threads_;
  TID nextTid_ = 2;
  std::vector<ThreadEndHook> endHooks_;

  std::recursive_mutex listenerMutex_;
  std::map<int, std::function<void(TID)>> listeners_;
  int nextToken_ = 1;
};

// The calling thread's record; a thread the platform did not start is registered on
// first use and removed again when it ends.
class ThreadSlot {
 public:
  ThreadRecord& Get() {
    if (!record_) {
      record_ = ThreadRegistry::Instance().RegisterCaller();
      ownsEntry_ = true;
    }
    return *record_;
  }
  void Adopt(std::shared_ptr<ThreadRecord> record) { record_ = std::move(record); }
  ~ThreadSlot() {
    if (record_ && ownsEntry_) ThreadRegistry::Instance().Remove(record_->tid);
  }

 private:
  std::shared_ptr<ThreadRecord> record_;
  bool ownsEntry_ = false;
};

thread_local ThreadSlot t_self;

struct StartInfo {
  std::shared_ptr<ThreadRecord> record;
  PFNTHREAD entry;
  ULONG param;
};

void* ThreadEntry(void* argument) {
  std::unique_ptr<StartInfo> info(static_cast<StartInfo*>(argument));
  auto& registry = ThreadRegistry::Instance();
  t_self.Adopt(info->record);
  registry.MarkStarted(*info->record);
  try {
    info->entry(info->param);
  } catch (const ThreadKilled&) {
    // DosKillThread: the thread has unwound; it ends here.
  } catch (const ThreadExitRequest&) {
    // DosExit(EXIT_THREAD).
  }
  registry.RunEndHooks(info->record->tid);
  registry.Remove(info->record->tid);
  return nullptr;
}

APIRET ApplyClass(pid_t kernelTid, ULONG priorityClass) {
  if (priorityClass == PRTYC_NOCHANGE) return NO_ERROR;
  // The idle-time class is the batch policy at nice +10, not the host's idle policy: an
  // idle thread gets no processor at all while anything else runs, and a file operation
  // would stop whenever the machine is busy. At nice +10 it still gets about a tenth of a
  // processor against a busy one, and the user interface always comes first. The host
  // cannot raise a thread above the normal class without privileges, so the classes
  // above idle time all run as normal threads; nor can it raise a nice value, so a
  // thread already lower than +10 (a program started with nice) stays where it is.
  const bool idle = priorityClass == PRTYC_IDLETIME;
  sched_param param{};
  param.sched_priority = 0;
  if (sched_setscheduler(kernelTid, idle ? SCHED_BATCH : SCHED_OTHER, &param) != 0) {
    return ApiretFromErrno(errno);
  }
  if (!idle) return NO_ERROR;
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(kernelTid));
  if (errno != 0) return ApiretFromErrno(errno);
  if (current < kIdleTimeNice &&
      setpriority(PRIO_PROCESS, static_cast<id_t>(kernelTid), kIdleTimeNice) != 0) {
    return ApiretFromErrno(errno);
  }
  return NO_ERROR;
}

}  // namespace

ThreadRecord& CurrentThread() { return t_self.Get(); }

TID CurrentThreadId() { return CurrentThread().tid; }

bool CurrentThreadKilled() { return CurrentThread().killed.load(); }

void CheckAlive() {
  ThreadRecord& self = CurrentThread();
  if (self.killed.load()) throw ThreadKilled{self.tid};
}

bool WaitUntilKilled(std::chrono::milliseconds timeout) {
  return ThreadRegistry::Instance().WaitKilled(CurrentThread(), timeout);
}

bool WaitForThreadEnd(TID tid, ULONG timeoutMs) {
  return ThreadRegistry::Instance().WaitGone(tid, std::chrono::milliseconds(timeoutMs));
}

int AddKillListener(std::function<void(TID)> listener) {
  return ThreadRegistry::Instance().AddListener(std::move(listener));
}

void RemoveKillListener(int token) { ThreadRegistry::Instance().RemoveListener(token); }

void AddThreadEndHook(ThreadEndHook hook) { ThreadRegistry::Instance().AddEndHook(hook); }

}  // namespace dos

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  dos::CheckAlive();
  if (ptid == nullptr || pfn == nullptr) return ERROR_INVALID_PARAMETER;
  if ((flag & 1u) != 0) return ERROR_INVALID_PARAMETER;  // suspended start is not offered
  auto& registry = dos::ThreadRegistry::Instance();
  auto record = registry.ReserveForNewThread();

  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    registry.Remove(record->tid);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, std::max<size_t>(cbStack, dos::kMinimumStack));
  auto info = std::make_unique<dos::StartInfo>(dos::StartInfo{record, pfn, param});
  // The id is stored before the thread runs, so the thread may read it at once.
  *ptid = record->tid;
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, dos::ThreadEntry, info.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    registry.Remove(record->tid);
    *ptid = 0;
    return rc == EAGAIN ? ERROR_TOO_MANY_OPEN_FILES : dos::ApiretFromErrno(rc);
  }
  static_cast<void>(info.release());  // the thread owns it now
  registry.WaitStarted(*record);
  return NO_ERROR;
}

APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid) {
  dos::CheckAlive();
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
  if (delta < -31 || delta > 31) return ERROR_INVALID_PDELTA;
  auto& registry = dos::ThreadRegistry::Instance();
  switch (scope) {
    case PRTYS_THREAD: {
      pid_t kernelTid = 0;
      if (PorTid == 0 || PorTid == dos::CurrentThreadId()) {
        kernelTid = dos::CurrentThread().kernelTid;
      } else {
        auto record = registry.Find(PorTid);
        if (!record) return ERROR_INVALID_THREADID;
        kernelTid = record->kernelTid;
      }
      return dos::ApplyClass(kernelTid, ulClass);
    }
    case PRTYS_PROCESS:
    case PRTYS_PROCESSTREE: {
      dos::CurrentThread();
      for (pid_t kernelTid : registry.KernelIds()) {
        APIRET rc = dos::ApplyClass(kernelTid, ulClass);
        if (rc != NO_ERROR) return rc;
      }
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_SCOPE;
}

APIRET DosKillThread(TID tid) {
  dos::CheckAlive();
  auto& registry = dos::ThreadRegistry::Instance();
  if (tid == dos::CurrentThreadId()) return ERROR_INVALID_THREADID;
  auto record = registry.Find(tid);
  if (!record || !record->startedByPlatform) return ERROR_INVALID_THREADID;
  registry.MarkKilled(*record);
  // A change of directory the killed thread had under way is finished or refused now.
  dos::DriveMap::Instance().Fence();
  registry.CallListeners(tid);
  return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
  dos::CheckAlive();
  if (msec == 0) {
    std::this_thread::yield();
  } else {
    dos::WaitUntilKilled(std::chrono::milliseconds(msec));
  }
  dos::CheckAlive();
  return NO_ERROR;
}

void DosExit(ULONG action, ULONG result) {
  dos::CheckAlive();
  if (action == EXIT_THREAD && dos::CurrentThread().startedByPlatform) {
    throw dos::ThreadExitRequest{};
  }
  // The end of the process, or of its first thread, which ends the process too. Other
  // threads may still run, so static destructors are not run.
  std::fflush(nullptr);
  _exit(static_cast<int>(result));
}

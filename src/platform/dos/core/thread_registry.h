// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/thread_registry.h: the table of threads the platform knows, for the base
// services' own use (the thread calls, sleeps and the release of what a thread leaves).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/types.h"

namespace dos {

// One thread as the platform sees it.
struct ThreadRecord {
  TID tid = 0;
  pid_t kernelTid = 0;
  bool startedByPlatform = false;  // made by DosCreateThread, so it can be unwound
  std::atomic<bool> killed{false};
};

// Raised by DosExit(EXIT_THREAD) and caught by the entry wrapper, like ThreadKilled.
struct ThreadExitRequest {};

// The record of the calling thread, registered on first use.
ThreadRecord& CurrentThread();

// Waits up to the timeout for the calling thread to be killed; true when it was.
bool WaitUntilKilled(std::chrono::milliseconds timeout);

// A hook run on a thread made by DosCreateThread just before it ends (normally, killed or
// exited), with its id: it releases what the thread still holds in the platform's tables.
using ThreadEndHook = void (*)(TID);
void AddThreadEndHook(ThreadEndHook hook);

}  // namespace dos

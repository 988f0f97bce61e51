// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/thread_control.h: what the rest of the platform needs to know about the
// threads that DosCreateThread starts: their ids, whether DosKillThread has marked one
// dead, and a way to wake a dead thread's blocking waits.
//
// A killed thread is unwound by a ThreadKilled exception that any platform call raises
// once the thread is marked dead; the thread's entry wrapper catches it. Platform code
// never catches ThreadKilled except there, and keeps every resource in RAII holders so
// that the unwinding releases them.
#pragma once

#include <functional>

#include "platform/dos/dos.h"

namespace dos {

struct ThreadKilled {
  TID tid;
};

// True when DosKillThread has marked the calling thread dead.
bool CurrentThreadKilled();

// Raises ThreadKilled when the calling thread is marked dead. Every blocking or
// long-running platform call checks this on entry and whenever it wakes.
void CheckAlive();

// Called (on the killing thread) with the id of every thread that DosKillThread marks
// dead, so that a subsystem can wake that thread's waits and release its windows.
// Returns a token for RemoveKillListener.
int AddKillListener(std::function<void(TID)> listener);
void RemoveKillListener(int token);

// Waits up to timeoutMs milliseconds for a thread started by DosCreateThread to have
// ended (returned, exited or unwound after a kill). True when it has.
bool WaitForThreadEnd(TID tid, ULONG timeoutMs);

}  // namespace dos

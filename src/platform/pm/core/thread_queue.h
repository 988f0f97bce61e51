// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/thread_queue.h: the message queue of one thread: posted messages in their
// order, messages sent to it by other threads, its timers and its waiting state.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pm/pm.h"

namespace pm {

struct Window;

// A message sent from another thread; the sender waits until done.
struct SentMessage {
  HWND hwnd = NULLHANDLE;
  ULONG msg = 0;
  MPARAM mp1 = nullptr;
  MPARAM mp2 = nullptr;
  MRESULT result = nullptr;
  // Set once result holds the answer (or none will come); a spinning sender reads it
  // without the lock.
  std::atomic<bool> answered = false;
  std::shared_ptr<std::condition_variable> waker;  // notified when done
};

// A posted message, or a piece of window-system work that must run on this thread.
struct PostedMessage {
  QMSG qmsg{};
  std::function<void()> task;
};

struct Timer {
  HWND hwnd = NULLHANDLE;
  ULONG id = 0;
  std::chrono::milliseconds interval{0};
  std::chrono::steady_clock::time_point due;
};

struct ThreadQueue {
  TID tid = 0;
  bool backendThread = false;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::shared_ptr<std::condition_variable> cv = std::make_shared<std::condition_variable>();
  std::vector<Timer> timers;
  bool waiting = false;  // blocked in a message wait with nothing to do
  int busy = 0;          // at work even while waiting (BusyScope)
  // Counts the wake-ups, for a thread that spins without the lock before it sleeps.
  std::atomic<unsigned> wakes = 0;
  // Set by the killing thread, read by the dying one as it unwinds without the lock.
  std::atomic<bool> killed = false;
  bool cancelShutdown = false;
  // The dialogs whose modal loops this thread runs, the innermost last: when one is
  // dismissed or destroyed from elsewhere, its loop must look at once.
  std::vector<HWND> modalDialogs;
  // Windows taken from a killed thread, released on that thread when it ends.
  std::vector<std::shared_ptr<Window>> graveyard;
};

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/busy.cpp: marking a thread at work while it takes messages.
#include "platform/pm/busy.h"

#include "platform/pm/core/state.h"
#include "platform/pm/core/thread_queue.h"

namespace pm {

BusyScope::BusyScope() : queue_(CurrentQueue()) {
  if (!queue_) return;
  Lock lock(State().mutex);
  ++queue_->busy;
  NotifyChangedLocked();
}

BusyScope::~BusyScope() {
  if (!queue_) return;
  Lock lock(State().mutex);
  --queue_->busy;
  NotifyChangedLocked();
}

}  // namespace pm

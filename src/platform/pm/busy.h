// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/busy.h: a thread that is at work although it takes messages meanwhile (a
// window that waits for a slow drive, painting as it waits), for whoever watches whether
// the program waits for its user: the script driver's `wait` waits for such work to end.
#pragma once

#include <memory>

namespace pm {

struct ThreadQueue;

// While it lives, the calling thread counts as at work even inside a message wait. Made
// and ended on one thread; nests.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  std::shared_ptr<ThreadQueue> queue_;  // none for a thread without a message queue
};

}  // namespace pm

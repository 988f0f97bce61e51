// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/closes_aside.h: the last handles of deleted files, closed by the I/O
// threads. Removing the last name of a file that is held open takes only the name away;
// the host frees the file (its blocks and its inode, most of what a removal costs) when
// the last handle goes. A walk that holds each file it deletes and hands the handle here
// removes names at the pace of names, while the I/O threads free the files side by side.
#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/dos/core/unique_fd.h"

namespace dos {

class ClosesAside {
 public:
  // At most this many handles wait to be closed: beyond, the caller closes its own.
  static constexpr size_t kMostPending = 64;

  // The closes of the deletions the calling thread makes inside a ScopedDeletesAside, or
  // nullptr: outside one, and with a single I/O thread, which could free the files no
  // faster than the walk.
  static ClosesAside* OfThisThread();

  ClosesAside();
  // Waits for every close handed over.
  ~ClosesAside();
  ClosesAside(const ClosesAside&) = delete;
  ClosesAside& operator=(const ClosesAside&) = delete;

  // Closes the handle on an I/O thread, or here when kMostPending wait already.
  void Close(UniqueFd fd);
  // Waits until every close handed over is done.
  void Wait();

  struct State {
    std::mutex mutex;
    std::condition_variable done;
    size_t pending = 0;
  };

 private:
  std::shared_ptr<State> state_;
};

// The entry name of the folder dirFd (or a path, with AT_FDCWD) held by a handle to the
// entry itself, a link as a link, and its status in *st; no handle when it cannot be held.
UniqueFd HoldEntry(int dirFd, const char* name, struct stat* st);

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/closes_aside.cpp: the I/O threads' closes of deleted files' handles,
// and the scope that has a thread's deletions use them.
#include "platform/dos/core/closes_aside.h"

#include <fcntl.h>

#include "platform/dos/core/io_pool.h"
#include "platform/dos/walk_at.h"

namespace dos {
namespace {

thread_local ClosesAside* t_aside = nullptr;

}  // namespace

ClosesAside* ClosesAside::OfThisThread() { return t_aside; }

ClosesAside::ClosesAside() : state_(std::make_shared<State>()) {}

ClosesAside::~ClosesAside() { Wait(); }

void ClosesAside::Close(UniqueFd fd) {
  if (!fd.valid()) return;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->pending >= kMostPending) return;  // closed here, as fd goes
    ++state_->pending;
  }
  IoPool::Shared().Post([state = state_, fd = std::make_shared<UniqueFd>(std::move(fd))] {
    fd->Reset();
    std::lock_guard lock(state->mutex);
    if (--state->pending == 0) state->done.notify_all();
  });
}

void ClosesAside::Wait() {
  std::unique_lock lock(state_->mutex);
  state_->done.wait(lock, [&] { return state_->pending == 0; });
}

UniqueFd HoldEntry(int dirFd, const char* name, struct stat* st) {
  UniqueFd fd(openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (fd.valid() && fstat(fd.get(), st) != 0) fd.Reset();
  return fd;
}

ScopedDeletesAside::ScopedDeletesAside() : old_(t_aside) {
  if (IoPool::Shared().threads() > 1) {
    aside_ = std::make_unique<ClosesAside>();
    t_aside = aside_.get();
  }
}

ScopedDeletesAside::~ScopedDeletesAside() {
  t_aside = old_;
  aside_.reset();
}

}  // namespace dos

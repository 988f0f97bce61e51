// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/infos_ahead.cpp: the chunks of a big folder's entry details, read by the
// I/O threads or the walk, whichever comes first.
#include "platform/dos/core/infos_ahead.h"

#include <fcntl.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/dos/core/alive_wait.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {

struct InfosAhead::State {
  enum class Chunk : unsigned char { kWaiting, kReading, kRead };

  UniqueFd dirFd;
  dev_t device = 0;
  std::vector<std::string> hosts;
  ListingsAhead::ReadInfo read;
  std::vector<std::optional<EntryInfo>> infos;  // each chunk's own slots: no lock needed

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Chunk> chunks;
  bool stopped = false;
  bool waiting = false;

  // Takes chunk c to read when nobody has; false when it is taken or the walk stopped.
  bool Claim(size_t c) {
    std::lock_guard lock(mutex);
    if (stopped || chunks[c] != Chunk::kWaiting) return false;
    chunks[c] = Chunk::kReading;
    return true;
  }

  void ReadChunk(size_t c) {
    const size_t end = std::min(hosts.size(), (c + 1) * kChunk);
    for (size_t i = c * kChunk; i < end; ++i) {
      if (TempFile::IsTemporaryName(hosts[i])) continue;
      auto info = read(dirFd.get(), hosts[i], device);
      if (info.ok()) infos[i] = *info;
    }
    std::lock_guard lock(mutex);
    chunks[c] = Chunk::kRead;
    if (waiting) changed.notify_all();
  }
};

std::unique_ptr<InfosAhead> InfosAhead::Start(int dirFd, dev_t device,
                                              std::vector<std::string> hosts,
                                              ListingsAhead::ReadInfo read) {
  // With one I/O thread (a machine of one processor) the walk reads as fast alone.
  if (hosts.size() < 2 * kChunk || IoPool::Shared().threads() < 2) return nullptr;
  auto state = std::make_shared<State>();
  state->dirFd = UniqueFd(fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
  if (!state->dirFd.valid()) return nullptr;
  state->device = device;
  state->infos.resize(hosts.size());
  state->chunks.assign((hosts.size() + kChunk - 1) / kChunk, State::Chunk::kWaiting);
  state->hosts = std::move(hosts);
  state->read = std::move(read);
  // The walk reads the first chunk itself at once; the threads take the next ones in
  // order, and one more each time the walk reaches a chunk (see At).
  std::vector<std::function<void()>> tasks;
  for (size_t c = 1; c < state->chunks.size() && c <= kChunksAhead; ++c) {
    tasks.push_back(Task(state, c));
  }
  IoPool::Shared().PostAll(std::move(tasks));
  return std::unique_ptr<InfosAhead>(new InfosAhead(std::move(state)));
}

std::function<void()> InfosAhead::Task(const std::shared_ptr<State>& state, size_t c) {
  return [state, c] {
    if (state->Claim(c)) state->ReadChunk(c);
  };
}

InfosAhead::~InfosAhead() {
  std::lock_guard lock(state_->mutex);
  state_->stopped = true;
}

const std::optional<EntryInfo>& InfosAhead::At(size_t index) {
  State& s = *state_;
  const size_t c = index / kChunk;
  while (ready_ <= c) {
    if (const size_t next = ready_ + kChunksAhead; ready_ > 0 && next < s.chunks.size()) {
      IoPool::Shared().Post(Task(state_, next));
    }
    if (s.Claim(ready_)) {
      s.ReadChunk(ready_);
    } else {
      std::unique_lock lock(s.mutex);
      // A walk killed meanwhile unwinds at once.
      WaitWhileAlive(lock, s.changed, s.waiting,
                     [&] { return s.chunks[ready_] == State::Chunk::kRead; });
    }
    ++ready_;
  }
  return s.infos[index];
}

}  // namespace dos

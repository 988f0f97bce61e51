// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/details_at_once.cpp: a big folder's entry details read side by side.
#include "platform/dos/core/details_at_once.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/dos/core/alive_wait.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/core/temp_file.h"

namespace dos {
namespace {

// Entries one thread takes at a time, and the fewest that make another thread worth it.
constexpr size_t kChunk = 256;
constexpr size_t kPerThread = 1024;

// What the reading threads share; it outlives a caller that was killed while it waited.
struct Shared {
  std::string hostDir;
  std::vector<NamedEntry> entries;
  std::vector<std::optional<EntryInfo>> infos;
  std::atomic<size_t> next{0};  // the first entry of the next chunk to take
  std::mutex mutex;
  std::condition_variable changed;
  size_t chunksDone = 0;
  bool waiting = false;  // the caller waits for the last chunk

  size_t Chunks() const { return (entries.size() + kChunk - 1) / kChunk; }

  // Reads chunks until none is left.
  void Read() {
    for (;;) {
      const size_t first = next.fetch_add(kChunk);
      if (first >= entries.size()) return;
      const size_t end = std::min(first + kChunk, entries.size());
      for (size_t i = first; i < end; ++i) {
        const std::string& host = entries[i].host;
        if (TempFile::IsTemporaryName(host)) continue;
        auto info = ReadEntryInfo(JoinHostPath(hostDir, {host}), host);
        if (info.ok()) infos[i] = *info;
      }
      std::lock_guard lock(mutex);
      if (++chunksDone == Chunks()) changed.notify_all();
    }
  }
};

unsigned HelpersFor(size_t count) {
  const unsigned threads = IoPool::ThreadsForThisMachine();
  const size_t wanted = std::max<size_t>(count / kPerThread, 1);
  return static_cast<unsigned>(std::min<size_t>(threads, wanted)) - 1;
}

}  // namespace

bool DetailsAtOnceWorthIt(size_t count) { return HelpersFor(count) > 0; }

std::vector<std::optional<EntryInfo>> ReadDetailsAtOnce(
    const std::string& hostDir, const std::vector<NamedEntry>& entries) {
  auto shared = std::make_shared<Shared>();
  shared->hostDir = hostDir;
  shared->entries = entries;
  shared->infos.resize(entries.size());
  for (unsigned i = HelpersFor(entries.size()); i > 0; --i) {
    try {
      std::thread([shared] { shared->Read(); }).detach();
    } catch (const std::system_error&) {
      break;  // no thread to be had: the caller reads what is left
    }
  }
  shared->Read();
  std::unique_lock lock(shared->mutex);
  WaitWhileAlive(lock, shared->changed, shared->waiting,
                 [&] { return shared->chunksDone == shared->Chunks(); });
  return std::move(shared->infos);
}

}  // namespace dos

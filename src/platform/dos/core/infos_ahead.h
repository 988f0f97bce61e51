// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/infos_ahead.h: the details of a big folder's entries, read by the I/O
// threads a chunk at a time while the walk works through the entries before them. The
// walk reads a chunk that no thread has started itself, so it never waits for a chunk
// nobody reads; with a single I/O thread the walk reads every entry itself.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/core/file_info.h"
#include "platform/dos/core/listing_ahead.h"

namespace dos {

class InfosAhead {
 public:
  // Entries read by one task; a folder of fewer than two chunks is read by the walk.
  static constexpr size_t kChunk = 256;
  // Chunks handed to the threads ahead of the one the walk is in: a huge folder does not
  // fill the threads' queue, and a walk that stops early leaves little read in vain.
  static constexpr size_t kChunksAhead = 16;

  // Starts reading the details of every entry named in hosts (but a copy's temporary
  // files) of the folder held open as dirFd, on device; nullptr when the folder is too
  // small to share out, the pool has a single thread, or the handle cannot be shared.
  static std::unique_ptr<InfosAhead> Start(int dirFd, dev_t device,
                                           std::vector<std::string> hosts,
                                           ListingsAhead::ReadInfo read);
  // Chunks not yet started are not read; the one being read is let finish on its own.
  ~InfosAhead();
  InfosAhead(const InfosAhead&) = delete;
  InfosAhead& operator=(const InfosAhead&) = delete;

  // The details of entry `index`, once its chunk has been read; std::nullopt when the
  // entry could not be read (gone since it was listed). Called by the walk in order.
  const std::optional<EntryInfo>& At(size_t index);

  struct State;

 private:
  explicit InfosAhead(std::shared_ptr<State> state) : state_(std::move(state)) {}
  static std::function<void()> Task(const std::shared_ptr<State>& state, size_t chunk);
  std::shared_ptr<State> state_;
  size_t ready_ = 0;  // the chunks before this one are read, as the walk has seen
};

}  // namespace dos

// platform/dos/core/listing_ahead.h: the listings of the folders a walk will enter next, read
// by the I/O threads while the walk works on the folder it is in. A walk that lists a
// folder has its subfolders listed ahead (each opened relative to the folder, never
// through a link, and checked to be the entry the listing named), and its next search of
// one of them takes that listing instead of reading the folder itself. Nothing below a
// folder the walk has not listed is read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/core/file_info.h"
#include "platform/dos/core/result.h"
#include "platform/dos/core/short_names.h"

namespace dos {

// A folder's entries as a search hands them out, with the types the listing gave and,
// where the search needs them, each entry's details (std::nullopt: not read, or gone).
struct Listing {
  std::vector<NamedEntry> entries;
  std::vector<unsigned char> types;
  std::vector<std::optional<EntryInfo>> infos;
};

class ListingsAhead {
 public:
  // At most this many folders are listed ahead at once, over all walks.
  static constexpr size_t kMostFolders = 64;

  // Reads an entry's details relative to its folder (held open), the folder's device
  // given; which entries need them is the caller's choice (needsInfo).
  using ReadInfo = std::function<Result<EntryInfo>(int dirFd, const std::string& hostName,
                                                   dev_t folderDevice)>;
  using NeedsInfo = std::function<bool(unsigned char type)>;

  static ListingsAhead& Instance();

  // A search (owner) listed a folder, held open as dirFd, whose path is hostDir and whose
  // status is st: its subfolders (entries of directory type) are listed ahead, in order.
  // detail tells searches of different detail apart. The details of each subfolder as
  // seen now go into *infos (one slot per entry), for the search to hand out.
  void Plan(uint64_t owner, int dirFd, const std::string& hostDir, const struct stat& st,
            const std::vector<NamedEntry>& entries, const std::vector<unsigned char>& types,
            int detail, ReadInfo readInfo, NeedsInfo needsInfo,
            std::vector<std::optional<EntryInfo>>* infos);
  // The listing of the folder st names (its device, inode and stamps now), read ahead for
  // a search of the same detail; waits for one being read. std::nullopt when there is none
  // or the folder changed since it was read.
  std::optional<Listing> Take(const struct stat& st, int detail);
  // The search owner is closed: what was read ahead for it and not taken is dropped.
  void Drop(uint64_t owner);

  ListingsAhead();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace dos

// platform/dos/core/listing_ahead.cpp: the planned folder listings, the I/O threads' reads of
// them, and the bound on what is read ahead.
#include "platform/dos/core/listing_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/dos/core/alive_wait.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/process_wide.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {

struct ListingsAhead::State {
  struct Folder {
    uint64_t owner = 0;
    dev_t device = 0;
    ino_t inode = 0;
    int detail = 0;
    bool finished = false;
    bool usable = false;  // the folder read was the one planned, and it could be listed
    timespec modified{};  // the folder's stamps when it was read: a change since makes
    timespec changed{};   // the listing stale
    Listing listing;
  };

  // A subfolder planned and not yet given to the I/O threads, for want of room.
  struct Pending {
    std::shared_ptr<Folder> folder;
    std::shared_ptr<UniqueFd> parent;
    std::string path;
    std::string name;
    std::shared_ptr<std::pair<ReadInfo, NeedsInfo>> readers;
  };

  // Entries read ahead and not taken are bounded too: a walk through huge folders lists
  // the rest itself.
  static constexpr size_t kMostEntries = 256 * 1024;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Folder>> folders;  // given to the threads, not taken or dropped
  // In the walk's order: the subfolders of the folder listed last come before those of
  // the folders around it, which the walk reaches after them.
  std::deque<Pending> pending;
  size_t entries = 0;  // held by the finished ones
  size_t reading = 0;  // given to the threads and not finished (dropped ones included)
  bool waiting = false;

  // Room freed by the walk is handed out a batch at a time while folders are being read:
  // each hand-out may wake an I/O thread, which costs the walk more than a folder's
  // listing, and the threads keep ahead of the walk with a few folders less.
  static constexpr size_t kRefillBatch = 16;
  std::vector<std::function<void()>> DueTasks(const std::shared_ptr<State>& self) {
    if (reading > 0 && folders.size() + kRefillBatch > kMostFolders) return {};
    return MoreTasks(self);
  }

  // The pending folders that there is room for now, as tasks for the I/O threads. Called
  // with the mutex held; the caller posts them once it has let the mutex go.
  std::vector<std::function<void()>> MoreTasks(const std::shared_ptr<State>& self) {
    std::vector<std::function<void()>> tasks;
    while (!pending.empty() && folders.size() < kMostFolders && entries < kMostEntries) {
      Pending next = std::move(pending.front());
      pending.pop_front();
      folders.push_back(next.folder);
      ++reading;
      tasks.emplace_back([self, next = std::move(next)] {
        self->Read(next.folder, next.parent, next.path, next.name, next.readers->first,
                   next.readers->second);
      });
    }
    return tasks;
  }

  // On an I/O thread: lists the subfolder name of the folder parent holds open.
  void Read(const std::shared_ptr<Folder>& folder, const std::shared_ptr<UniqueFd>& parent,
            const std::string& path, const std::string& name, const ReadInfo& readInfo,
            const NeedsInfo& needsInfo) {
    Listing listing;
    bool usable = false;
    timespec readModified{};
    timespec readChanged{};
    UniqueFd fd(
        openat(parent->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.valid() && fstat(fd.get(), &st) == 0 && st.st_dev == folder->device &&
        st.st_ino == folder->inode) {
      readModified = st.st_mtim;
      readChanged = st.st_ctim;
      // The walk's search takes the listing once: no table is kept for it.
      auto entries = NameTables::Instance().EntriesOnce(fd.get(), path, &listing.types);
      if (entries.ok()) {
        listing.entries = std::move(*entries);
        listing.infos.resize(listing.entries.size());
        for (size_t i = 0; i < listing.entries.size(); ++i) {
          const unsigned char type = i < listing.types.size() ? listing.types[i] : 0;
          if (!needsInfo(type) || TempFile::IsTemporaryName(listing.entries[i].host)) continue;
          auto info = readInfo(fd.get(), listing.entries[i].host, st.st_dev);
          if (info.ok()) listing.infos[i] = *info;
        }
        usable = true;
      }
    }
    std::lock_guard lock(mutex);
    folder->listing = std::move(listing);
    folder->usable = usable;
    folder->modified = readModified;
    folder->changed = readChanged;
    folder->finished = true;
    --reading;
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
      entries += folder->listing.entries.size();
    }
    if (waiting) changed.notify_all();
  }

  void Remove(std::vector<std::shared_ptr<Folder>>::iterator it) {
    if ((*it)->finished) entries -= (*it)->listing.entries.size();
    folders.erase(it);
  }
};

ListingsAhead::ListingsAhead() : state_(std::make_shared<State>()) {}

ListingsAhead& ListingsAhead::Instance() {
  static ProcessWide<ListingsAhead> instance;
  return instance.Get();
}

void ListingsAhead::Plan(uint64_t owner, int dirFd, const std::string& hostDir,
                         const struct stat& st, const std::vector<NamedEntry>& entries,
                         const std::vector<unsigned char>& types, int detail, ReadInfo readInfo,
                         NeedsInfo needsInfo, std::vector<std::optional<EntryInfo>>* infos) {
  std::shared_ptr<UniqueFd> parent;
  auto readers = std::make_shared<std::pair<ReadInfo, NeedsInfo>>(std::move(readInfo),
                                                                  std::move(needsInfo));
  std::vector<State::Pending> planned;
  for (size_t i = 0; i < entries.size() && i < types.size(); ++i) {
    if (types[i] != DT_DIR || TempFile::IsTemporaryName(entries[i].host)) continue;
    // The subfolder is looked at now, as the listing saw it: the search hands out what it
    // saw here, so that a folder changed before the walk reaches it is found changed
    // when the walk enters it, whoever opened it first.
    if (infos->size() < entries.size()) infos->resize(entries.size());
    if (!(*infos)[i]) {
      auto info = readers->first(dirFd, entries[i].host, st.st_dev);
      if (!info.ok()) continue;
      (*infos)[i] = *info;
    }
    const EntryInfo& child = *(*infos)[i];
    // Another file system mounted below is never entered, so never read.
    if ((child.attributes & FILE_DIRECTORY) == 0 || (child.attributes & FILE_LINK) != 0 ||
        (child.attributes & FILE_MOUNT) != 0 || child.id.device != st.st_dev) {
      continue;
    }
    if (parent == nullptr) {
      parent = std::make_shared<UniqueFd>(fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
      if (!parent->valid()) return;
    }
    auto folder = std::make_shared<State::Folder>();
    folder->owner = owner;
    folder->device = static_cast<dev_t>(child.id.device);
    folder->inode = static_cast<ino_t>(child.id.inode);
    folder->detail = detail;
    planned.push_back(
        {folder, parent, JoinHostPath(hostDir, {entries[i].host}), entries[i].host, readers});
  }
  if (planned.empty()) return;
  std::unique_lock lock(state_->mutex);
  state_->pending.insert(state_->pending.begin(), std::make_move_iterator(planned.begin()),
                         std::make_move_iterator(planned.end()));
  std::vector<std::function<void()>> tasks = state_->MoreTasks(state_);
  lock.unlock();
  IoPool::Shared().PostAll(std::move(tasks));
}

std::optional<Listing> ListingsAhead::Take(const struct stat& st, int detail) {
  std::unique_lock lock(state_->mutex);
  State& s = *state_;
  auto it = std::find_if(s.folders.begin(), s.folders.end(), [&](const auto& folder) {
    return folder->device == st.st_dev && folder->inode == st.st_ino &&
           folder->detail == detail;
  });
  if (it == s.folders.end()) {
    // Not read yet: the walk lists it itself, and it is not read after all.
    auto waiting = std::find_if(s.pending.begin(), s.pending.end(), [&](const auto& next) {
      return next.folder->device == st.st_dev && next.folder->inode == st.st_ino &&
             next.folder->detail == detail;
    });
    if (waiting != s.pending.end()) s.pending.erase(waiting);
    return std::nullopt;
  }
  std::shared_ptr<State::Folder> folder = *it;
  // A walk killed meanwhile unwinds at once.
  WaitWhileAlive(lock, s.changed, s.waiting, [&] { return folder->finished; });
  it = std::find(s.folders.begin(), s.folders.end(), folder);
  if (it == s.folders.end()) return std::nullopt;
  s.Remove(it);
  std::vector<std::function<void()>> tasks = s.DueTasks(state_);
  lock.unlock();
  IoPool::Shared().PostAll(std::move(tasks));
  auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  if (!folder->usable || !same(folder->modified, st.st_mtim) ||
      !same(folder->changed, st.st_ctim)) {
    return std::nullopt;
  }
  return std::move(folder->listing);
}

void ListingsAhead::Drop(uint64_t owner) {
  std::unique_lock lock(state_->mutex);
  auto& pending = state_->pending;
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [&](const auto& next) { return next.folder->owner == owner; }),
                pending.end());
  auto& folders = state_->folders;
  for (auto it = folders.begin(); it != folders.end();) {
    if ((*it)->owner == owner) {
      if ((*it)->finished) state_->entries -= (*it)->listing.entries.size();
      it = folders.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<std::function<void()>> tasks = state_->DueTasks(state_);
  lock.unlock();
  IoPool::Shared().PostAll(std::move(tasks));
}

}  // namespace dos

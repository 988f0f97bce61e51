// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/folder_ahead.cpp: the planned subfolders of a copy's target folder, the
// I/O threads' builds of them, and the bound on how many are built ahead.
#include "platform/dos/core/folder_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/dos/core/alive_wait.h"
#include "platform/dos/core/copy_metadata.h"
#include "platform/dos/core/copy_steps.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/core/process_wide.h"
#include "platform/dos/core/temp_file.h"

namespace dos {
namespace {

// The folders built ahead and not yet taken or removed, over all walks.
class FolderBudget {
 public:
  static FolderBudget& Instance() {
    static ProcessWide<FolderBudget> budget;
    return budget.Get();
  }
  bool TryReserve() {
    std::lock_guard lock(mutex_);
    if (folders_ >= FolderCopiesAhead::kMostFolders) return false;
    ++folders_;
    return true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    --folders_;
  }

 private:
  std::mutex mutex_;
  size_t folders_ = 0;
};

// The plain files of a folder in its listing's order; false when it holds anything else
// (a subfolder, a device) or too many entries, or cannot be listed. Links count as files.
bool PlainFiles(int folderFd, std::vector<std::pair<std::string, unsigned char>>* names) {
  DIR* dir = fdopendir(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
  if (dir == nullptr) return false;
  rewinddir(dir);
  bool plain = true;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if ((entry->d_type != DT_REG && entry->d_type != DT_LNK) ||
        names->size() >= FolderCopiesAhead::kMostEntries) {
      plain = false;
      break;
    }
    if (!TempFile::IsTemporaryName(name)) names->emplace_back(name, entry->d_type);
  }
  closedir(dir);
  return plain && !names->empty();
}

// Makes a new hidden folder in the target folder and opens it there, checked to be the
// folder made.
bool MakeHiddenFolder(int targetFd, StagedFolder* out) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = TempFile::NewHiddenName();
    if (mkdirat(targetFd, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat made {};
    struct stat opened {};
    UniqueFd fd(
        openat(targetFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fstatat(targetFd, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 || !fd.valid() ||
        fstat(fd.get(), &opened) != 0 || opened.st_ino != made.st_ino ||
        opened.st_dev != made.st_dev) {
      return false;  // taken over meanwhile: not written into, and left to its owner
    }
    out->fd = std::move(fd);
    out->hiddenName = std::move(name);
    return true;
  }
  return false;
}

}  // namespace

void RemoveStagedFolder(int targetFd, StagedFolder* staged) {
  if (!staged->fd.valid()) return;
  for (const std::string& name : staged->built) unlinkat(staged->fd.get(), name.c_str(), 0);
  staged->fd.Reset();
  unlinkat(targetFd, staged->hiddenName.c_str(), AT_REMOVEDIR);
}

struct FolderCopiesAhead::State {
  struct Slot {
    std::string hostName;
    int parentFd = -1;  // the source folder, held in sources
    std::string parentDir;
    bool posted = false;
    bool finished = false;
    bool abandoned = false;
    std::optional<StagedFolder> result;
  };

  FolderBudget& budget = FolderBudget::Instance();
  IoPool& pool = IoPool::Shared();
  int targetFd;
  dev_t device;

  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> stop{false};
  bool waiting = false;
  std::deque<std::shared_ptr<Slot>> slots;  // planned and not taken, in the walk's order
  size_t posted = 0;                        // how many of the first slots are posted
  size_t running = 0;
  std::deque<UniqueFd> sources;  // the source folders, held open

  State(int fd, dev_t dev) : targetFd(fd), device(dev) {}

  std::vector<std::function<void()>> MoreTasks(const std::shared_ptr<State>& self) {
    std::vector<std::function<void()>> tasks;
    while (posted < slots.size() && budget.TryReserve()) {
      std::shared_ptr<Slot> slot = slots[posted++];
      slot->posted = true;
      ++running;
      tasks.emplace_back([self, slot] { self->Build(*slot); });
    }
    return tasks;
  }

  // On an I/O thread: builds the slot's folder.
  void Build(Slot& slot) {
    std::optional<StagedFolder> out = BuildFolder(slot.parentFd, slot.parentDir, slot.hostName);
    std::lock_guard lock(mutex);
    slot.finished = true;
    --running;
    if (slot.abandoned) {
      if (out) RemoveStagedFolder(targetFd, &*out);
      budget.Release();
    } else {
      slot.result = std::move(out);
    }
    if (waiting || stop) changed.notify_all();
  }

  std::optional<StagedFolder> BuildFolder(int parentFd, const std::string& parentDir,
                                          const std::string& hostName) {
    if (stop) return std::nullopt;
    UniqueFd source(
        openat(parentFd, hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sourceStatus {};
    if (!source.valid() || fstat(source.get(), &sourceStatus) != 0) return std::nullopt;
    std::vector<std::pair<std::string, unsigned char>> names;
    if (!PlainFiles(source.get(), &names)) return std::nullopt;
    StagedFolder out;
    out.source = {static_cast<ULONGLONG>(sourceStatus.st_dev),
                  static_cast<ULONGLONG>(sourceStatus.st_ino)};
    if (!MakeHiddenFolder(targetFd, &out)) return std::nullopt;
    KeepFolderMetadata(source.get(), sourceStatus, out.fd.get());
    // A default access list decides the modes of what is made in the copy, as in the
    // folder the walk would make.
    const bool modesAsAsked = ModesAsAsked(out.fd.get());
    const std::string sourceDir = JoinHostPath(parentDir, {hostName});
    unsigned long long bytes = 0;
    for (const auto& [name, type] : names) {
      if (stop) break;
      UniqueFd from;
      struct stat st {};
      const std::string path = JoinHostPath(sourceDir, {name});
      if (OpenSource(source.get(), name.c_str(), path, type, &from, &st) != NO_ERROR) {
        break;  // the walk meets it and tells
      }
      if (!from.valid()) {
        if (!S_ISLNK(st.st_mode) ||
            CopyLinkNamed(source.get(), name.c_str(), st, out.fd.get()) != NO_ERROR) {
          break;
        }
        out.built.insert(name);
        continue;
      }
      const auto size = static_cast<unsigned long long>(st.st_size);
      if (size > kMostFileBytes || bytes + size > kMostFolderBytes) break;
      if (WriteCopyNamed(from.get(), st, out.fd.get(), name.c_str(), device, modesAsAsked,
                         &stop) != NO_ERROR) {
        break;
      }
      out.built.insert(name);
      bytes += size;
    }
    return out;
  }

  // Drops the first slot, not taken. Called with the mutex held.
  void DiscardFront() {
    std::shared_ptr<Slot> slot = std::move(slots.front());
    slots.pop_front();
    if (!slot->posted) return;
    --posted;
    if (!slot->finished) {
      slot->abandoned = true;
      return;
    }
    if (slot->result) RemoveStagedFolder(targetFd, &*slot->result);
    budget.Release();
  }
};

FolderCopiesAhead::FolderCopiesAhead(int targetFd, dev_t device)
    : state_(std::make_shared<State>(targetFd, device)) {}

FolderCopiesAhead::~FolderCopiesAhead() {
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  while (!state_->slots.empty()) state_->DiscardFront();
  state_->changed.wait(lock, [this] { return state_->running == 0; });
}

void FolderCopiesAhead::Plan(int sourceFd, const std::string& sourceDir,
                             const std::vector<SearchEntry>& entries) {
  if (CopyBlocksWatched()) return;  // a test watches each copy's blocks on the walk
  std::unique_lock lock(state_->mutex);
  State& s = *state_;
  UniqueFd held(fcntl(sourceFd, F_DUPFD_CLOEXEC, 0));
  if (!held.valid()) return;
  const int parentFd = held.get();
  s.sources.push_back(std::move(held));
  for (const SearchEntry& entry : entries) {
    if (entry.type != DT_DIR) continue;
    auto slot = std::make_shared<State::Slot>();
    slot->hostName = entry.hostName;
    slot->parentFd = parentFd;
    slot->parentDir = sourceDir;
    s.slots.push_back(std::move(slot));
  }
  std::vector<std::function<void()>> tasks = s.MoreTasks(state_);
  lock.unlock();
  s.pool.PostAll(std::move(tasks));
}

std::optional<StagedFolder> FolderCopiesAhead::Take(const std::string& hostName,
                                                    const FILEID& source) {
  std::unique_lock lock(state_->mutex);
  State& s = *state_;
  auto planned = std::find_if(s.slots.begin(), s.slots.end(),
                              [&](const auto& slot) { return slot->hostName == hostName; });
  if (planned == s.slots.end()) return std::nullopt;
  while (s.slots.front()->hostName != hostName) s.DiscardFront();
  std::shared_ptr<State::Slot> slot = s.slots.front();
  std::optional<StagedFolder> out;
  if (slot->posted) {
    WaitWhileAlive(lock, s.changed, s.waiting, [&] { return slot->finished; });
    s.slots.pop_front();
    --s.posted;
    s.budget.Release();
    out = std::move(slot->result);
    if (out && (out->source.device != source.device || out->source.inode != source.inode)) {
      RemoveStagedFolder(s.targetFd, &*out);  // built from a folder swapped in since
      out.reset();
    }
  } else {
    s.slots.pop_front();
  }
  std::vector<std::function<void()>> tasks = s.MoreTasks(state_);
  lock.unlock();
  s.pool.PostAll(std::move(tasks));
  return out;
}

}  // namespace dos

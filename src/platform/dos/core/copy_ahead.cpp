// platform/dos/core/copy_ahead.cpp: the planned files of a target folder, the I/O threads'
// copies of them, and the bound on what is done ahead of the walks.
#include "platform/dos/core/copy_ahead.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/dos/core/alive_wait.h"
#include "platform/dos/core/copy_steps.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/io_pool.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/process_wide.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {
namespace {

// What all copies ahead hold at once: files started and not yet taken or discarded, and
// their bytes.
class Budget {
 public:
  static Budget& Instance() {
    static ProcessWide<Budget> budget;
    return budget.Get();
  }
  bool TryReserveFile() {
    std::lock_guard lock(mutex_);
    if (files_ >= CopyAhead::kMostFiles || bytes_ >= CopyAhead::kMostBytes) return false;
    ++files_;
    return true;
  }
  void AddBytes(unsigned long long bytes) {
    std::lock_guard lock(mutex_);
    bytes_ += bytes;
  }
  void Release(unsigned long long bytes) {
    std::lock_guard lock(mutex_);
    --files_;
    bytes_ -= bytes;
  }

 private:
  std::mutex mutex_;
  size_t files_ = 0;
  unsigned long long bytes_ = 0;
};

}  // namespace

struct CopyAhead::State {
  struct Slot {
    int sourceFd = -1;
    std::string key;
    unsigned char type = 0;
    bool byName = false;     // hostName is the program name, to be found in sourcePath
    bool posted = false;     // given to the I/O threads (and counted in the budget)
    bool finished = false;   // its copy is written, or was given up
    bool abandoned = false;  // passed over or discarded while it ran
    unsigned long long bytes = 0;
    std::string sourcePath;
    std::string hostName;
    std::optional<PreparedCopy> result;
  };

  // Looked up once: each look-up asks the host which process this is.
  Budget& budget = Budget::Instance();
  IoPool& pool = IoPool::Shared();
  int targetFd;
  std::string targetPath;
  dev_t device;
  bool modesAsAsked;

  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> stop{false};
  bool waiting = false;                          // the walk waits for a copy
  std::deque<std::shared_ptr<Slot>> slots;       // planned and not taken, in the walk's order
  size_t posted = 0;                             // how many of the first slots are posted
  size_t running = 0;                            // posted and not finished
  std::deque<UniqueFd> sources;                  // the source folders, held open
  std::string lastSource;                        // the path of the last of them
  std::unordered_map<std::string, size_t> keys;  // how many slots have each key
  std::optional<PreparedCopy> looked;            // taken for a look, under lookedKey
  std::string lookedKey;

  State(int fd, std::string path, dev_t dev, bool asAsked)
      : targetFd(fd), targetPath(std::move(path)), device(dev), modesAsAsked(asAsked) {}

  // The next planned files for the I/O threads while the budget lasts, in batches: only
  // once half of what a folder may have ahead is taken is it filled up again, so that
  // the threads are woken once a batch and not once a file. Called with the mutex held;
  // the caller posts the tasks once it has let the mutex go.
  std::vector<std::function<void()>> MoreTasks(const std::shared_ptr<State>& self) {
    std::vector<std::function<void()>> tasks;
    if (posted > CopyAhead::kMostFiles / 2) return tasks;
    while (posted < slots.size() && budget.TryReserveFile()) {
      std::shared_ptr<Slot> slot = slots[posted++];
      slot->posted = true;
      ++running;
      tasks.emplace_back([self, slot] { self->Copy(*slot); });
    }
    return tasks;
  }

  // On an I/O thread: writes the slot's copy.
  void Copy(Slot& slot) {
    PreparedCopy out;
    out.sourcePath = slot.sourcePath;
    out.hostName = slot.hostName;
    unsigned char type = slot.type;
    if (slot.byName && !stop) {
      // Found in the source folder held open; a regular file the match looked at is opened
      // as one.
      ComponentMatch match =
          NameTables::Instance().MatchIn(slot.sourceFd, slot.sourcePath, slot.hostName);
      out.named = match.kind == ComponentMatch::kFound;
      if (out.named) {
        out.sourcePath = JoinHostPath(slot.sourcePath, {match.host});
        out.hostName = std::move(match.host);
        if (match.status && S_ISREG(match.status->st_mode)) type = DT_REG;
      }
    }
    if (!stop && out.named) {
      UniqueFd from;
      out.openRc = OpenSource(slot.sourceFd, out.hostName.c_str(), out.sourcePath, type, &from,
                              &out.source);
      out.isFile = out.openRc == NO_ERROR && from.valid();
      if (out.isFile) {
        budget.AddBytes(static_cast<unsigned long long>(out.source.st_size));
        auto temp = WriteCopy(from.get(), out.source, targetFd, targetPath, device,
                              modesAsAsked, &stop);
        if (temp.ok()) {
          out.temp.emplace(std::move(*temp));
        } else {
          out.writeRc = temp.error();
        }
      }
    }
    std::lock_guard lock(mutex);
    slot.bytes = out.isFile ? static_cast<unsigned long long>(out.source.st_size) : 0;
    slot.finished = true;
    --running;
    if (slot.abandoned) {
      budget.Release(slot.bytes);  // out goes, and its copy with it
    } else {
      slot.result.emplace(std::move(out));
    }
    if (waiting || stop) changed.notify_all();
  }

  void Forget(const std::string& key) {
    auto it = keys.find(key);
    if (it != keys.end() && --it->second == 0) keys.erase(it);
  }

  // Drops the first slot, which was not taken: a finished copy goes at once, a running
  // one when it ends. Called with the mutex held.
  void DiscardFront() {
    std::shared_ptr<Slot> slot = std::move(slots.front());
    slots.pop_front();
    Forget(slot->key);
    if (!slot->posted) return;
    --posted;
    if (slot->finished) {
      budget.Release(slot->bytes);
    } else {
      slot->abandoned = true;
    }
  }
};

bool CopyAhead::Enabled() { return !CopyBlocksWatched(); }

CopyAhead::CopyAhead(int targetFd, std::string targetPath, dev_t device, bool modesAsAsked)
    : state_(std::make_shared<State>(targetFd, std::move(targetPath), device, modesAsAsked)) {
  // A table kept for the target folder (a pane's) is listed again at its next use rather
  // than taught each copy put in: the walk's target folder knows the names it needs, and
  // the folder is listed again once the walk is done anyway.
  NameTables::Instance().Distrust(state_->targetPath);
}

CopyAhead::~CopyAhead() {
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  state_->looked.reset();
  while (!state_->slots.empty()) state_->DiscardFront();
  state_->changed.wait(lock, [this] { return state_->running == 0; });
}

void CopyAhead::Plan(int folderFd, const std::string& folderPath, std::string hostName,
                     unsigned char listedType, std::string key) {
  std::unique_lock lock(state_->mutex);
  if (state_->sources.empty() || folderPath != state_->lastSource) {
    UniqueFd held(folderFd >= 0 ? fcntl(folderFd, F_DUPFD_CLOEXEC, 0)
                                : open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!held.valid()) return;
    state_->sources.push_back(std::move(held));
    state_->lastSource = folderPath;
  }
  auto slot = std::make_shared<State::Slot>();
  slot->sourceFd = state_->sources.back().get();
  slot->type = listedType;
  slot->sourcePath = JoinHostPath(folderPath, {hostName});
  slot->hostName = std::move(hostName);
  ++state_->keys[key];
  slot->key = std::move(key);
  state_->slots.push_back(std::move(slot));
  std::vector<std::function<void()>> tasks = state_->MoreTasks(state_);
  lock.unlock();
  state_->pool.PostAll(std::move(tasks));
}

void CopyAhead::PlanByName(const std::string& folderPath, std::string programName) {
  std::unique_lock lock(state_->mutex);
  if (state_->sources.empty() || folderPath != state_->lastSource) {
    UniqueFd held(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!held.valid()) return;
    state_->sources.push_back(std::move(held));
    state_->lastSource = folderPath;
  }
  auto slot = std::make_shared<State::Slot>();
  slot->sourceFd = state_->sources.back().get();
  slot->type = DT_UNKNOWN;
  slot->byName = true;
  slot->sourcePath = folderPath;
  slot->key = programName;
  slot->hostName = std::move(programName);
  ++state_->keys[slot->key];
  state_->slots.push_back(std::move(slot));
  std::vector<std::function<void()>> tasks = state_->MoreTasks(state_);
  lock.unlock();
  state_->pool.PostAll(std::move(tasks));
}

std::optional<PreparedCopy> CopyAhead::Take(const std::string& key) {
  std::unique_lock lock(state_->mutex);
  State& s = *state_;
  // A copy looked at goes to the walk that then acts on it, or with the next file.
  if (s.looked && s.lookedKey == key) {
    std::optional<PreparedCopy> out(std::move(s.looked));
    s.looked.reset();
    return out;
  }
  s.looked.reset();
  // A file that was not planned leaves the plan as it is.
  if (s.keys.count(key) == 0) return std::nullopt;
  while (s.slots.front()->key != key) s.DiscardFront();
  std::shared_ptr<State::Slot> slot = s.slots.front();
  if (!slot->posted) {
    s.DiscardFront();
    std::vector<std::function<void()>> tasks = s.MoreTasks(state_);
    lock.unlock();
    state_->pool.PostAll(std::move(tasks));
    return std::nullopt;
  }
  // A walk killed meanwhile unwinds at once (its copies are then discarded by the
  // destructor).
  WaitWhileAlive(lock, s.changed, s.waiting, [&] { return slot->finished; });
  s.slots.pop_front();
  s.Forget(slot->key);
  --s.posted;
  s.budget.Release(slot->bytes);
  std::optional<PreparedCopy> out(std::move(slot->result));
  slot->result.reset();
  if (out && !out->named) out.reset();  // the walk looks for it itself
  std::vector<std::function<void()>> tasks = s.MoreTasks(state_);
  lock.unlock();
  state_->pool.PostAll(std::move(tasks));
  return out;
}

const PreparedCopy* CopyAhead::Look(const std::string& key) {
  std::optional<PreparedCopy> taken = Take(key);
  std::lock_guard lock(state_->mutex);
  state_->looked.reset();
  if (taken) state_->looked.emplace(std::move(*taken));
  state_->lookedKey = key;
  return state_->looked ? &*state_->looked : nullptr;
}

}  // namespace dos

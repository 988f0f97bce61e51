// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/find.cpp: directory search (DosFindFirst, DosFindNext, DosFindClose) over a
// table of search handles.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/details_at_once.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/file_info.h"
#include "platform/dos/core/held_folders.h"
#include "platform/dos/core/infos_ahead.h"
#include "platform/dos/core/listing_ahead.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/short_names.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/core/thread_registry.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/core/wildcard.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/host_paths.h"

namespace dos {
namespace {

constexpr size_t kMaxSearches = 1024;
constexpr HDIR kSystemHandle = 1;

thread_local SearchDetail t_detail = SearchDetail::kFull;
thread_local bool t_listAhead = false;
thread_local bool t_detailsAtOnce = false;

// The entry as a walk needs it, from one lstat; see SearchDetail. The entry is looked up
// relative to the open folder dirFd where there is one, else by its path.
Result<EntryInfo> ReadKindAndSize(int dirFd, const std::string& hostPath,
                                  const std::string& hostName, dev_t folderDevice) {
  const bool relative = dirFd >= 0 && !hostName.empty();
  auto statOf = [&](struct stat* st, int flags) {
    return relative ? fstatat(dirFd, hostName.c_str(), st, flags)
                    : fstatat(AT_FDCWD, hostPath.c_str(), st, flags);
  };
  struct stat st {};
  if (statOf(&st, AT_SYMLINK_NOFOLLOW) != 0) return Fail{ERROR_FILE_NOT_FOUND};
  EntryInfo info = KindAndSizeOf(st, [&](struct stat* target) { return statOf(target, 0); });
  if ((info.attributes & FILE_DIRECTORY) == 0) {
    info.attributes |= FILE_ARCHIVED;
  } else if (S_ISDIR(st.st_mode) && st.st_dev != folderDevice) {
    info.attributes |= FILE_MOUNT;
  }
  if (!hostName.empty() && hostName[0] == '.') info.attributes |= FILE_HIDDEN;
  return info;
}

// One open search: the entries of one folder as they were when it opened, handed out
// one at a time.
class Search {
 public:
  // dirFd: the folder, when the caller holds it open already.
  // infos: the entries' details where they were read ahead; id: the search's own number,
  // under which subfolders are listed ahead for it; ahead: the details being read by the
  // I/O threads, for the entries infos does not hold.
  Search(TID owner, std::string dir, std::string parent, bool atRoot,
         std::vector<NamedEntry> entries, std::vector<unsigned char> types, std::string pattern,
         ULONG mask, UniqueFd dirFd, std::vector<std::optional<EntryInfo>> infos = {},
         uint64_t id = 0, const HeldFolder* held = nullptr,
         std::unique_ptr<InfosAhead> ahead = nullptr)
      : owner_(owner),
        id_(id),
        heldSerial_(held != nullptr ? held->serial : 0),
        infos_(std::move(infos)),
        ahead_(std::move(ahead)),
        dir_(std::move(dir)),
        parent_(std::move(parent)),
        entries_(std::move(entries)),
        types_(std::move(types)),
        pattern_(std::move(pattern)),
        mask_(mask),
        dotsLeft_(atRoot ? 0 : 2) {
    constexpr ULONG kEverything = FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM;
    // The folder stays open for the actions on the entries found (a walk's).
    dirFd_ = std::move(dirFd);
    if (t_detail == SearchDetail::kFull || (mask & kEverything) != kEverything) return;
    // The entries are read relative to the open folder: no path is resolved per entry.
    if (!dirFd_.valid()) {
      dirFd_ = UniqueFd(open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // A held folder's device is known from when it was entered.
    struct stat st {};
    if (held != nullptr) {
      st.st_dev = held->status.st_dev;
    } else if (!(dirFd_.valid() ? fstat(dirFd_.get(), &st) == 0
                                : stat(dir_.c_str(), &st) == 0)) {
      return;
    }
    light_ = true;
    folderDevice_ = st.st_dev;
    kindOnly_ = t_detail == SearchDetail::kKind && types_.size() == entries_.size();
  }

  // What was listed ahead for the search and not taken goes with it.
  ~Search() {
    if (id_ != 0) ListingsAhead::Instance().Drop(id_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  TID owner() const { return owner_; }

  // Fills the record with the next matching entry; false at the end.
  bool Next(FILEFINDBUF3& record) {
    while (dotsLeft_ > 0) {
      bool self = dotsLeft_ == 2;
      --dotsLeft_;
      const char* name = self ? "." : "..";
      if (!MatchesPattern(pattern_, name)) continue;
      // A walk passes over the dots: a light search reads no more of them than its kind,
      // which a search of kinds alone knows without looking.
      auto info = kindOnly_ ? Result<EntryInfo>(EntryInfo{.attributes = FILE_DIRECTORY})
                  : light_  ? ReadKindAndSize(-1, self ? dir_ : parent_, "", folderDevice_)
                            : ReadEntryInfo(self ? dir_ : parent_, name, EntryKind::kDotEntry);
      if (info.ok()) info->attributes &= ~static_cast<ULONG>(FILE_MOUNT);
      if (info.ok() && Fill(record, *info, name)) {
        last_ = kNoEntry;
        return true;
      }
    }
    while (next_ < entries_.size()) {
      const NamedEntry& entry = entries_[next_++];
      // A copy's temporary file is never shown (one left by a killed copy included).
      if (TempFile::IsTemporaryName(entry.host) || !Matches(entry)) continue;
      // A light search reads the entry relative to the open folder: it needs no path.
      std::string path =
          light_ && dirFd_.valid() ? std::string() : JoinHostPath(dir_, {entry.host});
      const size_t index = next_ - 1;
      auto info = index < infos_.size() && infos_[index] ? Result<EntryInfo>(*infos_[index])
                  : light_ && ahead_ != nullptr          ? Ahead(index)
                  : !light_                              ? ReadEntryInfo(path, entry.host)
                  : kindOnly_ ? ReadKind(path, entry.host, types_[index])
                              : ReadKindAndSize(dirFd_.get(), path, entry.host, folderDevice_);
      if (!info.ok()) continue;  // gone since the search opened
      if (Fill(record, *info, entry.program)) {
        last_ = index;
        lastId_ = info->id;
        return true;
      }
    }
    return false;
  }

  // An entry's details as the I/O threads read them; gone when they could not.
  Result<EntryInfo> Ahead(size_t index) {
    const std::optional<EntryInfo>& info = ahead_->At(index);
    if (!info) return Fail{ERROR_FILE_NOT_FOUND};
    return *info;
  }

  // An entry of a plain type as the folder's listing gave it; an lstat for the rest.
  Result<EntryInfo> ReadKind(const std::string& path, const std::string& host,
                             unsigned char type) const {
    if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
      return ReadKindAndSize(dirFd_.get(), path, host, folderDevice_);
    }
    EntryInfo info;
    info.attributes = FILE_ARCHIVED | (!host.empty() && host[0] == '.' ? FILE_HIDDEN : 0);
    return info;
  }

  // Whether the search has returned an entry of the folder (not "." or "..") last, that
  // entry's host name, and its name as the program saw it.
  bool hasLast() const { return last_ != kNoEntry; }
  const std::string& lastHost() const { return hasLast() ? entries_[last_].host : kNoName; }
  const std::string& lastProgram() const {
    return hasLast() ? entries_[last_].program : kNoName;
  }
  unsigned char lastType() const {
    return hasLast() && last_ < types_.size() ? types_[last_] : 0;
  }
  const FILEID& lastId() const { return lastId_; }
  uint64_t heldSerial() const { return heldSerial_; }
  const std::string& dir() const { return dir_; }
  int dirFd() const { return dirFd_.get(); }

  // The entries from the one returned last to the end of the listing.
  std::vector<SearchEntry> EntriesFromLast() const {
    std::vector<SearchEntry> out;
    const size_t from = hasLast() ? next_ - 1 : next_;
    out.reserve(entries_.size() - std::min(from, entries_.size()));
    for (size_t i = from; i < entries_.size(); ++i) {
      out.push_back(
          {entries_[i].host, i < types_.size() ? types_[i] : static_cast<unsigned char>(0)});
    }
    return out;
  }

 private:
  bool Matches(const NamedEntry& entry) const {
    if (MatchesPattern(pattern_, entry.program)) return true;
    if (HasWildcards(pattern_)) return false;
    auto hostCp850 = Utf8ToCp850Exact(entry.host);
    return hostCp850 && Cp850EqualsIgnoringCase(*hostCp850, pattern_);
  }

  // Entries that are directories, hidden or system files are listed only when the mask
  // asks for them.
  bool Fill(FILEFINDBUF3& record, const EntryInfo& info, const std::string& name) const {
    ULONG special = info.attributes & (FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM);
    if ((special & ~mask_) != 0) return false;
    std::memset(&record, 0, offsetof(FILEFINDBUF3, achName));
    record.fdateCreation = info.creationDate;
    record.ftimeCreation = info.creationTime;
    record.fdateLastAccess = info.accessDate;
    record.ftimeLastAccess = info.accessTime;
    record.fdateLastWrite = info.writeDate;
    record.ftimeLastWrite = info.writeTime;
    record.cbFile = info.size;
    record.cbFileAlloc = info.allocated;
    record.attrFile = info.attributes;
    size_t length = std::min(name.size(), sizeof record.achName - 1);
    record.cchName = static_cast<UCHAR>(std::min<size_t>(length, 255));
    std::memcpy(record.achName, name.data(), length);
    record.achName[length] = '\0';
    return true;
  }

  TID owner_;
  uint64_t id_;
  uint64_t heldSerial_;
  std::vector<std::optional<EntryInfo>> infos_;
  std::unique_ptr<InfosAhead> ahead_;
  std::string dir_;
  std::string parent_;
  std::vector<NamedEntry> entries_;
  std::vector<unsigned char> types_;  // the listing's d_type of each entry
  size_t next_ = 0;
  std::string pattern_;
  ULONG mask_;
  int dotsLeft_;
  static constexpr size_t kNoEntry = SIZE_MAX;
  static inline const std::string kNoName;
  size_t last_ = kNoEntry;  // the index of the entry returned last
  FILEID lastId_{};
  bool light_ = false;
  bool kindOnly_ = false;
  dev_t folderDevice_ = 0;
  UniqueFd dirFd_;
};

class SearchTable {
 public:
  static SearchTable& Instance() {
    static SearchTable* table = new SearchTable;
    return *table;
  }

  // Stores a search under a new handle, or under the handle given when it is one of
  // ours; 0 when no handle is left or the handle given is not valid.
  HDIR Store(HDIR requested, std::shared_ptr<Search> search) {
    std::lock_guard lock(mutex_);
    if (requested == HDIR_CREATE) {
      if (searches_.size() >= kMaxSearches) return 0;
      HDIR handle = 2;
      while (searches_.count(handle) != 0) ++handle;
      searches_[handle] = std::move(search);
      return handle;
    }
    if (requested == kSystemHandle || searches_.count(requested) != 0) {
      Changed();
      searches_[requested] = std::move(search);
      return requested;
    }
    return 0;
  }

  bool IsValidRequest(HDIR requested) {
    std::lock_guard lock(mutex_);
    return requested == HDIR_CREATE || requested == kSystemHandle ||
           searches_.count(requested) != 0;
  }

  // The search a handle names, valid while the handle is open, and on this thread until
  // its next call of Find. A walk asks for the search it asked for last, entry by entry:
  // that one is kept for the thread and found without the table's lock until a handle is
  // closed or given another search.
  Search* Find(HDIR handle) {
    LastFound& last = Last();
    if (last.search != nullptr && last.handle == handle &&
        last.version == version_.load(std::memory_order_acquire)) {
      return last.search.get();
    }
    std::lock_guard lock(mutex_);
    auto it = searches_.find(handle);
    if (it == searches_.end()) return nullptr;
    last = {handle, version_.load(std::memory_order_relaxed), it->second};
    return last.search.get();
  }

  bool Close(HDIR handle) {
    std::shared_ptr<Search> closed;  // let go of after the lock
    std::lock_guard lock(mutex_);
    auto it = searches_.find(handle);
    if (it == searches_.end()) return false;
    Changed();
    closed = std::move(it->second);
    searches_.erase(it);
    // The search ends now (its folder let go of), not when this thread asks for another.
    if (Last().search == closed) Last() = {};
    return true;
  }

  void CloseOwnedBy(TID tid) {
    std::lock_guard lock(mutex_);
    Changed();
    for (auto it = searches_.begin(); it != searches_.end();) {
      it = it->second->owner() == tid ? searches_.erase(it) : std::next(it);
    }
  }

 private:
  struct LastFound {
    HDIR handle = 0;
    uint64_t version = 0;
    std::shared_ptr<Search> search;
  };

  static LastFound& Last() {
    thread_local LastFound last;
    return last;
  }

  SearchTable() {
    AddThreadEndHook([](TID tid) { Instance().CloseOwnedBy(tid); });
  }

  // A handle was closed or given another search: no thread's last search is trusted.
  void Changed() { version_.fetch_add(1, std::memory_order_release); }

  std::mutex mutex_;
  std::map<HDIR, std::shared_ptr<Search>> searches_;
  std::atomic<uint64_t> version_{1};
};

// The detail a walk's search reads, as listings read ahead are told apart by it; -1 for a
// search that reads everything (a pane's), which is not listed ahead.
int ListingDetailAhead(ULONG mask) {
  constexpr ULONG kEverything = FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM;
  if (!t_listAhead || t_detail == SearchDetail::kFull || (mask & kEverything) != kEverything) {
    return -1;
  }
  return static_cast<int>(t_detail);
}

// Which entries a listing read ahead reads the details of: all for sizes, else those
// whose kind the listing's type does not tell (see Search::ReadKind).
ListingsAhead::NeedsInfo NeedsInfoFor(int detail) {
  if (detail == static_cast<int>(SearchDetail::kKindAndSize)) {
    return [](unsigned char) { return true; };
  }
  return
      [](unsigned char type) { return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN; };
}

Result<EntryInfo> ReadAheadInfo(int dirFd, const std::string& hostName, dev_t device) {
  return ReadKindAndSize(dirFd, std::string(), hostName, device);
}

uint64_t NextSearchId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// What a search needs of its folder's listing besides the entries.
struct SearchListing {
  std::vector<unsigned char> types;
  std::vector<std::optional<EntryInfo>> infos;  // details read ahead, where they were
  uint64_t id = 0;  // a walk's search: its subfolders are listed ahead under this number
  std::unique_ptr<InfosAhead> ahead;  // a big folder's details, being read
};

// The entries of the folder a search lists, held open as dirFd (path hostDir). A walk's
// search takes the listing read ahead for the folder when there is one, and has the
// folder's subfolders listed ahead while the walk works on it.
Result<std::vector<NamedEntry>> ListForSearch(int dirFd, const std::string& hostDir, ULONG mask,
                                              SearchListing* out,
                                              const struct stat* status = nullptr) {
  const int detail = ListingDetailAhead(mask);
  struct stat st {};
  if (detail >= 0 && status != nullptr) st = *status;
  if (detail < 0 || (status == nullptr && fstat(dirFd, &st) != 0)) {
    return NameTables::Instance().EntriesOf(dirFd, hostDir, &out->types);
  }
  std::optional<Listing> listed = ListingsAhead::Instance().Take(st, detail);
  auto entries = listed ? Result<std::vector<NamedEntry>>(std::move(listed->entries))
                        : NameTables::Instance().EntriesOf(dirFd, hostDir, &out->types);
  if (!entries.ok()) return entries;
  if (listed) {
    out->types = std::move(listed->types);
    out->infos = std::move(listed->infos);
  } else if (detail == static_cast<int>(SearchDetail::kKindAndSize) &&
             entries->size() >= 2 * InfosAhead::kChunk) {
    // A big folder the walk lists itself (a selected one) has its sizes read side by side.
    std::vector<std::string> hosts;
    hosts.reserve(entries->size());
    for (const NamedEntry& entry : *entries) hosts.push_back(entry.host);
    out->ahead = InfosAhead::Start(dirFd, st.st_dev, std::move(hosts), ReadAheadInfo);
  }
  out->id = NextSearchId();
  ListingsAhead::Instance().Plan(out->id, dirFd, hostDir, st, *entries, out->types, detail,
                                 ReadAheadInfo, NeedsInfoFor(detail), &out->infos);
  return entries;
}

bool BufferHolds(ULONG cbBuf, const FILEFINDBUF3& record) {
  return cbBuf >= offsetof(FILEFINDBUF3, achName) + record.cchName + 1;
}

// Stores a search and hands out its first entry, as DosFindFirst does.
APIRET StartSearch(const std::shared_ptr<Search>& search, PHDIR phdir, PVOID pfindbuf,
                   ULONG cbBuf, PULONG pcFileNames) {
  FILEFINDBUF3 record;
  if (!search->Next(record)) {
    *pcFileNames = 0;
    return ERROR_NO_MORE_FILES;
  }
  if (!BufferHolds(cbBuf, record)) return ERROR_BUFFER_OVERFLOW;
  HDIR handle = SearchTable::Instance().Store(*phdir, search);
  if (handle == 0) return ERROR_NO_MORE_SEARCH_HANDLES;
  std::memcpy(pfindbuf, &record, offsetof(FILEFINDBUF3, achName) + record.cchName + 1);
  *phdir = handle;
  *pcFileNames = 1;
  return NO_ERROR;
}

}  // namespace

APIRET FindInHeld(const HeldFolder& held, const std::string& pattern, PHDIR phdir,
                  ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames) {
  // A folder held without leave to read it (entered through O_PATH) cannot be listed.
  if (!held.listable) return ERROR_ACCESS_DENIED;
  UniqueFd dirFd(fcntl(held.fd.get(), F_DUPFD_CLOEXEC, 0));
  if (!dirFd.valid()) return ApiretFromErrno(errno, held.hostPath);
  SearchListing listing;
  auto entries = ListForSearch(dirFd.get(), held.hostPath, flAttribute, &listing, &held.status);
  if (!entries.ok()) {
    APIRET rc = entries.error();
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  }
  HostComponents parent = held.components;
  if (!parent.empty()) parent.pop_back();
  auto root = DriveMap::Instance().Root(held.drive);
  auto search = std::make_shared<Search>(
      CurrentThreadId(), held.hostPath, JoinHostPath(root.value_or("/"), parent),
      held.components.empty(), std::move(*entries), std::move(listing.types), pattern,
      flAttribute, std::move(dirFd), std::move(listing.infos), listing.id, &held,
      std::move(listing.ahead));
  return StartSearch(search, phdir, pfindbuf, cbBuf, pcFileNames);
}

namespace {}  // namespace

bool FoundHostNameMatches(HDIR hdir, PCSZ pattern) {
  if (pattern == nullptr) return false;
  Search* search = SearchTable::Instance().Find(hdir);
  if (!search || !search->hasLast()) return false;
  // A host name shown as it is is ASCII, its own code page 850 form.
  const std::string& host = search->lastHost();
  if (host == search->lastProgram()) return MatchesPattern(pattern, host);
  return MatchesPattern(pattern, Utf8ToCp850(host));
}

ScopedSearchDetail::ScopedSearchDetail(SearchDetail detail) : old_(t_detail) {
  t_detail = detail;
}

ScopedSearchDetail::~ScopedSearchDetail() { t_detail = old_; }

ScopedDetailsAtOnce::ScopedDetailsAtOnce(bool on) : old_(t_detailsAtOnce) {
  t_detailsAtOnce = on;
}

ScopedDetailsAtOnce::~ScopedDetailsAtOnce() { t_detailsAtOnce = old_; }

ScopedListingsAhead::ScopedListingsAhead(bool on) : old_(t_listAhead) { t_listAhead = on; }

ScopedListingsAhead::~ScopedListingsAhead() { t_listAhead = old_; }

const char* FoundAliasedHostName(HDIR hdir) {
  Search* search = SearchTable::Instance().Find(hdir);
  if (!search || !search->hasLast()) return nullptr;
  const std::string& host = search->lastHost();
  const std::string& program = search->lastProgram();
  if (host == program || PlainFormOf(host) == program) return nullptr;
  return host.c_str();
}

bool QueryFoundId(HDIR hdir, FILEID* id) {
  *id = FILEID{};
  Search* search = SearchTable::Instance().Find(hdir);
  if (!search || !search->hasLast()) return false;
  *id = search->lastId();
  return id->device != 0 || id->inode != 0;
}

bool QueryFoundEntry(HDIR hdir, FoundEntry* entry) {
  Search* search = SearchTable::Instance().Find(hdir);
  if (!search || !search->hasLast()) return false;
  entry->hostDir = search->dir();
  entry->hostName = search->lastHost();
  entry->programName = search->lastProgram();
  entry->dirFd = search->dirFd();
  entry->heldSerial = search->heldSerial();
  entry->type = search->lastType();
  entry->id = search->lastId();
  return true;
}

bool QueryEntriesAhead(HDIR hdir, EntriesAhead* ahead) {
  Search* search = SearchTable::Instance().Find(hdir);
  if (!search || search->dirFd() < 0) return false;
  ahead->hostDir = search->dir();
  ahead->dirFd = search->dirFd();
  ahead->entries = search->EntriesFromLast();
  return true;
}

}  // namespace dos

APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                    ULONG cbBuf, PULONG pcFileNames, ULONG ulInfoLevel) {
  dos::CheckAlive();
  if (pszFileSpec == nullptr || phdir == nullptr || pfindbuf == nullptr ||
      pcFileNames == nullptr || *pcFileNames == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  auto& table = dos::SearchTable::Instance();
  if (!table.IsValidRequest(*phdir)) return ERROR_INVALID_HANDLE;

  std::string fileSpec = pszFileSpec;
  size_t cut = fileSpec.find_last_of("\\/");
  std::string dirPart;
  std::string pattern;
  if (cut == std::string::npos) {
    bool drive = fileSpec.size() >= 2 && fileSpec[1] == ':';
    dirPart = drive ? fileSpec.substr(0, 2) : ".";
    pattern = drive ? fileSpec.substr(2) : fileSpec;
  } else {
    dirPart = fileSpec.substr(0, cut + 1);
    pattern = fileSpec.substr(cut + 1);
    if (dirPart.size() > 1 && !(dirPart.size() == 3 && dirPart[1] == ':')) dirPart.pop_back();
  }
  if (pattern.empty()) return ERROR_PATH_NOT_FOUND;
  if (dos::HasForbiddenCharacter(pattern, true)) return ERROR_INVALID_NAME;

  // A walk lists the folder it holds: no path is resolved again.
  if (cut == std::string::npos && dirPart == ".") {
    if (const dos::HeldFolder* held = dos::InnermostHeldFolder()) {
      return dos::FindInHeld(*held, pattern, phdir, flAttribute, pfindbuf, cbBuf, pcFileNames);
    }
  }
  auto dir = dos::ResolveName(dirPart, dos::Resolve::kExisting);
  if (!dir.ok()) {
    return dir.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : dir.error();
  }
  // The folder is opened once, for its listing and for the search that reads it.
  dos::UniqueFd dirFd(open(dir->hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd.valid() && (errno == ENOTDIR || errno == ENOENT)) return ERROR_PATH_NOT_FOUND;
  struct stat st {};
  if (!dirFd.valid() && (stat(dir->hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    return ERROR_PATH_NOT_FOUND;
  }
  dos::SearchListing listing;
  auto entries = dirFd.valid()
                     ? dos::ListForSearch(dirFd.get(), dir->hostPath, flAttribute, &listing)
                     : dos::ListNamedEntries(dir->hostPath, &listing.types);
  if (!entries.ok()) {
    APIRET rc = entries.error();
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  }
  // A search that hands every entry out at once reads a big folder side by side.
  if (dos::t_detailsAtOnce && dos::t_detail == dos::SearchDetail::kFull &&
      listing.infos.empty() && dos::DetailsAtOnceWorthIt(entries->size())) {
    listing.infos = dos::ReadDetailsAtOnce(dir->hostPath, *entries);
  }
  bool atRoot = dir->components.empty();
  dos::HostComponents parent = dir->components;
  if (!parent.empty()) parent.pop_back();
  auto search = std::make_shared<dos::Search>(
      dos::CurrentThreadId(), dir->hostPath, dos::JoinHostPath(dir->root, parent), atRoot,
      std::move(*entries), std::move(listing.types), pattern, flAttribute, std::move(dirFd),
      std::move(listing.infos), listing.id, nullptr, std::move(listing.ahead));

  return dos::StartSearch(search, phdir, pfindbuf, cbBuf, pcFileNames);
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  dos::CheckAlive();
  if (pfindbuf == nullptr || pcFilenames == nullptr) return ERROR_INVALID_PARAMETER;
  dos::Search* search = dos::SearchTable::Instance().Find(hDir);
  if (!search) return ERROR_INVALID_HANDLE;
  FILEFINDBUF3 record;
  if (!search->Next(record)) {
    *pcFilenames = 0;
    return ERROR_NO_MORE_FILES;
  }
  if (!dos::BufferHolds(cbfindbuf, record)) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pfindbuf, &record, offsetof(FILEFINDBUF3, achName) + record.cchName + 1);
  *pcFilenames = 1;
  return NO_ERROR;
}

APIRET DosFindClose(HDIR hDir) {
  dos::CheckAlive();
  return dos::SearchTable::Instance().Close(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

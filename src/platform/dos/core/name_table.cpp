// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/name_table.cpp: per-folder tables of program names, and their cache.
#include "platform/dos/core/name_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"

namespace dos {
namespace {

constexpr size_t kMostFolders = 64;
constexpr size_t kMostEntries = 150000;  // over all cached folders, about 400 bytes each
// Aliases remembered over all folders, about 150 bytes each.
constexpr size_t kMostRemembered = 400000;
// Clashed aliases checked one by one before a removal; above this the table is rebuilt.
constexpr size_t kMostClashedChecked = 64;

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::optional<std::string> FoldedHost(const std::string& hostName) {
  auto cp850 = Utf8ToCp850Exact(hostName);
  if (!cp850) return std::nullopt;
  return Cp850UpperText(*cp850);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

const timespec& Later(const timespec& a, const timespec& b) {
  return (a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec) ? a : b;
}

// The names of a folder held open, read from its start straight from the host (a
// directory stream would check and change the handle first); the host's errno, or 0.
int ReadNamesAt(int dirFd, std::vector<NameTable::Listed>* names) {
  if (lseek(dirFd, 0, SEEK_SET) != 0) return errno;
  constexpr size_t kBuffer = 32768;
  std::unique_ptr<char[]> buffer(new char[kBuffer]);  // not cleared: the host fills it
  for (;;) {
    ssize_t length = getdents64(dirFd, buffer.get(), kBuffer);
    if (length < 0) return names->empty() ? errno : 0;  // as readdir, a late error ends it
    if (length == 0) return 0;
    for (ssize_t at = 0; at < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
        continue;
      }
      names->push_back({entry->d_name, entry->d_type});
    }
  }
}

bool Exists(const std::string& hostPath) {
  struct stat st {};
  return lstat(hostPath.c_str(), &st) == 0;
}

// A folder's path without trailing slashes, as the cache keys it.
std::string FolderKeyPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::pair<std::string, std::string> SplitHostPath(const std::string& hostPath) {
  size_t cut = hostPath.find_last_of('/');
  if (cut == std::string::npos) return {".", hostPath};
  return {cut == 0 ? "/" : hostPath.substr(0, cut), hostPath.substr(cut + 1)};
}

}  // namespace

NameTable NameTable::From(std::vector<std::string> hostNames) {
  std::vector<Listed> listed;
  listed.reserve(hostNames.size());
  for (auto& name : hostNames) listed.push_back({std::move(name), 0});
  return FromListing(std::move(listed), nullptr);
}

NameTable NameTable::FromListing(std::vector<Listed> listed, AliasMemory* memory) {
  return FromListing(std::move(listed), [memory] { return memory; });
}

NameTable NameTable::FromListing(std::vector<Listed> listed, const MemoryFor& memoryFor) {
  // Sorted through their indexes: the names themselves move once, into hostNames.
  std::vector<size_t> byName(listed.size());
  std::iota(byName.begin(), byName.end(), size_t{0});
  std::sort(byName.begin(), byName.end(),
            [&](size_t a, size_t b) { return listed[a].host < listed[b].host; });
  byName.erase(
      std::unique(byName.begin(), byName.end(),
                  [&](size_t a, size_t b) { return listed[a].host == listed[b].host; }),
      byName.end());
  std::vector<std::string> hostNames(byName.size());
  std::vector<unsigned char> types(byName.size());
  for (size_t i = 0; i < byName.size(); ++i) {
    hostNames[i] = std::move(listed[byName[i]].host);
    types[i] = listed[byName[i]].type;
  }
  NameTable table;
  std::vector<std::string> plains(hostNames.size());
  std::vector<std::string> folds(hostNames.size());
  std::vector<bool> shown(hostNames.size(), false);  // has a code page 850 form
  bool allPlain = true;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    // One conversion gives both the plain form and the folded host name.
    auto cp850 = Utf8ToCp850Exact(hostNames[i]);
    if (!cp850) {
      allPlain = false;
      continue;
    }
    shown[i] = true;
    folds[i] = Cp850UpperText(*cp850);
    if (IsPlainShortName(*cp850)) {
      plains[i] = std::move(*cp850);
    } else {
      allPlain = false;
    }
  }
  if (allPlain && table.TakePlain(hostNames, plains, folds, types)) return table;
  AliasMemory* memory = memoryFor();

  table.byHost_.reserve(hostNames.size());
  table.byFolded_.reserve(hostNames.size());
  std::vector<Folded*> slots(hostNames.size(), nullptr);  // stay put as the map grows
  std::vector<const std::string*> added(hostNames.size(), nullptr);
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!shown[i]) continue;
    slots[i] = &table.byFolded_[folds[i]];
    ++slots[i]->count;
  }
  // Plain names are shown as they are, unless another entry differs from one only in
  // case: then neither could be told apart, and both get aliases. A plain name folds
  // to its folded host name.
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (plains[i].empty() || slots[i]->count != 1) continue;
    added[i] = table.AddAt(std::move(hostNames[i]), {std::move(plains[i]), 0, true, types[i]},
                           *slots[i]);
  }
  // A real name always wins, a twin's included. An alias the run handed out before stays
  // with its entry; the others are settled in the order of the host names, each group of
  // names that share a prefix with as much hash as its size calls for.
  std::vector<size_t> aliased;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (added[i] == nullptr) aliased.push_back(i);
  }
  std::vector<AliasMaker> makers;
  makers.reserve(aliased.size());
  for (size_t i : aliased) {
    makers.emplace_back(hostNames[i]);
    ++table.groups_[makers.back().Group()];
  }
  std::vector<bool> placed(aliased.size(), false);
  if (memory != nullptr) {
    for (size_t k = 0; k < aliased.size(); ++k) {
      const size_t i = aliased[k];
      const std::string* alias = memory->AliasOf(hostNames[i]);
      if (alias == nullptr || table.Taken(*alias)) continue;
      added[i] = table.Add(std::move(hostNames[i]), {*alias, 1, !plains[i].empty(), types[i]});
      placed[k] = true;
    }
  }
  for (size_t k = 0; k < aliased.size(); ++k) {
    if (placed[k]) continue;
    const size_t i = aliased[k];
    added[i] = table.AddAliased(std::move(hostNames[i]), makers[k], !plains[i].empty(),
                                types[i], memory);
  }
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (slots[i] != nullptr) slots[i]->host = added[i];
  }
  table.order_ = std::move(added);  // the host names are sorted, and each was added once
  return table;
}

std::optional<std::vector<NamedEntry>> NameTable::PlainEntries(
    std::vector<Listed>& listed, std::vector<unsigned char>* types) {
  for (const Listed& name : listed) {
    for (char c : name.host) {
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    }
    // An ASCII name is its own code page 850 form.
    if (!IsPlainShortName(name.host)) return std::nullopt;
  }
  std::vector<uint32_t> byName(listed.size());
  std::iota(byName.begin(), byName.end(), 0u);
  std::sort(byName.begin(), byName.end(),
            [&](uint32_t a, uint32_t b) { return listed[a].host < listed[b].host; });
  byName.erase(
      std::unique(byName.begin(), byName.end(),
                  [&](uint32_t a, uint32_t b) { return listed[a].host == listed[b].host; }),
      byName.end());
  // Twins, alike but for case, both take aliases: a table settles them. A plain name
  // has at most 12 characters: its upper-case form is a key of fixed size.
  using FoldedKey = std::array<char, 12>;
  std::vector<FoldedKey> folded(listed.size());
  for (uint32_t i : byName) {
    const std::string& host = listed[i].host;
    for (size_t k = 0; k < host.size(); ++k) {
      folded[i][k] = static_cast<char>(Cp850Upper(static_cast<unsigned char>(host[k])));
    }
  }
  std::vector<uint32_t> byFolded = byName;
  std::sort(byFolded.begin(), byFolded.end(),
            [&](uint32_t a, uint32_t b) { return folded[a] < folded[b]; });
  for (size_t k = 1; k < byFolded.size(); ++k) {
    if (folded[byFolded[k - 1]] == folded[byFolded[k]]) return std::nullopt;
  }
  std::vector<NamedEntry> entries(byName.size());
  if (types != nullptr) types->resize(byName.size());
  for (size_t k = 0; k < byName.size(); ++k) {
    Listed& name = listed[byName[k]];
    entries[k].program = name.host;
    entries[k].host = std::move(name.host);
    if (types != nullptr) (*types)[k] = name.type;
  }
  return entries;
}

bool NameTable::TakePlain(std::vector<std::string>& hostNames, std::vector<std::string>& plains,
                          std::vector<std::string>& folds,
                          const std::vector<unsigned char>& types) {
  // No two names may be alike but for case: such twins both take aliases.
  std::vector<uint32_t> byFolded(hostNames.size());
  std::iota(byFolded.begin(), byFolded.end(), 0u);
  std::sort(byFolded.begin(), byFolded.end(),
            [&](uint32_t a, uint32_t b) { return folds[a] < folds[b]; });
  for (size_t k = 1; k < byFolded.size(); ++k) {
    if (folds[byFolded[k - 1]] == folds[byFolded[k]]) return false;
  }
  plain_.reserve(hostNames.size());
  for (size_t i = 0; i < hostNames.size(); ++i) {
    plain_.push_back(
        {std::move(hostNames[i]), std::move(plains[i]), std::move(folds[i]), types[i]});
  }
  plainByFolded_ = std::move(byFolded);
  plainOnly_ = true;
  return true;
}

void NameTable::MakeMaps() {
  if (!plainOnly_) return;
  byHost_.reserve(plain_.size());
  byFolded_.reserve(plain_.size());
  order_.reserve(plain_.size());
  for (PlainEntry& entry : plain_) {
    Folded& slot = byFolded_[std::move(entry.folded)];
    slot.count = 1;
    slot.host =
        AddAt(std::move(entry.host), {std::move(entry.program), 0, true, entry.type}, slot);
    order_.push_back(slot.host);
  }
  plain_.clear();
  plain_.shrink_to_fit();
  plainByFolded_.clear();
  plainByFolded_.shrink_to_fit();
  plainOnly_ = false;
}

const NameTable::PlainEntry* NameTable::FindPlainHost(const std::string& hostName) const {
  auto it = std::lower_bound(
      plain_.begin(), plain_.end(), hostName,
      [](const PlainEntry& entry, const std::string& host) { return entry.host < host; });
  return it != plain_.end() && it->host == hostName ? &*it : nullptr;
}

bool NameTable::Taken(const std::string& folded) const { return byFolded_.count(folded) != 0; }

void NameTable::DropIfUnused(const std::string& folded) {
  auto it = byFolded_.find(folded);
  if (it != byFolded_.end() && it->second.program == nullptr && it->second.count == 0) {
    byFolded_.erase(it);
  }
}

const std::string* NameTable::Add(std::string hostName, Entry entry) {
  std::string folded = Cp850UpperText(entry.program);
  return Add(std::move(hostName), std::move(entry), std::move(folded));
}

const std::string* NameTable::Add(std::string hostName, Entry entry, std::string folded) {
  return AddAt(std::move(hostName), std::move(entry), byFolded_[std::move(folded)]);
}

const std::string* NameTable::AddAliased(std::string hostName, const AliasMaker& maker,
                                         bool plain, unsigned char type, AliasMemory* memory) {
  const unsigned widening = maker.WideningFor(groups_[maker.Group()]);
  for (unsigned number = 1;; ++number) {
    std::string alias = maker.For(number, widening);
    if (Taken(alias) || (memory != nullptr && !memory->FreeFor(alias, hostName))) continue;
    if (memory != nullptr) memory->Remember(hostName, alias);
    return Add(std::move(hostName),
               {std::move(alias), number, plain, type, static_cast<unsigned char>(widening)});
  }
}

const std::string* NameTable::AddAt(std::string hostName, Entry entry, Folded& slot) {
  bool clashed = entry.number > 1;
  const std::string* host =
      &byHost_.emplace(std::move(hostName), std::move(entry)).first->first;
  slot.program = host;
  if (clashed) clashed_.insert(host);
  return host;
}

std::vector<NamedEntry> NameTable::Entries(std::vector<unsigned char>* types) const {
  if (plainOnly_) {
    std::vector<NamedEntry> out;
    out.reserve(plain_.size());
    for (const PlainEntry& entry : plain_) out.push_back({entry.host, entry.program});
    if (types != nullptr) {
      types->clear();
      types->reserve(plain_.size());
      for (const PlainEntry& entry : plain_) types->push_back(entry.type);
    }
    return out;
  }
  std::vector<std::pair<const std::string*, const Entry*>> sorted;
  sorted.reserve(byHost_.size());
  if (order_.size() == byHost_.size()) {
    for (const std::string* host : order_) sorted.emplace_back(host, &byHost_.at(*host));
  } else {
    for (const auto& [host, entry] : byHost_) sorted.emplace_back(&host, &entry);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return *a.first < *b.first; });
  }
  std::vector<NamedEntry> out;
  out.reserve(sorted.size());
  for (const auto& [host, entry] : sorted) out.push_back({*host, entry->program});
  if (types != nullptr) {
    types->clear();
    types->reserve(sorted.size());
    for (const auto& item : sorted) types->push_back(item.second->type);
  }
  return out;
}

std::optional<std::string> NameTable::ProgramName(const std::string& hostName) const {
  if (plainOnly_) {
    const PlainEntry* entry = FindPlainHost(hostName);
    if (entry == nullptr) return std::nullopt;
    return entry->program;
  }
  auto it = byHost_.find(hostName);
  if (it == byHost_.end()) return std::nullopt;
  return it->second.program;
}

ComponentMatch NameTable::Match(std::string_view cp850Component) const {
  std::string folded = Cp850UpperText(cp850Component);
  if (plainOnly_) {
    // Each entry's program name and host name fold to the same text, its own.
    auto it = std::lower_bound(
        plainByFolded_.begin(), plainByFolded_.end(), folded,
        [&](uint32_t index, const std::string& text) { return plain_[index].folded < text; });
    if (it == plainByFolded_.end() || plain_[*it].folded != folded) return {};
    return {ComponentMatch::kFound, plain_[*it].host};
  }
  auto it = byFolded_.find(folded);
  if (it == byFolded_.end()) return {};
  if (it->second.program != nullptr) return {ComponentMatch::kFound, *it->second.program};
  if (it->second.count > 1) return {ComponentMatch::kTwins, {}};
  return {ComponentMatch::kFound, *it->second.host};
}

bool NameTable::Insert(const std::string& hostName, AliasMemory* memory) {
  MakeMaps();
  if (auto it = byHost_.find(hostName); it != byHost_.end()) {
    it->second.type = 0;  // replaced, perhaps by an entry of another type
    return true;
  }
  std::string plain = PlainFormOf(hostName);
  auto folded = FoldedHost(hostName);
  if (!plain.empty()) {
    // A new twin, or a real name that an alias holds: other names move.
    if (Taken(*folded)) return false;
    order_.clear();
    const std::string* host = Add(hostName, {plain, 0, true});
    Folded& slot = byFolded_[*folded];
    slot.count = 1;
    slot.host = host;
    return true;
  }
  AliasMaker maker(hostName);
  const std::string group = maker.Group();
  const size_t before = groups_.count(group) != 0 ? groups_.at(group) : 0;
  const std::string* host = nullptr;
  if (memory == nullptr) {
    // A first choice that nobody holds was never tried by anyone: nothing else moves,
    // unless the group grows into more hash characters.
    const unsigned widening = maker.WideningFor(before + 1);
    if (widening != maker.WideningFor(before)) return false;
    std::string alias = maker.For(1, widening);
    if (Taken(alias)) return false;
    groups_[group] = before + 1;
    host = Add(hostName, {alias, 1, false, 0, static_cast<unsigned char>(widening)});
  } else {
    // The others keep what the run gave them; this one takes what it had, if it can.
    groups_[group] = before + 1;
    const std::string* remembered = memory->AliasOf(hostName);
    host = remembered != nullptr && !Taken(*remembered)
               ? Add(hostName, {*remembered, 1, false})
               : AddAliased(hostName, maker, false, 0, memory);
  }
  order_.clear();
  if (folded) {
    Folded& slot = byFolded_[*folded];
    ++slot.count;
    slot.host = host;
  }
  return true;
}

bool NameTable::Erase(const std::string& hostName, AliasMemory* memory) {
  MakeMaps();
  auto it = byHost_.find(hostName);
  if (it == byHost_.end()) return true;
  order_.clear();
  const Entry& entry = it->second;
  const std::string* host = &it->first;
  // The other twin would show its plain name again.
  if (entry.plain && entry.number != 0) return false;
  auto folded = FoldedHost(hostName);
  if (folded) {
    const Folded& slot = byFolded_.at(*folded);
    if (slot.count == 2) return false;  // the one left becomes reachable by its name
  }
  // An alias that clashed with the freed name would take it now, and a group that
  // shrinks may need less hash: without the run's memory, both are a new listing.
  std::string freed = Cp850UpperText(entry.program);
  const bool aliased = !entry.plain;
  auto group = groups_.end();
  if (aliased) {
    AliasMaker maker(hostName);
    group = groups_.find(maker.Group());
    if (memory == nullptr && group != groups_.end() &&
        maker.WideningFor(group->second - 1) != maker.WideningFor(group->second)) {
      return false;
    }
  }
  if (memory == nullptr && freed.find('~') != std::string::npos) {
    size_t others = clashed_.size() - clashed_.count(host);
    if (others > kMostClashedChecked) return false;
    for (const std::string* other : clashed_) {
      if (other == host) continue;
      const Entry& clashed = byHost_.at(*other);
      AliasMaker otherMaker(*other);
      for (unsigned earlier = 1; earlier < clashed.number; ++earlier) {
        if (otherMaker.For(earlier, clashed.widening) == freed) return false;
      }
    }
  }
  if (group != groups_.end() && --group->second == 0) groups_.erase(group);
  if (folded) {
    Folded& slot = byFolded_.at(*folded);
    // Twins stay twins; which one the slot names no longer matters but must be valid.
    if (--slot.count == 0 || slot.host == host) slot.host = nullptr;
  }
  if (auto slot = byFolded_.find(freed); slot != byFolded_.end())
    slot->second.program = nullptr;
  if (folded) DropIfUnused(*folded);
  DropIfUnused(freed);
  clashed_.erase(host);
  byHost_.erase(it);
  return true;
}

bool ListingTrusted(timespec listedAt, timespec changedAt) {
  // Coarse file systems stamp whole seconds (or two); the others a clock tick of a few
  // milliseconds at most.
  const long long margin = changedAt.tv_nsec == 0 ? 2'000'000'000LL : 20'000'000LL;
  long long apart =
      (static_cast<long long>(listedAt.tv_sec) - changedAt.tv_sec) * 1'000'000'000LL +
      (listedAt.tv_nsec - changedAt.tv_nsec);
  return apart > margin;
}

NameTables& NameTables::Instance() {
  static NameTables* tables = new NameTables;  // outlives the static destructors at exit
  return *tables;
}

size_t NameTables::KeyHash::operator()(const Key& key) const {
  return std::hash<std::string>()(key.path) ^
         std::hash<unsigned long long>()(static_cast<unsigned long long>(key.inode) * 31 +
                                         static_cast<unsigned long long>(key.device));
}

template <typename Fn>
auto NameTables::WithTable(const std::string& hostDir, bool rebuild, Fn&& fn, int dirFd,
                           bool keep, const Untabled& untabled)
    -> Result<decltype(fn(std::declval<const NameTable&>()))> {
  struct stat st {};
  if ((dirFd >= 0 ? fstat(dirFd, &st) : stat(hostDir.c_str(), &st)) != 0) {
    return Fail{ApiretFromErrno(errno, hostDir)};
  }
  if (!S_ISDIR(st.st_mode)) return Fail{ApiretFromErrno(ENOTDIR, hostDir)};
  const Key key{st.st_dev, st.st_ino, FolderKeyPath(hostDir)};
  if (!rebuild) {
    std::lock_guard lock(mutex_);
    if (Cached* cached = FreshTable(key, st)) return fn(*cached->table);
  }

  timespec listedAt{};
  clock_gettime(CLOCK_REALTIME, &listedAt);
  std::vector<NameTable::Listed> names;
  if (dirFd >= 0) {
    if (int error = ReadNamesAt(dirFd, &names); error != 0) {
      return Fail{ApiretFromErrno(error, hostDir)};
    }
  } else {
    std::unique_ptr<DIR, DirCloser> dir(opendir(hostDir.c_str()));
    if (!dir) return Fail{ApiretFromErrno(errno, hostDir)};
    while (dirent* entry = readdir(dir.get())) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
        continue;
      }
      names.push_back({entry->d_name, entry->d_type});
    }
  }
  if (!keep && untabled && untabled(names))
    return decltype(fn(std::declval<const NameTable&>())){};
  // The memory's lock is taken only for a folder whose names need aliases: the I/O
  // threads that list a walk's folders ahead would otherwise build their tables in turn.
  std::unique_lock memoryLock(memoryMutex_, std::defer_lock);
  size_t before = 0;
  auto table = std::make_shared<NameTable>(NameTable::FromListing(std::move(names), [&] {
    memoryLock.lock();
    AliasMemory* memory = MemoryOf(key);
    before = memory->Size();
    return memory;
  }));
  if (memoryLock.owns_lock()) {
    Remembered(key, before);
    memoryLock.unlock();
  }
  if (!keep) return fn(*table);

  std::lock_guard lock(mutex_);
  auto it = tables_.find(key);
  if (it == tables_.end()) {
    ages_.push_front(key);
    paths_.insert(key.path);
    it = tables_.emplace(key, Cached{}).first;
    it->second.age = ages_.begin();
  } else {
    entries_ -= it->second.table->Size();
    ages_.splice(ages_.begin(), ages_, it->second.age);
  }
  Cached& cached = it->second;
  cached.table = table;
  cached.modified = st.st_mtim;
  cached.changed = st.st_ctim;
  cached.trusted = ListingTrusted(listedAt, Later(st.st_mtim, st.st_ctim));
  entries_ += table->Size();
  Evict();
  return fn(*table);
}

NameTables::Cached* NameTables::FreshTable(const Key& key, const struct stat& st) {
  auto it = tables_.find(key);
  if (it == tables_.end() || !it->second.trusted ||
      !SameTime(it->second.modified, st.st_mtim) || !SameTime(it->second.changed, st.st_ctim)) {
    return nullptr;
  }
  ages_.splice(ages_.begin(), ages_, it->second.age);
  return &it->second;
}

AliasMemory* NameTables::MemoryOf(const Key& key) {
  auto it = memories_.find(key);
  if (it == memories_.end()) {
    memoryAges_.push_front(key);
    it = memories_.emplace(key, Memory{}).first;
    it->second.age = memoryAges_.begin();
  } else {
    memoryAges_.splice(memoryAges_.begin(), memoryAges_, it->second.age);
  }
  return &it->second.aliases;
}

void NameTables::Remembered(const Key& key, size_t before) {
  auto it = memories_.find(key);
  const size_t now = it->second.aliases.Size();
  if (now == 0) {
    // A folder of plain names leaves nothing to remember.
    memoryAges_.erase(it->second.age);
    memories_.erase(it);
    return;
  }
  remembered_ = remembered_ - before + now;
  // The run forgets the folders it used longest ago first, never the one in use.
  while (remembered_ > kMostRemembered && memories_.size() > 1) {
    auto oldest = memories_.find(memoryAges_.back());
    remembered_ -= oldest->second.aliases.Size();
    memoryAges_.pop_back();
    memories_.erase(oldest);
  }
}

void NameTables::Drop(std::unordered_map<Key, Cached, KeyHash>::iterator it) {
  entries_ -= it->second.table->Size();
  ages_.erase(it->second.age);
  paths_.erase(paths_.find(it->first.path));
  tables_.erase(it);
}

void NameTables::Evict() {
  while (tables_.size() > 1 && (tables_.size() > kMostFolders || entries_ > kMostEntries)) {
    Drop(tables_.find(ages_.back()));
  }
}

void NameTables::DropTree(const std::string& hostPath) {
  // Most notes concern a file: no table is kept for its path or below it.
  const std::string prefix = hostPath + '/';
  auto first = paths_.lower_bound(prefix);
  bool any = paths_.count(hostPath) != 0 ||
             (first != paths_.end() && first->compare(0, prefix.size(), prefix) == 0);
  if (!any) return;
  for (auto it = tables_.begin(); it != tables_.end();) {
    const std::string& path = it->first.path;
    bool below = path.size() > hostPath.size() &&
                 path.compare(0, hostPath.size(), hostPath) == 0 &&
                 path[hostPath.size()] == '/';
    auto next = std::next(it);
    if (path == hostPath || below) Drop(it);
    it = next;
  }
}

Result<std::vector<NamedEntry>> NameTables::Entries(const std::string& hostDir,
                                                    std::vector<unsigned char>* types) {
  return WithTable(hostDir, false,
                   [&](const NameTable& table) { return table.Entries(types); });
}

Result<std::vector<NamedEntry>> NameTables::EntriesOf(int dirFd, const std::string& hostDir,
                                                      std::vector<unsigned char>* types) {
  return WithTable(
      hostDir, false, [&](const NameTable& table) { return table.Entries(types); }, dirFd);
}

Result<std::vector<NamedEntry>> NameTables::EntriesOnce(int dirFd, const std::string& hostDir,
                                                        std::vector<unsigned char>* types) {
  // A folder of plain names needs no table that nobody keeps.
  std::optional<std::vector<NamedEntry>> plain;
  auto entries = WithTable(
      hostDir, false, [&](const NameTable& table) { return table.Entries(types); }, dirFd,
      false,
      [&](std::vector<NameTable::Listed>& names) {
        plain = NameTable::PlainEntries(names, types);
        return plain.has_value();
      });
  if (entries.ok() && plain) return std::move(*plain);
  return entries;
}

std::optional<std::string> NameTables::ProgramName(const std::string& hostDir,
                                                   const std::string& hostName) {
  auto name = WithTable(hostDir, false,
                        [&](const NameTable& table) { return table.ProgramName(hostName); });
  if (!name.ok()) return std::nullopt;
  return *name;
}

ComponentMatch NameTables::Match(const std::string& hostDir, std::string_view cp850Component) {
  const std::string exact = Cp850ToUtf8Exact(cp850Component);
  const std::string exactPath = JoinHostPath(hostDir, {exact});
  // The table must agree with the host about the entry it names; a folder changed from
  // outside within the table's stamp is listed again once. What the host said of a found
  // entry goes with the match.
  auto agrees = [&](ComponentMatch& match) {
    switch (match.kind) {
      case ComponentMatch::kFound: {
        struct stat st {};
        if (lstat(JoinHostPath(hostDir, {match.host}).c_str(), &st) != 0) return false;
        match.status = st;
        return true;
      }
      case ComponentMatch::kMissing:
        return !Exists(exactPath);
      case ComponentMatch::kTwins:
        return true;
    }
    return true;
  };
  ComponentMatch match;
  for (bool rebuild : {false, true}) {
    auto found = WithTable(hostDir, rebuild,
                           [&](const NameTable& table) { return table.Match(cp850Component); });
    if (!found.ok()) break;  // a folder that cannot be listed: its exact names still count
    match = *found;
    if (agrees(match)) return match;
  }
  struct stat st {};
  if (lstat(exactPath.c_str(), &st) == 0) return {ComponentMatch::kFound, exact, st};
  // An alias the run handed out leads to its entry while the entry exists, even where
  // the entry is shown under another name now (a twin that lost its twin).
  if (stat(hostDir.c_str(), &st) != 0) return {};
  std::string holder;
  {
    std::lock_guard memoryLock(memoryMutex_);
    auto it = memories_.find(Key{st.st_dev, st.st_ino, FolderKeyPath(hostDir)});
    if (it == memories_.end()) return {};
    const std::string* host = it->second.aliases.HolderOf(Cp850UpperText(cp850Component));
    if (host == nullptr) return {};
    holder = *host;
  }
  if (lstat(JoinHostPath(hostDir, {holder}).c_str(), &st) != 0) return {};
  return {ComponentMatch::kFound, holder, st};
}

ComponentMatch NameTables::MatchIn(int dirFd, const std::string& hostDir,
                                   std::string_view cp850Component) {
  struct stat st {};
  if (fstat(dirFd, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::optional<ComponentMatch> match;
    {
      std::lock_guard lock(mutex_);
      if (Cached* cached = FreshTable(Key{st.st_dev, st.st_ino, FolderKeyPath(hostDir)}, st)) {
        match = cached->table->Match(cp850Component);
      }
    }
    struct stat entry {};
    if (match && match->kind == ComponentMatch::kFound &&
        fstatat(dirFd, match->host.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) {
      match->status = entry;
      return *match;
    }
  }
  return Match(hostDir, cp850Component);
}

void NameTables::Note(const std::string& hostPath, bool created, int folderFd) {
  const std::string entryPath = FolderKeyPath(hostPath);
  auto [hostDir, name] = SplitHostPath(entryPath);
  {
    std::lock_guard lock(mutex_);
    // The entry's own path names another folder now, or none.
    DropTree(entryPath);
    // No table of the folder is kept: there is nothing to update, and a table listed
    // from now on already holds the change.
    if (paths_.count(hostDir) == 0) return;
  }
  struct stat st {};
  bool folderThere =
      folderFd >= 0 ? fstat(folderFd, &st) == 0 : stat(hostDir.c_str(), &st) == 0;
  std::lock_guard lock(mutex_);
  if (!folderThere) return;
  auto it = tables_.find(Key{st.st_dev, st.st_ino, hostDir});
  if (it == tables_.end()) return;
  Cached& cached = it->second;
  size_t before = cached.table->Size();
  bool kept = false;
  if (cached.trusted) {
    std::lock_guard memoryLock(memoryMutex_);
    AliasMemory* memory = MemoryOf(it->first);
    const size_t before = memory->Size();
    kept = created ? cached.table->Insert(name, memory) : cached.table->Erase(name, memory);
    Remembered(it->first, before);
  }
  if (!kept) {
    Drop(it);
    return;
  }
  entries_ = entries_ - before + cached.table->Size();
  cached.modified = st.st_mtim;
  cached.changed = st.st_ctim;
}

void NameTables::Distrust(const std::string& hostDir) {
  const std::string path = FolderKeyPath(hostDir);
  std::lock_guard lock(mutex_);
  if (paths_.count(path) == 0) return;
  for (auto& [key, cached] : tables_) {
    if (key.path == path) cached.trusted = false;
  }
}

void NameTables::NoteCreated(const std::string& hostPath) { Note(hostPath, true); }

void NameTables::NoteCreatedIn(int folderFd, const std::string& hostPath) {
  Note(hostPath, true, folderFd);
}

void NameTables::NoteRemoved(const std::string& hostPath) { Note(hostPath, false); }

void NameTables::NoteRemovedIn(int folderFd, const std::string& hostPath) {
  Note(hostPath, false, folderFd);
}

void NameTables::NoteRenamed(const std::string& fromHostPath, const std::string& toHostPath) {
  Note(fromHostPath, false);
  Note(toHostPath, true);
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/name_table.h: the names of one host folder as the program sees them (plain
// names and aliases), looked up both ways through hash maps (a folder of plain names
// only, through sorted lists until it changes), and the process-wide cache that keeps
// one table per folder between listings.
//
// For the file operations: once the platform itself has created, removed or renamed an
// entry on disk, call NoteCreated, NoteRemoved or NoteRenamed with the entry's full host
// path (as ResolvedName::hostPath gives it), from either thread, so that the folder's
// table is updated in place instead of being listed again at the next name lookup. A
// missed note costs only speed: a table is checked against its folder's change time at
// every use and built again when the folder changed.
//
// NameTable::From works on a list of host names alone (no disk), for tests and fuzzers:
// Entries(), Match() and ProgramName() answer as a listing of such a folder would.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos/core/alias_memory.h"
#include "platform/dos/core/result.h"
#include "platform/dos/core/short_names.h"

namespace dos {

// What a program name component names in a folder.
struct ComponentMatch {
  enum Kind {
    kMissing,  // no entry
    kFound,    // `host` is the entry
    kTwins,    // entries that differ only in case: the name cannot tell them apart
  };
  Kind kind = kMissing;
  std::string host;
  // The entry as lstat saw it when the match was checked against the disk (kFound only).
  std::optional<struct stat> status;
};

// The program names of a set of host names, built without touching the disk.
class NameTable {
 public:
  // Plain names as they are unless a twin differs only in case, every other name under
  // its alias; a real name wins over an alias, clashes are settled in host-name order.
  static NameTable From(std::vector<std::string> hostNames);
  // The same from a folder's listing: each host name with the type its listing gave
  // (a dirent d_type; 0 where the listing does not tell). With the run's memory of the
  // folder, an entry keeps the alias the run gave it where no real name took it, and no
  // entry is given an alias that was another's; the aliases handed out are noted there.
  struct Listed {
    std::string host;
    unsigned char type = 0;
  };
  static NameTable FromListing(std::vector<Listed> listed, AliasMemory* memory = nullptr);
  // The same, asking for the memory only where a name needs an alias (a folder of plain
  // names, as most are, is built without it).
  using MemoryFor = std::function<AliasMemory*()>;
  static NameTable FromListing(std::vector<Listed> listed, const MemoryFor& memory);
  // What Entries() of FromListing's table would give, made straight from a listing of
  // plain ASCII names with none alike but for case, as most folders are, without a table:
  // the host names are moved out. std::nullopt, the names left as they were, for any
  // other listing.
  static std::optional<std::vector<NamedEntry>> PlainEntries(std::vector<Listed>& listed,
                                                             std::vector<unsigned char>* types);
  NameTable(NameTable&&) = default;
  NameTable& operator=(NameTable&&) = default;

  size_t Size() const { return plainOnly_ ? plain_.size() : byHost_.size(); }

  // Every entry in the byte order of the host names; with the listing's type of each
  // (0 for one not listed, such as a name inserted since) in *types when given.
  std::vector<NamedEntry> Entries(std::vector<unsigned char>* types = nullptr) const;

  // The program name of a host name the table holds.
  std::optional<std::string> ProgramName(const std::string& hostName) const;

  // The entry a code page 850 component names: its program name without regard to case,
  // else its host name without regard to case.
  ComponentMatch Match(std::string_view cp850Component) const;

  // Adds or removes one host name in place. False when the change would move another
  // entry's program name (a twin, a real name taking an alias; without the run's memory
  // also a clash to settle again or a group that needs another amount of hash): the table
  // is then left as it was and must be built again from the new names.
  bool Insert(const std::string& hostName, AliasMemory* memory = nullptr);
  bool Erase(const std::string& hostName, AliasMemory* memory = nullptr);

 private:
  NameTable() = default;
  struct Entry {
    std::string program;
    unsigned number = 0;         // the alias's clash number; 0 for a plain name
    bool plain = false;          // the host name is a plain short name (twins included)
    unsigned char type = 0;      // the listing's d_type; 0 when unknown
    unsigned char widening = 0;  // the alias's widening (see AliasMaker)
  };
  // What an upper-cased text stands for: the entry whose program name it is, and the
  // host names that fold to it (a plain name's text is both). A slot exists only while
  // it stands for something.
  struct Folded {
    const std::string* program = nullptr;  // the entry whose program name folds to this
    size_t count = 0;                      // host names that fold to this text
    const std::string* host = nullptr;     // one of them
  };
  // A folder of plain names only, none alike but for case, as most folders are: its
  // entries kept in the listing's order and found by halves, without the maps below,
  // until the first change makes them.
  struct PlainEntry {
    std::string host;
    std::string program;  // the host name in code page 850
    std::string folded;   // upper-cased: program and host name alike
    unsigned char type = 0;
  };
  // Takes sorted host names with their plain forms and folded names as a plain folder;
  // false (nothing taken) when two of them are alike but for case.
  bool TakePlain(std::vector<std::string>& hostNames, std::vector<std::string>& plains,
                 std::vector<std::string>& folds, const std::vector<unsigned char>& types);
  void MakeMaps();
  const PlainEntry* FindPlainHost(const std::string& hostName) const;

  bool Taken(const std::string& folded) const;
  const std::string* Add(std::string hostName, Entry entry);
  // The same with the program name already upper-cased, or its slot already found.
  const std::string* Add(std::string hostName, Entry entry, std::string folded);
  const std::string* AddAt(std::string hostName, Entry entry, Folded& slot);
  // Adds an entry under the first alias of its group's widening that is free here and
  // in the memory, when given (which learns it).
  const std::string* AddAliased(std::string hostName, const AliasMaker& maker, bool plain,
                                unsigned char type, AliasMemory* memory);
  void DropIfUnused(const std::string& folded);

  // The other maps point at the keys of byHost_, which stay where they are.
  std::unordered_map<std::string, Entry> byHost_;
  // Upper-cased program names and upper-cased code page 850 host names.
  std::unordered_map<std::string, Folded> byFolded_;
  std::unordered_set<const std::string*> clashed_;  // aliases with a number above 1
  std::unordered_map<std::string, size_t> groups_;  // entries under an alias, by group
  // The keys of byHost_ in byte order as the listing was sorted; empty once an entry was
  // added or removed since.
  std::vector<const std::string*> order_;
  bool plainOnly_ = false;
  std::vector<PlainEntry> plain_;        // a plain folder's entries, by host name
  std::vector<uint32_t> plainByFolded_;  // their indexes in the order of folded names
};

// True when a listing taken at `listedAt` can be trusted for a folder whose last change
// is stamped `changedAt`: the change lies at least one timestamp tick before the listing,
// so that a later change in the same tick cannot go unseen. Whole-second stamps are taken
// for a coarse file system.
bool ListingTrusted(timespec listedAt, timespec changedAt);

// The cached tables of the folders most recently used, keyed by device and inode (and
// the path they were reached by, so that a folder removed and made again, which may get
// the same inode, never finds the old one's table). Both threads use it; every member
// takes the cache's lock.
class NameTables {
 public:
  static NameTables& Instance();

  // The entries of a folder, or the host's refusal to list it; their types as the
  // listing gave them in *types when given (see NameTable::Entries).
  Result<std::vector<NamedEntry>> Entries(const std::string& hostDir,
                                          std::vector<unsigned char>* types = nullptr);
  // The same for a folder held open (dirFd) whose path is hostDir.
  Result<std::vector<NamedEntry>> EntriesOf(int dirFd, const std::string& hostDir,
                                            std::vector<unsigned char>* types);
  // The same without keeping a table for a folder that has none kept: for a caller that
  // keeps the folder's names itself while it fills it (a copy's target folder), whose
  // changes then need no note, and for a listing read ahead, which one search takes.
  Result<std::vector<NamedEntry>> EntriesOnce(int dirFd, const std::string& hostDir,
                                              std::vector<unsigned char>* types = nullptr);
  // The program name of an entry; std::nullopt when the folder cannot be listed or the
  // name is not in it.
  std::optional<std::string> ProgramName(const std::string& hostDir,
                                         const std::string& hostName);
  // What a component names in a folder, checked against the disk: a table that disagrees
  // with the host about the entry found (or not found) is built again.
  ComponentMatch Match(const std::string& hostDir, std::string_view cp850Component);
  // The same in a folder held open (dirFd, whose path is hostDir): a fresh kept table's
  // match is checked relative to the folder, resolving no path; otherwise as Match.
  ComponentMatch MatchIn(int dirFd, const std::string& hostDir,
                         std::string_view cp850Component);

  // Our own change to an entry (file or folder) of a host folder. A removed or renamed
  // folder's own table and those of the folders below it are dropped.
  void NoteCreated(const std::string& hostPath);
  // The same for an entry made in a folder held open (folderFd).
  void NoteCreatedIn(int folderFd, const std::string& hostPath);
  void NoteRemoved(const std::string& hostPath);
  void NoteRemovedIn(int folderFd, const std::string& hostPath);
  void NoteRenamed(const std::string& fromHostPath, const std::string& toHostPath);
  // The kept table of a folder may have missed a change from outside: it is listed again
  // at its next use.
  void Distrust(const std::string& hostDir);

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    std::string path;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Cached {
    std::shared_ptr<NameTable> table;
    timespec modified{};
    timespec changed{};
    bool trusted = false;
    std::list<Key>::iterator age;
  };
  // untabled, for a table not kept: tried on a fresh listing first; true when it took the
  // names itself, and then no table is built and fn is not called.
  using Untabled = std::function<bool(std::vector<NameTable::Listed>&)>;
  template <typename Fn>
  auto WithTable(const std::string& hostDir, bool rebuild, Fn&& fn, int dirFd = -1,
                 bool keep = true, const Untabled& untabled = {})
      -> Result<decltype(fn(std::declval<const NameTable&>()))>;
  // The kept table of key when it still stands for the folder as st shows it; nullptr
  // when there is none. Called with mutex_ held.
  Cached* FreshTable(const Key& key, const struct stat& st);
  void Note(const std::string& hostPath, bool created, int folderFd = -1);
  void DropTree(const std::string& hostPath);
  // The run's memory of a folder's aliases (made when missing), and its bookkeeping once
  // a table was built or changed with it (before: its size until then). Both under
  // memoryMutex_.
  AliasMemory* MemoryOf(const Key& key);
  void Remembered(const Key& key, size_t before);
  void Drop(std::unordered_map<Key, Cached, KeyHash>::iterator it);
  void Evict();

  std::mutex mutex_;
  std::unordered_map<Key, Cached, KeyHash> tables_;
  std::list<Key> ages_;               // most recently used first
  std::multiset<std::string> paths_;  // the tables' folder paths, for DropTree
  size_t entries_ = 0;

  // The aliases the run handed out, by folder; they outlive the folders' tables. Taken
  // after mutex_ where both are held.
  struct Memory {
    AliasMemory aliases;
    std::list<Key>::iterator age;
  };
  std::mutex memoryMutex_;
  std::unordered_map<Key, Memory, KeyHash> memories_;
  std::list<Key> memoryAges_;  // most recently used first
  size_t remembered_ = 0;
};

// Shorthands for the file operations (see the top of this file).
inline void NoteCreated(const std::string& hostPath) {
  NameTables::Instance().NoteCreated(hostPath);
}
inline void NoteCreatedIn(int folderFd, const std::string& hostPath) {
  NameTables::Instance().NoteCreatedIn(folderFd, hostPath);
}
inline void NoteRemoved(const std::string& hostPath) {
  NameTables::Instance().NoteRemoved(hostPath);
}
inline void NoteRemovedIn(int folderFd, const std::string& hostPath) {
  NameTables::Instance().NoteRemovedIn(folderFd, hostPath);
}
inline void NoteRenamed(const std::string& fromHostPath, const std::string& toHostPath) {
  NameTables::Instance().NoteRenamed(fromHostPath, toHostPath);
}

}  // namespace dos

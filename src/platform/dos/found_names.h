// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/found_names.h: what a directory search knows of the entry it returned
// last besides its record (the host name behind an alias), and how much it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace dos {

// True when the real (host) name of the entry the search returned last matches a
// search pattern without regard to case; the name in its code page 850 form. False for
// a handle that is not open or has returned no entry.
bool FoundHostNameMatches(HDIR hdir, PCSZ pattern);

// The host name (UTF-8) of the entry the search returned last when the program sees it
// under an alias; nullptr when the entry shows its own name, for "." and "..", and for a
// handle that is not open. Valid until the search moves on or is closed.
const char* FoundAliasedHostName(HDIR hdir);

// The entry the search returned last: the host folder the search lists, the entry's
// host name there and the name the program saw. False for a handle that is not open, or
// when the last entry was "." or "..".
struct FoundEntry {
  std::string hostDir;
  std::string hostName;
  std::string programName;
  int dirFd = -1;           // the folder held open by the search while it is open; -1 for none
  unsigned char type = 0;   // the folder listing's d_type of the entry; 0 when not known
  FILEID id{};              // device and inode as the search saw them; zeros when not looked at
  uint64_t heldSerial = 0;  // the hold of the folder the search lists (a walk's); 0 for none
};
bool QueryFoundEntry(HDIR hdir, FoundEntry* entry);

// The device and inode of the entry the search returned last, as the search saw them;
// false (and zeros) when it did not look at them, or for "." and "..".
bool QueryFoundId(HDIR hdir, FILEID* id);

// The entries a search has still to hand out, the one it returned last first (host
// names and the types the listing gave), with the folder it holds open. False for a
// handle that is not open, or one that holds no folder open.
struct SearchEntry {
  std::string hostName;
  unsigned char type = 0;
};
struct EntriesAhead {
  std::string hostDir;
  int dirFd = -1;
  std::vector<SearchEntry> entries;
};
bool QueryEntriesAhead(HDIR hdir, EntriesAhead* ahead);

// The space on disk of the entry a program name names, as DosQueryPathInfo gives it in
// cbFileAlloc (a link counts itself), from one lstat: all that Size needs of a selected
// file.
APIRET QueryAllocatedSpace(PCSZ name, ULONGLONG* allocated);

// How much the searches a thread opens read of each entry. kKindAndSize: one lstat (and
// a stat for a link), giving the kind, read-only, sizes and the mount mark (from the
// device number), but no stored attributes and no stamps. kKind: only whether an entry is a
// directory, a link or a mount point, from the folder's own listing (an lstat only for
// directories and entries of unknown type); no sizes or stamps. Either is used only by searches
// whose mask lists hidden, system and directory entries alike, so that no entry is left out for
// want of its attributes.
enum class SearchDetail { kFull, kKindAndSize, kKind };
// Whether such searches have the folders they list listed ahead (see listing_ahead.h).
class ScopedListingsAhead {
 public:
  explicit ScopedListingsAhead(bool on);
  ~ScopedListingsAhead();
  ScopedListingsAhead(const ScopedListingsAhead&) = delete;
  ScopedListingsAhead& operator=(const ScopedListingsAhead&) = delete;

 private:
  bool old_;
};
// Whether the searches a thread opens that read everything of their entries read the
// details of a big folder's entries side by side when they open, for a caller that takes
// every entry at once (a pane's read).
class ScopedDetailsAtOnce {
 public:
  explicit ScopedDetailsAtOnce(bool on);
  ~ScopedDetailsAtOnce();
  ScopedDetailsAtOnce(const ScopedDetailsAtOnce&) = delete;
  ScopedDetailsAtOnce& operator=(const ScopedDetailsAtOnce&) = delete;

 private:
  bool old_;
};

class ScopedSearchDetail {
 public:
  explicit ScopedSearchDetail(SearchDetail detail);
  ~ScopedSearchDetail();
  ScopedSearchDetail(const ScopedSearchDetail&) = delete;
  ScopedSearchDetail& operator=(const ScopedSearchDetail&) = delete;

 private:
  SearchDetail old_;
};

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/short_names.h: the 8.3 names under which host entries reach the program:
// a host name that is a plain short name as it is, every other under a stable alias.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/core/result.h"

namespace dos {

// True for a code page 850 name that the program can show and read back as it is: at
// most 8 characters, then at most one dot and 1 to 3 more, made of letters, digits and
// _ - $ ! # @ ~ ( ) { }, not beginning with a dot and not a device name.
bool IsPlainShortName(std::string_view cp850);

// The code page 850 form of a host name that is a plain short name, else the empty text.
std::string PlainFormOf(std::string_view hostName);

// The alias of a host name with the given clash number (1 for the first choice, any
// number above 0 allowed). The first up to four legal characters of the name (leading
// dots skipped, letters upper-cased, accents dropped), "~", characters from a hash of the
// whole name to fill eight, then a dot and up to three legal characters of the last
// extension: "Documents" becomes something like DOCU~K7Q, ".bashrc" BASH~X2P. A name
// without a legal character begins with hash characters instead. Higher numbers try
// other hash characters, then give the hash more room by shortening the prefix to one
// character. Only A-Z, 0-9, _ and a ~ that is never first; never a device name.
std::string AliasFor(std::string_view hostName, unsigned number);

// AliasFor for one host name and many clash numbers, the name read once.
class AliasMaker {
 public:
  explicit AliasMaker(std::string_view hostName);
  std::string For(unsigned number) const;
  // The same with the prefix shortened by `widening` characters (at least one is kept),
  // so that the hash has more room: a folder with many names of one group uses it.
  std::string For(unsigned number, unsigned widening) const;

  // The names whose aliases share a prefix and an extension, and so may clash.
  std::string Group() const { return prefix_ + extension_; }
  // The widening for a group of that many names in one folder: the least that leaves
  // about one name in 400 under a clash number (three hash characters serve 233 names,
  // four 8,398, five 302,330).
  unsigned WideningFor(size_t names) const;

 private:
  std::string ForIndex(unsigned index) const;

  uint64_t hash_;
  std::string prefix_;     // the full prefix, before any shortening
  std::string extension_;  // "." and its characters, or empty
};

// One entry of a host folder with the name the program sees.
struct NamedEntry {
  std::string host;     // UTF-8, as the host stores it
  std::string program;  // code page 850: the name itself or its alias

  bool operator==(const NamedEntry&) const = default;
};

// Every entry of a host folder except "." and "..", in the byte order of the host names,
// with the names the program sees. Fails with the return code of the host's refusal.
// Served from the folder's cached name table (see name_table.h). *types, when given,
// gets each entry's type as the listing gave it (a dirent d_type, 0 when unknown).
Result<std::vector<NamedEntry>> ListNamedEntries(const std::string& hostDir,
                                                 std::vector<unsigned char>* types = nullptr);

// The program name of one entry of a host folder (from the folder's name table, which
// settles twins and clashes); for a name the folder does not hold, its own short form.
std::string ProgramNameIn(const std::string& hostDir, const std::string& hostName);

}  // namespace dos

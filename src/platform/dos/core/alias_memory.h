// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/alias_memory.h: the aliases a run has handed out in one folder, so that an
// entry keeps its alias while it exists, whatever comes and goes beside it, and no other
// entry of the folder is ever given an alias that was once another's.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace dos {

class AliasMemory {
 public:
  // The alias last handed out to a host name, or nullptr.
  const std::string* AliasOf(const std::string& host) const;
  // The host name an alias was handed out to, or nullptr.
  const std::string* HolderOf(const std::string& alias) const;
  // True when the alias may go to the host name: never handed out, or handed out to it.
  bool FreeFor(const std::string& alias, const std::string& host) const;
  // Notes an alias handed out; one the host held before stays its own.
  void Remember(const std::string& host, const std::string& alias);
  size_t Size() const { return holderOf_.size(); }

 private:
  std::unordered_map<std::string, std::string> aliasOf_;   // host name -> alias
  std::unordered_map<std::string, std::string> holderOf_;  // alias -> host name
};

}  // namespace dos

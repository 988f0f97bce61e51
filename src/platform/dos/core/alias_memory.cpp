// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/alias_memory.cpp: the aliases handed out in one folder.
#include "platform/dos/core/alias_memory.h"

namespace dos {

// Two maps record the aliases handed out, one by host name and one by alias. Remember does not
// check for a clash, so FreeFor has to be asked first.
const std::string* AliasMemory::AliasOf(const std::string& host) const {
  auto it = aliasOf_.find(host);
  return it == aliasOf_.end() ? nullptr : &it->second;
}

const std::string* AliasMemory::HolderOf(const std::string& alias) const {
  auto it = holderOf_.find(alias);
  return it == holderOf_.end() ? nullptr : &it->second;
}

bool AliasMemory::FreeFor(const std::string& alias, const std::string& host) const {
  auto it = holderOf_.find(alias);
  return it == holderOf_.end() || it->second == host;
}

void AliasMemory::Remember(const std::string& host, const std::string& alias) {
  aliasOf_[host] = alias;
  // emplace keeps the first holder, and a host's older aliases stay listed.
  holderOf_.emplace(alias, host);
}

}  // namespace dos

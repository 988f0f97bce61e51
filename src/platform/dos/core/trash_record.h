// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_record.h: the record of what the last Erase moved to the trash
// ($XDG_STATE_HOME/kestrand/last-erase), so that UNDELETE can put it back.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/core/unique_fd.h"

namespace dos {

// An entry an Erase moved: the trash it went to (host path), its name there, and the
// host path it had.
struct ErasedEntry {
  std::string trash;
  std::string name;
  std::string original;
};

// The record's file.
std::string EraseRecordPath();

// The record of one Erase, written as the Erase goes.
class EraseRecord {
 public:
  EraseRecord() = default;
  EraseRecord(const EraseRecord&) = delete;
  EraseRecord& operator=(const EraseRecord&) = delete;

  // Adds an entry; the first one an Erase adds replaces the record of the Erase before.
  void Add(const ErasedEntry& entry);

 private:
  UniqueFd fd_;
  bool started_ = false;
};

// The entries the record holds, in the order they were erased.
std::vector<ErasedEntry> ReadEraseRecord();
// Replaces the record with these entries; with none it is removed.
void ReplaceEraseRecord(const std::vector<ErasedEntry>& entries);

}  // namespace dos

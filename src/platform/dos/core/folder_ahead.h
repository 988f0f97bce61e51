// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/folder_ahead.h: folders of plain files copied whole ahead of a copy's
// walk. When the walk makes the first subfolder of a source folder in its target folder,
// the I/O threads build the next subfolders there, each under a hidden name: a folder
// whose entries are all plain files or links gets them copied in, in the listing's order,
// until one fails or is too big to copy unseen. The walk takes each built folder as it
// reaches it and each file in its own order, and only then does the folder take its
// place (see TargetFolder), so that what anyone sees is what the walk would have made
// by itself; folders it does not take are removed unseen.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"

namespace dos {

// A folder built ahead in a target folder, under a hidden name.
struct StagedFolder {
  UniqueFd fd;
  std::string hiddenName;
  FILEID source{};                        // the source folder it copies
  std::unordered_set<std::string> built;  // the host names of the files copied in
};

// Removes a staged folder that will not be used: the files copied in, then the folder.
void RemoveStagedFolder(int targetFd, StagedFolder* staged);

class FolderCopiesAhead {
 public:
  // At most this many folders are built ahead and not yet taken, over all walks; a
  // folder holds at most so many bytes of copies, none of one file bigger than
  // kMostFileBytes (such a file and those after it are left to the walk), and one of
  // more than kMostEntries entries is not built ahead.
  static constexpr size_t kMostFolders = 16;
  static constexpr unsigned long long kMostFolderBytes = 4ull << 20;
  static constexpr unsigned long long kMostFileBytes = 1ull << 20;
  static constexpr size_t kMostEntries = 4096;

  // Builds into the target folder held open as targetFd (outliving this), on device.
  FolderCopiesAhead(int targetFd, dev_t device);
  // Stops the builds (within one block), waits for them and removes every folder built
  // and not taken.
  ~FolderCopiesAhead();
  FolderCopiesAhead(const FolderCopiesAhead&) = delete;
  FolderCopiesAhead& operator=(const FolderCopiesAhead&) = delete;

  // Plans the subfolders among a search's entries to come (held open as sourceFd, its
  // path sourceDir), in the walk's order.
  void Plan(int sourceFd, const std::string& sourceDir,
            const std::vector<SearchEntry>& entries);
  // The folder built for the subfolder hostName, which the walk has entered (source: its
  // device and inode); waits for its build. Folders planned before it are removed.
  // std::nullopt when it was not planned, not built (not plain files only, or not started
  // yet) or is another folder now: the walk then makes it itself.
  std::optional<StagedFolder> Take(const std::string& hostName, const FILEID& source);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash.cpp: an Erase's moves to the trash.
#include "platform/dos/trash.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

namespace dos {

// Moves named entries into the trash of the file system they lie on. Put resolves a name, turns
// away drive roots, read-only files and folders that hold a current directory, then opens the
// parent folder. TrashFor picks the trash by that folder's device and keeps it in trashes_, so
// later entries on the same device reuse it.
Result<TrashDir*> TrashRun::TrashFor(int folderFd) {
  struct stat folder {};
  if (fstat(folderFd, &folder) != 0) return Fail{ApiretFromErrno(errno)};
  for (auto& [device, trash] : trashes_) {
    if (device == folder.st_dev) return &trash;
  }
  auto trash = TrashDir::ForFolder(folderFd);
  if (!trash.ok()) return Fail{trash.error()};
  trashes_.emplace_back(folder.st_dev, std::move(*trash));
  return &trashes_.back().second;
}

APIRET TrashRun::Put(PCSZ name) {
  CheckAlive();
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  auto entry = ResolveName(name, Resolve::kExisting);
  if (!entry.ok()) return entry.error();
  if (entry->components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  struct stat st {};
  if (APIRET rc = StatusOf(*entry, &st); rc != NO_ERROR) return rc;
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  if (S_ISDIR(st.st_mode) && HoldsCurrentDirectory(entry->hostPath)) {
    return ERROR_CURRENT_DIRECTORY;
  }
  // The parent is every component but the last: for A/B/C the folder opened is A/B, and C is moved
  // by name from that handle.
  HostComponents folderComponents(entry->components.begin(), entry->components.end() - 1);
  const std::string folderPath = JoinHostPath(entry->root, folderComponents);
  UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return ApiretFromErrno(errno, folderPath);
  auto trash = TrashFor(folder.get());
  if (!trash.ok()) return trash.error();
  const std::string& hostName = entry->components.back();
  auto trashed = (*trash)->Put(folder.get(), hostName);
  if (!trashed.ok()) return trashed.error();
  NoteRemovedIn(folder.get(), entry->hostPath);
  // Added only after the move succeeded, with the name the trash gave the entry, which differs
  // from hostName when that one was taken.
  record_.Add({(*trash)->path(), trashed->name, trashed->originalPath});
  return NO_ERROR;
}

}  // namespace dos

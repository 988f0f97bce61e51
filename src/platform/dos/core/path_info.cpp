// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/path_info.cpp: DosQueryPathInfo, DosSetPathInfo and DosQueryFileId.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/file_info.h"
#include "platform/dos/core/held_folders.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/walk_at.h"

namespace {

// Gives an empty name for a drive's root, which has no components; calling back() on the empty
// list would be undefined.
std::string LastComponent(const dos::ResolvedName& name) {
  return name.components.empty() ? std::string() : name.components.back();
}

dos::EntryKind KindOf(const dos::ResolvedName& name) {
  // A drive's root is no entry of a folder: neither hidden by name nor a mount below.
  return name.components.empty() ? dos::EntryKind::kDotEntry : dos::EntryKind::kNamed;
}

}  // namespace

// The arguments are checked in a fixed order, pointers, then level, then size, before any name is
// looked up, so a bad call gets the same code whether or not the entry exists.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  dos::CheckAlive();
  if (pszPathName == nullptr || pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  // A starting value only: both branches below replace it.
  dos::Result<dos::EntryInfo> info = dos::Fail{ERROR_FILE_NOT_FOUND};
  // A held entry brings its own path and host name, so ResolveName is skipped for it; other names
  // must resolve to something that exists.
  if (auto held = dos::HeldEntry(pszPathName)) {
    info = dos::ReadEntryInfo(held->path, held->hostName);
  } else {
    auto resolved = dos::ResolveName(pszPathName, dos::Resolve::kExisting);
    if (!resolved.ok()) return resolved.error();
    info = dos::ReadEntryInfo(resolved->hostPath, LastComponent(*resolved), KindOf(*resolved));
  }
  if (!info.ok()) return info.error();
  // Filled in a local and copied out in one go at the end: the caller's buffer is untyped and may
  // not be aligned for the structure, and it stays untouched on every failure.
  FILESTATUS3 status{};
  status.fdateCreation = info->creationDate;
  status.ftimeCreation = info->creationTime;
  status.fdateLastAccess = info->accessDate;
  status.ftimeLastAccess = info->accessTime;
  status.fdateLastWrite = info->writeDate;
  status.ftimeLastWrite = info->writeTime;
  status.cbFile = info->size;
  status.cbFileAlloc = info->allocated;
  status.attrFile = info->attributes;
  std::memcpy(pInfoBuf, &status, sizeof status);
  return NO_ERROR;
}

APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                      ULONG flOptions) {
  dos::CheckAlive();
  (void)flOptions;
  if (pszPathName == nullptr || pInfoBuf == nullptr) return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  FILESTATUS3 status;
  // Copied rather than cast, as the caller's pointer carries no promise of alignment.
  std::memcpy(&status, pInfoBuf, sizeof status);
  return dos::SetShownPathInfo(pszPathName, &status, nullptr);
}

// Attributes go first and timestamps second, with no rollback. If the attributes fail, the
// timestamps are not tried; if the timestamps fail, the new attributes stay. The same `shown` goes
// to both writes, null when the call comes from DosSetPathInfo.
APIRET dos::SetShownPathInfo(PCSZ name, const FILESTATUS3* status, const FILEID* shown) {
  dos::CheckAlive();
  if (name == nullptr || status == nullptr) return ERROR_INVALID_PARAMETER;
  if (auto held = dos::HeldEntry(name)) {
    APIRET rc = dos::WriteAttributes(held->path, held->hostName, status->attrFile, shown);
    if (rc != NO_ERROR) return rc;
    return dos::WriteTimestamps(held->path, *status, shown);
  }
  auto resolved = dos::ResolveName(name, dos::Resolve::kExisting);
  if (!resolved.ok()) return resolved.error();
  APIRET rc = dos::WriteAttributes(resolved->hostPath, LastComponent(*resolved),
                                   status->attrFile, shown);
  if (rc != NO_ERROR) return rc;
  return dos::WriteTimestamps(resolved->hostPath, *status, shown);
}

// The id is the pair of device and inode, so two hard links to one file give equal ids. StatusOf
// does not follow links, so a symbolic link gives its own id and not its target's. *pId is written
// only on success.
APIRET DosQueryFileId(PCSZ pszPathName, FILEID* pId) {
  dos::CheckAlive();
  if (pszPathName == nullptr || pId == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = dos::ResolveName(pszPathName, dos::Resolve::kExisting);
  if (!resolved.ok()) return resolved.error();
  struct stat st {};
  if (APIRET rc = dos::StatusOf(*resolved, &st); rc != NO_ERROR) return rc;
  *pId = FILEID{static_cast<ULONGLONG>(st.st_dev), static_cast<ULONGLONG>(st.st_ino)};
  return NO_ERROR;
}

APIRET dos::QueryAllocatedSpace(PCSZ name, ULONGLONG* allocated) {
  dos::CheckAlive();
  if (name == nullptr || allocated == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = dos::ResolveName(name, dos::Resolve::kExisting);
  if (!resolved.ok()) return resolved.error();
  struct stat st {};
  if (APIRET rc = dos::StatusOf(*resolved, &st); rc != NO_ERROR) return rc;
  // A reference into `resolved`, which outlives the callback below that uses it.
  const std::string& path = resolved->hostPath;
  *allocated = dos::KindAndSizeOf(st, [&](struct stat* target) {
                 // StatusOf described the entry itself, perhaps a link; this callback uses stat,
                 // which follows the link, to supply the target's status.
                 return stat(path.c_str(), target);
               }).allocated;
  return NO_ERROR;
}

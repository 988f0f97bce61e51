// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/current_dir.cpp: the current drive and the current directory of each drive.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

// Reads and changes the current drive and the drives' current directories, all held in the one
// DriveMap and numbered from 1 for A:. The calls run CheckAlive first and reach the map through
// accessors that lock per call, so the steps of one query are not a single atomic look. Setting a
// directory changes it on the drive the name resolved to and leaves the current drive as it was.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  dos::CheckAlive();
  if (pdisknum == nullptr || plogical == nullptr) return ERROR_INVALID_PARAMETER;
  auto& drives = dos::DriveMap::Instance();
  *pdisknum = drives.CurrentDrive();
  *plogical = drives.LogicalMap();
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) {
  dos::CheckAlive();
  auto& drives = dos::DriveMap::Instance();
  if (!drives.Root(disknum)) return ERROR_INVALID_DRIVE;
  drives.SetCurrentDrive(disknum);
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  dos::CheckAlive();
  if (pcbBuf == nullptr) return ERROR_INVALID_PARAMETER;
  auto& drives = dos::DriveMap::Instance();
  ULONG drive = disknum == 0 ? drives.CurrentDrive() : disknum;
  auto root = drives.Root(drive);
  if (!root) return ERROR_INVALID_DRIVE;
  if (!dos::DriveReady(*root)) return ERROR_NOT_READY;
  std::string text = dos::ProgramRelativePath(*root, drives.CurrentDirectory(drive));
  ULONG needed = static_cast<ULONG>(text.size() + 1);
  // A null buffer serves as a size query. The size counts the closing NUL: a path of 7 characters
  // needs 8 bytes, and a buffer of exactly 8 is enough.
  if (pBuf == nullptr || *pcbBuf < needed) {
    *pcbBuf = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(pBuf, text.c_str(), needed);
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
  dos::CheckAlive();
  if (pszDir == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = dos::ResolveName(pszDir, dos::Resolve::kExisting);
  if (!resolved.ok()) {
    APIRET rc = resolved.error();
    // The whole name is meant to be a folder, so a missing last part is a missing path too.
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  }
  // "path/." resolves only for a folder, and only one that may be entered.
  if (access((resolved->hostPath + "/.").c_str(), X_OK) != 0) {
    return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  }
  dos::DriveMap::Instance().SetCurrentDirectory(resolved->drive, resolved->components);
  return NO_ERROR;
}

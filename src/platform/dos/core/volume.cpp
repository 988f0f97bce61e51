// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/volume.cpp: DosQueryFSInfo (label, serial and allocation of a drive) and
// DosError.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"

namespace {

std::atomic<ULONG> g_hardErrors{FERR_ENABLEHARDERR};

// The label of a drive: its folder's base name upper-cased, at most 11 characters;
// empty for the host's root.
std::string LabelOf(const std::string& root) {
  if (root == "/") return {};
  std::string base = root.substr(root.find_last_of('/') + 1);
  std::string label = dos::Cp850UpperText(dos::Utf8ToCp850(base));
  for (char& c : label) {
    if (static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  if (label.size() > 11) label.resize(11);
  return label;
}

}  // namespace

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  dos::CheckAlive();
  if (pBuf == nullptr) return ERROR_INVALID_PARAMETER;
  auto& drives = dos::DriveMap::Instance();
  ULONG drive = disknum == 0 ? drives.CurrentDrive() : disknum;
  auto root = drives.Root(drive);
  if (!root) return ERROR_INVALID_DRIVE;
  struct stat st {};
  if (!dos::DriveReady(*root) || stat(root->c_str(), &st) != 0) return ERROR_NOT_READY;

  if (infolevel == FSIL_VOLSER) {
    if (cbBuf < sizeof(FSINFO)) return ERROR_BUFFER_OVERFLOW;
    FSINFO info{};
    auto device = static_cast<ULONGLONG>(st.st_dev);
    info.ulVSN = static_cast<ULONG>(device ^ (device >> 32));
    std::string label = LabelOf(*root);
    info.vol.cch = static_cast<BYTE>(label.size());
    std::memcpy(info.vol.szVolLabel, label.c_str(), label.size() + 1);
    std::memcpy(pBuf, &info, sizeof info);
    return NO_ERROR;
  }
  if (infolevel == FSIL_ALLOC) {
    if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    struct statvfs vfs {};
    if (statvfs(root->c_str(), &vfs) != 0) return dos::ApiretFromErrno(errno);
    FSALLOCATE alloc{};
    alloc.cbSector = 512;
    ULONGLONG unitBytes = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    ULONGLONG sectorsPerUnit = unitBytes >= 512 ? unitBytes / 512 : 1;
    ULONGLONG units = static_cast<ULONGLONG>(vfs.f_blocks) * unitBytes / (sectorsPerUnit * 512);
    ULONGLONG available =
        static_cast<ULONGLONG>(vfs.f_bavail) * unitBytes / (sectorsPerUnit * 512);
    // Larger units keep the counts within 32 bits on large volumes.
    while (units > 0xFFFFFFFFull && sectorsPerUnit <= 0x7FFFFFFFull) {
      sectorsPerUnit *= 2;
      units /= 2;
      available /= 2;
    }
    alloc.idFileSystem = static_cast<ULONG>(vfs.f_fsid);
    alloc.cSectorUnit = static_cast<ULONG>(sectorsPerUnit);
    alloc.cUnit = static_cast<ULONG>(units);
    alloc.cUnitAvail = static_cast<ULONG>(available);
    std::memcpy(pBuf, &alloc, sizeof alloc);
    return NO_ERROR;
  }
  return ERROR_INVALID_LEVEL;
}

// The host has no hard-error pop-ups; the setting is kept and a failing drive always
// fails quietly with its return code.
APIRET DosError(ULONG error) {
  dos::CheckAlive();
  if ((error & ~0x3u) != 0) return ERROR_INVALID_PARAMETER;
  g_hardErrors = error;
  return NO_ERROR;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/held_folders.cpp: entering and leaving the folders of a walk by handle.
#include "platform/dos/core/held_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/walk_at.h"

namespace dos {
namespace {

thread_local std::vector<HeldFolder> t_held;

// The folder's place, and its status where asked for, from one statx.
bool PlaceOf(int fd, FolderPlace* place, struct stat* status = nullptr) {
  struct statx sx {};
  const unsigned mask = STATX_INO | STATX_MNT_ID | (status != nullptr ? STATX_BASIC_STATS : 0);
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, mask, &sx) != 0) return false;
  const dev_t device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  place->id = FILEID{static_cast<ULONGLONG>(device), static_cast<ULONGLONG>(sx.stx_ino)};
  place->mount = (sx.stx_mask & STATX_MNT_ID) != 0 ? sx.stx_mnt_id : 0;
  place->mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                     (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  if (status != nullptr) {
    *status = {};
    status->st_dev = device;
    status->st_ino = sx.stx_ino;
    status->st_mode = sx.stx_mode;
    status->st_nlink = sx.stx_nlink;
    status->st_uid = sx.stx_uid;
    status->st_gid = sx.stx_gid;
    status->st_size = static_cast<off_t>(sx.stx_size);
    status->st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    status->st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    status->st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
  }
  return true;
}

// A folder opened to be walked, as Hold keeps it.
struct Opened {
  UniqueFd fd;
  FolderPlace place;
  struct stat status {};
  bool listable = true;
};

APIRET EnterFailure(int error) {
  if (error == EACCES || error == EPERM) return ERROR_ACCESS_DENIED;
  // A link (ELOOP) or no folder any more (ENOTDIR, ENOENT): not the folder listed.
  return ERROR_PATH_NOT_FOUND;
}

// Opens the entry `name` of the folder parentFd as a folder to walk: never through a
// link, the folder the listing saw (listed, when known), on the parent's mount and not
// the root of another, and one that may be entered. parentPlace: the parent's, when the
// caller holds it.
APIRET OpenToWalk(int parentFd, const std::string& name, const FILEID* listed, Opened* out,
                  const FolderPlace* parentPlace = nullptr) {
  constexpr int kFlags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Opened opened;
  opened.fd = UniqueFd(openat(parentFd, name.c_str(), O_RDONLY | kFlags));
  // A folder that may be entered but not listed is entered; its listing fails then.
  if (!opened.fd.valid() && errno == EACCES) {
    opened.fd = UniqueFd(openat(parentFd, name.c_str(), O_PATH | kFlags));
    opened.listable = false;
  }
  if (!opened.fd.valid()) return EnterFailure(errno);
  FolderPlace parent;
  if (parentPlace != nullptr) {
    parent = *parentPlace;
  } else if (!PlaceOf(parentFd, &parent)) {
    return ApiretFromErrno(errno, name);
  }
  const FolderPlace& entered = opened.place;
  if (!PlaceOf(opened.fd.get(), &opened.place, &opened.status)) {
    return ApiretFromErrno(errno, name);
  }
  if (listed != nullptr &&
      (listed->device != entered.id.device || listed->inode != entered.id.inode)) {
    return ERROR_PATH_NOT_FOUND;
  }
  if (entered.mountRoot || entered.id.device != parent.id.device ||
      (entered.mount != 0 && parent.mount != 0 && entered.mount != parent.mount)) {
    return ERROR_NOT_SAME_DEVICE;
  }
  if (faccessat(opened.fd.get(), ".", X_OK, 0) != 0) return EnterFailure(errno);
  *out = std::move(opened);
  return NO_ERROR;
}

uint64_t NextHoldSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

void Hold(Opened opened, ULONG drive, HostComponents components, HDIR enteredFrom = 0) {
  auto root = DriveMap::Instance().Root(drive);
  HeldFolder held;
  held.fd = std::move(opened.fd);
  held.hostPath = JoinHostPath(root.value_or("/"), components);
  held.drive = drive;
  held.components = components;
  held.enteredFrom = enteredFrom;
  held.place = opened.place;
  held.status = opened.status;
  held.listable = opened.listable;
  held.serial = NextHoldSerial();
  t_held.push_back(std::move(held));
  DriveMap::Instance().SetCurrentDirectory(drive, std::move(components));
}

}  // namespace

const HeldFolder* InnermostHeldFolder() { return t_held.empty() ? nullptr : &t_held.back(); }

std::optional<HeldName> HeldEntry(std::string_view name) {
  if (t_held.empty() || name.empty() || name.find_first_of("\\/:") != std::string_view::npos) {
    return std::nullopt;
  }
  const HeldFolder& held = t_held.back();
  ComponentMatch match = MatchComponent(held.hostPath, name);
  if (match.kind != ComponentMatch::kFound) return std::nullopt;
  HeldName out;
  out.path = "/proc/self/fd/" + std::to_string(held.fd.get()) + "/" + match.host;
  struct stat st {};
  if (lstat(out.path.c_str(), &st) != 0) return std::nullopt;  // no /proc: by the path
  out.hostName = std::move(match.host);
  return out;
}

APIRET EnterFoundFolder(HDIR search) {
  CheckAlive();
  FoundEntry found;
  if (!QueryFoundEntry(search, &found) || found.dirFd < 0) return ERROR_INVALID_HANDLE;
  // A walk that began in a folder it does not hold (Find's, from the root) holds the
  // folders from the first one it enters.
  ULONG drive = 0;
  HostComponents components;
  if (!t_held.empty()) {
    drive = t_held.back().drive;
    components = t_held.back().components;
  } else if (auto located = DriveMap::Instance().Locate(found.hostDir)) {
    drive = located->first;
    components = std::move(located->second);
  } else {
    return ERROR_PATH_NOT_FOUND;
  }
  Opened opened;
  const bool known = found.id.device != 0 || found.id.inode != 0;
  // A search of the held folder lists the very folder the handle was opened on.
  const FolderPlace* parentPlace =
      !t_held.empty() && found.heldSerial != 0 && found.heldSerial == t_held.back().serial
          ? &t_held.back().place
          : nullptr;
  if (APIRET rc = OpenToWalk(found.dirFd, found.hostName, known ? &found.id : nullptr, &opened,
                             parentPlace);
      rc != NO_ERROR) {
    return rc;
  }
  components.push_back(found.hostName);
  Hold(std::move(opened), drive, std::move(components), search);
  return NO_ERROR;
}

APIRET EnterFolder(PCSZ name, const FILEID* shown) {
  CheckAlive();
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = ResolveName(name, Resolve::kExisting);
  if (!resolved.ok()) {
    return resolved.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : resolved.error();
  }
  if (resolved->components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  HostComponents parent = resolved->components;
  parent.pop_back();
  // The folder the name lies in is the walk's, or opened by its path once.
  UniqueFd parentFd;
  int parentAt = -1;
  const FolderPlace* parentPlace = nullptr;
  if (!t_held.empty() && t_held.back().drive == resolved->drive &&
      t_held.back().components == parent) {
    parentAt = t_held.back().fd.get();
    parentPlace = &t_held.back().place;
  } else {
    parentFd = UniqueFd(
        open(JoinHostPath(resolved->root, parent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.valid()) return EnterFailure(errno);
    parentAt = parentFd.get();
  }
  FILEID listed{};
  const bool known = shown != nullptr || resolved->status.has_value();
  if (shown != nullptr) {
    listed = *shown;  // what the line showed, not what the name leads to now
  } else if (known) {
    listed = {static_cast<ULONGLONG>(resolved->status->st_dev),
              static_cast<ULONGLONG>(resolved->status->st_ino)};
  }
  Opened opened;
  if (APIRET rc = OpenToWalk(parentAt, resolved->components.back(), known ? &listed : nullptr,
                             &opened, parentPlace);
      rc != NO_ERROR) {
    return rc;
  }
  Hold(std::move(opened), resolved->drive, resolved->components);
  return NO_ERROR;
}

bool HeldFolderId(FILEID* id) {
  if (t_held.empty()) return false;
  *id = t_held.back().place.id;  // a handle's folder keeps its device and inode
  return true;
}

APIRET LeaveFolder() {
  CheckAlive();
  if (t_held.empty()) return ERROR_INVALID_HANDLE;
  HeldFolder left = std::move(t_held.back());
  t_held.pop_back();
  HostComponents parent = std::move(left.components);
  parent.pop_back();
  DriveMap::Instance().SetCurrentDirectory(left.drive, std::move(parent));
  return NO_ERROR;
}

APIRET RemoveFoundFolder(HDIR search) {
  CheckAlive();
  FoundEntry found;
  if (!QueryFoundEntry(search, &found) || found.dirFd < 0) return ERROR_INVALID_HANDLE;
  const std::string path = JoinHostPath(found.hostDir, {found.hostName});
  // Never through a link: a folder swapped for one is not removed.
  if (unlinkat(found.dirFd, found.hostName.c_str(), AT_REMOVEDIR) != 0) {
    int error = errno;
    if (error == ENOTEMPTY || error == EEXIST) return ERROR_DIR_NOT_EMPTY;
    if (error == ENOTDIR) return ERROR_ACCESS_DENIED;
    return ApiretFromErrno(error, path);
  }
  NoteRemovedIn(found.dirFd, path);
  return NO_ERROR;
}

}  // namespace dos

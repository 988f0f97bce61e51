// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/file_ops.cpp: DosMove, DosDelete, DosCreateDir and DosDeleteDir, and the
// moves of a walk into a target folder.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/core/closes_aside.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/file_info.h"
#include "platform/dos/core/name_keeping.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/walk_at.h"

namespace {

// Renames without ever replacing an existing entry, each side relative to a folder held
// open (or AT_FDCWD with a full path).
int RenameNoReplace(int fromFd, const char* from, int toFd, const char* to) {
  if (renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename.
  struct stat st {};
  if (fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(fromFd, from, toFd, to) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  return RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

// Whether the source entry and the folder the target goes into lie on one host file system.
bool OnOneFileSystem(const dos::ResolvedName& source, const dos::ResolvedName& target) {
  struct stat from {};
  struct stat into {};
  const size_t slash = target.hostPath.rfind('/');
  const std::string folder = slash == 0 ? "/" : target.hostPath.substr(0, slash);
  return lstat(source.hostPath.c_str(), &from) == 0 && stat(folder.c_str(), &into) == 0 &&
         from.st_dev == into.st_dev;
}

// The answer DosMove gives for a failed rename.
APIRET MoveFailure(int error, const std::string& target) {
  if (error == EEXIST || error == ENOTEMPTY || error == EINVAL) return ERROR_ACCESS_DENIED;
  // One device seen through two mounts (a bind mount) still refuses the rename.
  if (error == EXDEV) return ERROR_NOT_SAME_DEVICE;
  return dos::ApiretFromErrno(error, target);
}

// Moves an entry of a source folder into a target folder under the name the target
// folder gives it, as DosMove does. The entry is named relative to the source folder
// held open (sourceFd, by its host name) or, with AT_FDCWD, by its full path; source is
// its full path for the texts and the notes.
APIRET MoveEntryInto(int sourceFd, const std::string& source, const std::string& hostName,
                     std::string_view programName, dos::TargetFolder* target,
                     const FILEID* shown = nullptr) {
  bool known = false;
  std::string name = target->TargetName(hostName, programName, &known);
  std::string targetPath = dos::JoinHostPath(target->hostPath(), {name});
  if (targetPath == source) return NO_ERROR;  // names itself
  const char* from = sourceFd == AT_FDCWD ? source.c_str() : hostName.c_str();
  struct stat st {};
  struct stat into {};
  if (fstatat(sourceFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return dos::ApiretFromErrno(errno, source);
  }
  if (!dos::IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  if (fstat(target->fd(), &into) != 0) return dos::ApiretFromErrno(errno, target->hostPath());
  if (st.st_dev != into.st_dev) return ERROR_NOT_SAME_DEVICE;
  struct stat existing {};
  if (fstatat(target->fd(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return ERROR_ACCESS_DENIED;
  }
  if (known && name != hostName) {
    // The entry the folder knew under another name has gone: the source keeps its own.
    name = hostName;
    targetPath = dos::JoinHostPath(target->hostPath(), {name});
    if (fstatat(target->fd(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      return ERROR_ACCESS_DENIED;
    }
  }
  int error = RenameNoReplace(sourceFd, from, target->fd(), name.c_str());
  if (error != 0) return MoveFailure(error, targetPath);
  if (sourceFd == AT_FDCWD) {
    dos::NoteRemoved(source);
  } else {
    dos::NoteRemovedIn(sourceFd, source);
  }
  dos::NoteCreatedIn(target->fd(), targetPath);
  target->Note(name, programName);
  return NO_ERROR;
}

}  // namespace

namespace dos {

APIRET MoveFoundEntry(HDIR search, TargetFolder* target) {
  CheckAlive();
  FoundEntry found;
  if (target == nullptr || !QueryFoundEntry(search, &found)) return ERROR_INVALID_HANDLE;
  return MoveEntryInto(found.dirFd >= 0 ? found.dirFd : AT_FDCWD,
                       JoinHostPath(found.hostDir, {found.hostName}), found.hostName,
                       found.programName, target);
}

APIRET MoveInto(PCSZ sourceName, TargetFolder* target, const FILEID* shown) {
  CheckAlive();
  if (sourceName == nullptr || target == nullptr) return ERROR_INVALID_PARAMETER;
  auto source = ResolveName(sourceName, Resolve::kExisting);
  if (!source.ok()) return source.error();
  if (source->components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  return MoveEntryInto(AT_FDCWD, source->hostPath, source->components.back(),
                       LastProgramComponent(sourceName), target, shown);
}

}  // namespace dos

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  dos::CheckAlive();
  if (pszOld == nullptr || pszNew == nullptr) return ERROR_INVALID_PARAMETER;
  auto source = dos::ResolveName(pszOld, dos::Resolve::kExisting);
  if (!source.ok()) return source.error();
  auto target = dos::ResolveName(pszNew, dos::Resolve::kMayBeNew);
  if (!target.ok()) return target.error();
  if (source->components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  // Two drive letters may share a host file system; then a rename moves the entry.
  if (target->drive != source->drive && !OnOneFileSystem(*source, *target)) {
    return ERROR_NOT_SAME_DEVICE;
  }
  if (target->hostPath == source->hostPath) return NO_ERROR;  // names itself
  dos::KeepSourceName(*source, pszOld, *target, pszNew);
  if (target->exists) return ERROR_ACCESS_DENIED;
  if (target->hostPath == source->hostPath) return NO_ERROR;
  int error = RenameNoReplace(source->hostPath, target->hostPath);
  if (error != 0) return MoveFailure(error, target->hostPath);
  dos::NoteRenamed(source->hostPath, target->hostPath);
  return NO_ERROR;
}

APIRET DosDelete(PCSZ pszFile) { return dos::DeleteShown(pszFile, nullptr); }

APIRET dos::DeleteShown(PCSZ pszFile, const FILEID* shown) {
  dos::CheckAlive();
  if (pszFile == nullptr) return ERROR_INVALID_PARAMETER;
  auto file = dos::ResolveName(pszFile, dos::Resolve::kExisting);
  if (!file.ok()) return file.error();
  struct stat st {};
  dos::ClosesAside* aside = dos::ClosesAside::OfThisThread();
  dos::UniqueFd held = aside != nullptr ? dos::HoldEntry(AT_FDCWD, file->hostPath.c_str(), &st)
                                        : dos::UniqueFd();
  if (held.valid()) {
    // Looked at through the handle it goes with, right before the name goes.
    if (!dos::IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  } else if (shown != nullptr) {
    // Looked at again right before it goes: unlink takes no handle.
    if (lstat(file->hostPath.c_str(), &st) != 0)
      return dos::ApiretFromErrno(errno, file->hostPath);
    if (!dos::IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  } else if (APIRET rc = dos::StatusOf(*file, &st); rc != NO_ERROR) {
    return rc;
  }
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  if (unlink(file->hostPath.c_str()) != 0) return dos::ApiretFromErrno(errno, file->hostPath);
  dos::NoteRemoved(file->hostPath);
  if (aside != nullptr) aside->Close(std::move(held));
  return NO_ERROR;
}

APIRET DosCreateDir(PCSZ pszDirName, PVOID peaop2) {
  dos::CheckAlive();
  (void)peaop2;
  if (pszDirName == nullptr) return ERROR_INVALID_PARAMETER;
  auto dir = dos::ResolveName(pszDirName, dos::Resolve::kMayBeNew);
  if (!dir.ok()) return dir.error();
  if (dir->exists) return ERROR_ACCESS_DENIED;
  if (mkdir(dir->hostPath.c_str(), 0777) != 0) {
    return errno == EEXIST ? ERROR_ACCESS_DENIED : dos::ApiretFromErrno(errno, dir->hostPath);
  }
  dos::NoteCreated(dir->hostPath);
  return NO_ERROR;
}

APIRET DosDeleteDir(PCSZ pszDir) {
  dos::CheckAlive();
  if (pszDir == nullptr) return ERROR_INVALID_PARAMETER;
  auto dir = dos::ResolveName(pszDir, dos::Resolve::kExisting);
  if (!dir.ok())
    return dir.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : dir.error();
  struct stat st {};
  if (lstat(dir->hostPath.c_str(), &st) != 0) return dos::ApiretFromErrno(errno, dir->hostPath);
  if (S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;  // a link is deleted as a file
  if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  if (dir->components.empty()) return ERROR_ACCESS_DENIED;
  if (dos::HoldsCurrentDirectory(dir->hostPath)) return ERROR_CURRENT_DIRECTORY;
  if (rmdir(dir->hostPath.c_str()) != 0) {
    int error = errno;
    if (error == ENOTEMPTY || error == EEXIST) return ERROR_DIR_NOT_EMPTY;
    return dos::ApiretFromErrno(error, dir->hostPath);
  }
  dos::NoteRemoved(dir->hostPath);
  return NO_ERROR;
}

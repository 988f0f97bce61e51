// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/walk_at.cpp: the target folders of a walk and the deletion of the entry
// a search returned last.
#include "platform/dos/walk_at.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>

#include "platform/dos/core/closes_aside.h"
#include "platform/dos/core/codepage.h"
#include "platform/dos/core/copy_metadata.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/held_folders.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/short_names.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/host_paths.h"

namespace dos {
namespace {

// The key under which a name is found without regard to case.
std::string Folded(std::string_view cp850) { return Cp850UpperText(cp850); }

}  // namespace

std::unique_ptr<TargetFolder> TargetFolder::Open(std::string_view programPath, APIRET* rc) {
  APIRET ignored = NO_ERROR;
  if (rc == nullptr) rc = &ignored;
  auto resolved = ResolveName(programPath, Resolve::kExisting);
  if (!resolved.ok()) {
    *rc = resolved.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : resolved.error();
    return nullptr;
  }
  const char* path = resolved->hostPath.c_str();
  UniqueFd fd(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that may be written into but not listed is held all the same.
  if (!fd.valid() && errno == EACCES)
    fd = UniqueFd(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    *rc = errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ApiretFromErrno(errno, resolved->hostPath);
    return nullptr;
  }
  auto folder = FromFd(std::move(fd), resolved->hostPath);
  *rc = folder != nullptr ? NO_ERROR : ApiretFromErrno(errno, resolved->hostPath);
  return folder;
}

// A folder built ahead while it is not yet in place: where it goes.
struct TargetFolder::Staging {
  UniqueFd parent;
  std::string hiddenName;
  std::string name;
  std::unordered_set<std::string> untaken;  // files copied in that the walk has not reached
};

std::unique_ptr<TargetFolder> TargetFolder::MakeIn(TargetFolder* parent,
                                                   std::string_view walkName,
                                                   std::string* programName, APIRET* rc) {
  const HeldFolder* source = InnermostHeldFolder();
  if (parent == nullptr || source == nullptr || source->components.empty()) {
    *rc = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  // A folder below one built ahead (only a folder changed meanwhile has one) is made in
  // place, as everything the walk may report of it.
  if (APIRET placed = parent->PutInPlace(); placed != NO_ERROR) {
    *rc = placed;
    return nullptr;
  }
  std::optional<StagedFolder> staged = parent->TakeFolderBuilt(*source);
  bool exists = false;
  const std::string host = parent->TargetName(source->components.back(), walkName, &exists);
  const std::string path = JoinHostPath(parent->hostPath(), {host});
  const char* name = host.c_str();
  // The folder built ahead stands for a new folder of a plain name until it takes its
  // place under that name (PutInPlace).
  struct stat there {};
  if (staged && !exists && !PlainFormOf(host).empty() &&
      fstatat(parent->fd(), name, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
    UniqueFd held(fcntl(parent->fd(), F_DUPFD_CLOEXEC, 0));
    auto folder = held.valid() ? FromFd(std::move(staged->fd), path, false) : nullptr;
    if (folder != nullptr) {
      folder->staging_ = std::make_unique<Staging>(
          Staging{std::move(held), staged->hiddenName, host, std::move(staged->built)});
      folder->foldersAhead_ = parent->foldersAhead_;
      *programName = ProgramNameIn(parent->hostPath(), host);
      parent->Note(host, *programName);
      *rc = NO_ERROR;
      return folder;
    }
  }
  if (staged) RemoveStagedFolder(parent->fd(), &*staged);
  bool createdHere = false;
  if (!exists) {
    if (mkdirat(parent->fd(), name, 0777) == 0) {
      createdHere = true;
      NoteCreatedIn(parent->fd(), path);
    } else if (errno != EEXIST) {
      *rc = ApiretFromErrno(errno, path);
      return nullptr;
    }
  }
  *programName = ProgramNameIn(parent->hostPath(), host);
  parent->Note(host, *programName);
  struct stat made {};
  if (fstatat(parent->fd(), name, &made, AT_SYMLINK_NOFOLLOW) != 0) {
    *rc = ApiretFromErrno(errno, path);
    return nullptr;
  }
  if (!S_ISDIR(made.st_mode)) {
    *rc = ERROR_ACCESS_DENIED;  // a file or a link holds the name: only a folder will do
    return nullptr;
  }
  // Opened where it was made, never through a link, and checked to be the folder made.
  UniqueFd fd(openat(parent->fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (!fd.valid() || fstat(fd.get(), &opened) != 0 || opened.st_dev != made.st_dev ||
      opened.st_ino != made.st_ino) {
    const int error = fd.valid() ? 0 : errno;
    *rc = error == 0 || error == ELOOP || error == ENOTDIR || error == ENOENT
              ? ERROR_PATH_NOT_FOUND
              : ApiretFromErrno(error, path);
    return nullptr;
  }
  // A folder made here takes what cp -a keeps of the one it copies.
  struct stat original {};
  if (createdHere && fstat(source->fd.get(), &original) == 0) {
    KeepFolderMetadata(source->fd.get(), original, fd.get());
  }
  auto folder = FromFd(std::move(fd), path);
  if (folder != nullptr) folder->foldersAhead_ = parent->foldersAhead_;
  *rc = folder ? NO_ERROR : ERROR_PATH_NOT_FOUND;
  return folder;
}

std::optional<StagedFolder> TargetFolder::TakeFolderBuilt(const HeldFolder& source) {
  if (!foldersAhead_ || source.enteredFrom == 0) return std::nullopt;
  if (plannedFolders_ != source.enteredFrom) {
    // The first folder entered from a search: the folders after it are built ahead.
    plannedFolders_ = source.enteredFrom;
    folders_.reset();
    EntriesAhead planned;
    if (QueryEntriesAhead(source.enteredFrom, &planned) && planned.dirFd >= 0) {
      folders_ = std::make_unique<FolderCopiesAhead>(fd_.get(), device_);
      folders_->Plan(planned.dirFd, planned.hostDir, planned.entries);
    }
  }
  if (folders_ == nullptr) return std::nullopt;
  return folders_->Take(source.components.back(), source.place.id);
}

bool TargetFolder::TakeBuilt(const std::string& hostName) {
  return staging_ != nullptr && staging_->untaken.erase(hostName) != 0;
}

APIRET TargetFolder::PutInPlace() {
  if (staging_ == nullptr) return NO_ERROR;
  std::unique_ptr<Staging> staging = std::move(staging_);
  for (const std::string& name : staging->untaken) unlinkat(fd_.get(), name.c_str(), 0);
  const int parent = staging->parent.get();
  const char* hidden = staging->hiddenName.c_str();
  const char* name = staging->name.c_str();
  int moved = renameat2(parent, hidden, parent, name, RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without a rename that refuses to replace: the name is looked at first.
    struct stat there {};
    if (fstatat(parent, name, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
      moved = renameat(parent, hidden, parent, name);
    } else {
      errno = EEXIST;
    }
  }
  if (moved == 0) {
    NoteCreatedIn(parent, hostPath_);
    return NO_ERROR;
  }
  const int error = errno;
  // Made meanwhile by someone else (the name was free when the walk reached it): the
  // files go into that folder, as they would have if it had been there then, one by one;
  // none replaces anything there.
  UniqueFd there(error == EEXIST
                     ? openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                     : -1);
  if (!there.valid()) return ApiretFromErrno(error, hostPath_);
  if (DIR* dir = fdopendir(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0))) {
    rewinddir(dir);
    while (dirent* entry = readdir(dir)) {
      if (entry->d_type != DT_REG) continue;
      renameat2(fd_.get(), entry->d_name, there.get(), entry->d_name, RENAME_NOREPLACE);
    }
    closedir(dir);
  }
  fd_ = std::move(there);
  unlinkat(parent, hidden, AT_REMOVEDIR);
  return NO_ERROR;
}

std::unique_ptr<TargetFolder> TargetFolder::FromFd(UniqueFd fd, const std::string& hostPath,
                                                   bool listed) {
  struct stat st {};
  if (!fd.valid() || fstat(fd.get(), &st) != 0) return nullptr;
  // The folder's names are kept here as it fills: a table kept for it elsewhere (a
  // pane's) is used, but none is made, so that the entries put in need no note.
  // One that cannot be listed (it may be written into and not read) holds no names the
  // walk knows of: each entry is put in as new, and a name found taken then is looked at.
  // A folder built ahead holds only what the walk will take, and notes as it does.
  auto entries = listed ? NameTables::Instance().EntriesOnce(fd.get(), hostPath)
                        : Result<std::vector<NamedEntry>>(std::vector<NamedEntry>());
  if (!entries.ok()) entries = std::vector<NamedEntry>();
  std::unique_ptr<TargetFolder> folder(new TargetFolder);
  folder->hostPath_ = hostPath;
  folder->fd_ = std::move(fd);
  folder->device_ = st.st_dev;
  folder->id_ = {static_cast<ULONGLONG>(st.st_dev), static_cast<ULONGLONG>(st.st_ino)};
  folder->modesAsAsked_ = ModesAsAsked(folder->fd_.get());
  // Program names first: they win over a host name that differs only in case.
  for (const auto& entry : *entries) {
    folder->byHost_.emplace(entry.host, entry.host);
    folder->byFolded_.emplace(Folded(entry.program), entry.host);
  }
  for (const auto& entry : *entries) {
    if (auto cp850 = Utf8ToCp850Exact(entry.host))
      folder->byFolded_.emplace(Folded(*cp850), entry.host);
  }
  return folder;
}

TargetFolder::~TargetFolder() {
  (void)PutInPlace();  // a walk that ends early (a Cancel, an Abort) keeps what it took
  if (!hostPath_.empty()) NameTables::Instance().Distrust(hostPath_);
}

std::string TargetFolder::TargetName(const std::string& hostName, std::string_view programName,
                                     bool* exists) const {
  *exists = true;
  if (byHost_.count(hostName) != 0) return hostName;
  auto exact = byHost_.find(Cp850ToUtf8(programName));
  if (exact != byHost_.end()) return exact->second;
  auto folded = byFolded_.find(Folded(programName));
  if (folded != byFolded_.end()) return folded->second;
  *exists = false;
  return hostName;
}

void TargetFolder::Note(const std::string& hostName, std::string_view programName) {
  byHost_.emplace(hostName, hostName);
  byFolded_.emplace(Folded(programName), hostName);
  if (auto cp850 = Utf8ToCp850Exact(hostName)) byFolded_.emplace(Folded(*cp850), hostName);
}

CopyAhead* TargetFolder::Ahead() {
  if (ahead_ == nullptr && CopyAhead::Enabled()) {
    ahead_ = std::make_unique<CopyAhead>(fd_.get(), hostPath_, device_, modesAsAsked_);
  }
  return ahead_.get();
}

bool TargetFolder::FirstPlanOf(HDIR search) {
  if (search == plannedSearch_) return false;
  plannedSearch_ = search;
  return true;
}

bool TargetFolder::Within(const FILEID& dir) const { return FolderWithin(fd_.get(), dir); }

bool FolderWithin(int fd, const FILEID& dir) {
  UniqueFd up;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  for (;;) {
    CheckAlive();
    if (static_cast<ULONGLONG>(st.st_dev) == dir.device &&
        static_cast<ULONGLONG>(st.st_ino) == dir.inode) {
      return true;
    }
    UniqueFd parent(openat(up.valid() ? up.get() : fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above {};
    if (!parent.valid() || fstat(parent.get(), &above) != 0) return false;
    if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) return false;  // the root
    up = std::move(parent);
    st = above;
  }
}

bool PathWithin(std::string_view programPath, const FILEID& dir) {
  // What is missing of the path would be made in the deepest folder that exists.
  auto resolved = ResolveName(programPath, Resolve::kMayBeNew);
  while (!resolved.ok()) {
    const size_t slash = programPath.find_last_of('\\');
    if (slash == std::string_view::npos || slash + 1 == programPath.size()) return false;
    const bool atRoot = slash == 0 || programPath[slash - 1] == ':';
    programPath = programPath.substr(0, atRoot ? slash + 1 : slash);
    resolved = ResolveName(programPath, Resolve::kMayBeNew);
  }
  std::string path = resolved->hostPath;
  for (;;) {
    UniqueFd fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) return FolderWithin(fd.get(), dir);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || path.size() <= 1) return false;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

APIRET DeleteFoundEntry(HDIR search) {
  CheckAlive();
  FoundEntry found;
  if (!QueryFoundEntry(search, &found)) return ERROR_INVALID_HANDLE;
  std::string path = JoinHostPath(found.hostDir, {found.hostName});
  // Relative to the folder the search holds open, when it does: nothing is resolved again.
  const int dirFd = found.dirFd >= 0 ? found.dirFd : AT_FDCWD;
  const char* name = found.dirFd >= 0 ? found.hostName.c_str() : path.c_str();
  struct stat st {};
  ClosesAside* aside = ClosesAside::OfThisThread();
  UniqueFd held = aside != nullptr ? HoldEntry(dirFd, name, &st) : UniqueFd();
  if (!held.valid() && fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return ApiretFromErrno(errno, path);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  if (unlinkat(dirFd, name, 0) != 0) return ApiretFromErrno(errno, path);
  if (found.dirFd >= 0) {
    NoteRemovedIn(found.dirFd, path);
  } else {
    NoteRemoved(path);
  }
  if (aside != nullptr) aside->Close(std::move(held));
  return NO_ERROR;
}

}  // namespace dos

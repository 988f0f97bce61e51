// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/copy.cpp: DosCopy. The copy is written to a temporary file in the target's
// folder and put in place when it is complete, so a failed, aborted or killed copy never
// harms the old target and never leaves a partial file.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/dos/core/copy_ahead.h"
#include "platform/dos/core/copy_metadata.h"
#include "platform/dos/core/copy_steps.h"
#include "platform/dos/core/copy_verify.h"
#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/file_info.h"
#include "platform/dos/core/name_keeping.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/temp_file.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/found_names.h"
#include "platform/dos/test_hooks.h"
#include "platform/dos/walk_at.h"

namespace dos {
namespace {

constexpr size_t kBlock = 1u << 20;

std::mutex g_hookMutex;
CopyBlockHook g_blockHook;
CopyWrittenHook g_writtenHook;

CopyBlockHook CurrentHook() {
  std::lock_guard lock(g_hookMutex);
  return g_blockHook;
}

CopyWrittenHook CurrentWrittenHook() {
  std::lock_guard lock(g_hookMutex);
  return g_writtenHook;
}

// The devices whose file systems refused a clone: the ioctl is not tried there again.
std::mutex g_cloneMutex;
std::set<dev_t> g_noClone;

bool MayClone(dev_t device) {
  std::lock_guard lock(g_cloneMutex);
  return g_noClone.count(device) == 0;
}

void NoteNoClone(dev_t device) {
  std::lock_guard lock(g_cloneMutex);
  g_noClone.insert(device);
}

// Copies one open file's data to another, one block at a time, checking between blocks
// whether the thread was killed. A clone shares the blocks where the file system offers
// it; else the kernel copies (copy_file_range), else read and write. Holes stay holes.
class DataCopy {
 public:
  DataCopy(int from, int to, const std::atomic<bool>* stop = nullptr)
      : from_(from), to_(to), hook_(CurrentHook()), stop_(stop) {}

  // targetDevice: the device of the target's folder, when known.
  APIRET Run(const struct stat& source, std::optional<dev_t> targetDevice) {
    if (!targetDevice) {
      struct stat target {};
      if (fstat(to_, &target) != 0) return ApiretFromErrno(errno);
      targetDevice = target.st_dev;
    }
    if (!hook_ && source.st_size > 0 && MayClone(*targetDevice)) {
      if (ioctl(to_, FICLONE, from_) == 0) return NO_ERROR;
      if (errno == EOPNOTSUPP || errno == ENOTTY || errno == EINVAL || errno == ENOSYS) {
        NoteNoClone(*targetDevice);
      }
    }
    bool sparse = static_cast<unsigned long long>(source.st_blocks) * 512 <
                  static_cast<unsigned long long>(source.st_size);
    return sparse ? CopySparse() : CopyToEnd();
  }

 private:
  // Every byte up to the end of the file, however long it has grown.
  APIRET CopyToEnd() {
    for (off_t at = 0;;) {
      ssize_t done = 0;
      APIRET rc = Block(at, kBlock, &done);
      if (rc != NO_ERROR) return rc;
      if (done == 0) return NO_ERROR;
      at += done;
    }
  }

  // Only the data of a file with holes, then its full length.
  APIRET CopySparse() {
    for (off_t at = 0;;) {
      off_t data = lseek(from_, at, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;  // nothing but a hole up to the end
      if (data < 0) return at == 0 ? CopyToEnd() : ApiretFromDataErrno(errno, DataIo::kRead);
      off_t hole = lseek(from_, data, SEEK_HOLE);
      if (hole < 0) return ApiretFromDataErrno(errno, DataIo::kRead);
      for (at = data; at < hole;) {
        ssize_t done = 0;
        APIRET rc = Block(at, static_cast<size_t>(std::min<off_t>(hole - at, kBlock)), &done);
        if (rc != NO_ERROR) return rc;
        if (done == 0) return NO_ERROR;
        at += done;
      }
    }
    struct stat st {};
    if (fstat(from_, &st) != 0) return ApiretFromDataErrno(errno, DataIo::kRead);
    if (ftruncate(to_, st.st_size) != 0) return ApiretFromDataErrno(errno, DataIo::kWrite);
    return NO_ERROR;
  }

  // One block at an offset; *done is 0 at the end of the file.
  APIRET Block(off_t at, size_t length, ssize_t* done) {
    CheckAlive();
    if (stop_ != nullptr && stop_->load()) return ERROR_NOT_READY;  // discarded unseen
    for (;;) {
      if (rangeCopy_) {
        loff_t in = at;
        loff_t out = at;
        *done = copy_file_range(from_, &in, to_, &out, length, 0);
        if (*done >= 0) break;
        if (errno == EINTR) continue;
        // Unsupported here, or an I/O error whose side read and write will tell.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF || errno == EPERM || errno == EIO) {
          rangeCopy_ = false;
          continue;
        }
        return ApiretFromErrno(errno);
      }
      if (buffer_.empty()) buffer_.resize(kBlock);
      *done = pread(from_, buffer_.data(), std::min(length, buffer_.size()), at);
      if (*done < 0 && errno == EINTR) continue;
      if (*done < 0) return ApiretFromDataErrno(errno, DataIo::kRead);
      for (ssize_t written = 0; written < *done;) {
        ssize_t n = pwrite(to_, buffer_.data() + written, static_cast<size_t>(*done - written),
                           at + written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ApiretFromDataErrno(errno, DataIo::kWrite);
        written += n;
      }
      break;
    }
    if (*done == 0) return NO_ERROR;
    copied_ += static_cast<unsigned long long>(*done);
    CheckAlive();
    return hook_ ? hook_(copied_) : NO_ERROR;
  }

  int from_;
  int to_;
  CopyBlockHook hook_;
  const std::atomic<bool>* stop_;
  bool rangeCopy_ = true;
  unsigned long long copied_ = 0;
  std::vector<char> buffer_;
};

std::string FolderOf(const std::string& hostPath) {
  auto slash = hostPath.find_last_of('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

APIRET CopyLink(const std::string& source, const std::string& target, const struct stat& st) {
  std::vector<char> text(static_cast<size_t>(st.st_size) + 256);
  ssize_t length = readlink(source.c_str(), text.data(), text.size() - 1);
  if (length < 0) return ApiretFromErrno(errno, source);
  auto link = TempFile::CreateLinkIn(FolderOf(target),
                                     std::string(text.data(), static_cast<size_t>(length)));
  if (!link.ok()) return link.error();
  timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(AT_FDCWD, link->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  return link->PlaceAt(target, true);
}

// Why an existing entry may not be replaced by a copy of the source; NO_ERROR when it may.
APIRET MayReplace(const struct stat& existing, const struct stat& source) {
  if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
    return ERROR_SHARING_VIOLATION;  // a file cannot replace itself
  }
  if (S_ISDIR(existing.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
    return ERROR_ACCESS_DENIED;  // a read-only file is not replaced
  }
  return NO_ERROR;
}

// The process's file creation mask as the host reports it, read once (the platform
// never changes it); std::nullopt when it does not tell.
std::optional<mode_t> CreationMask() {
  static const std::optional<mode_t> mask = []() -> std::optional<mode_t> {
    UniqueFd status(open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!status.valid()) return std::nullopt;
    char text[4096];
    ssize_t length = read(status.get(), text, sizeof text - 1);
    if (length <= 0) return std::nullopt;
    text[length] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (line == nullptr) return std::nullopt;
    char* end = nullptr;
    unsigned long value = std::strtoul(line + 7, &end, 8);
    if (end == line + 7 || value > 0777) return std::nullopt;
    return static_cast<mode_t>(value);
  }();
  return mask;
}

// Whether a file made with the source's permission bits gets exactly them, so that no
// fchmod is needed: the bits pass the umask whole, the owner may write (the stored
// attributes are written after the data), and none of setuid, setgid or sticky is asked.
bool ModeKeptAtCreation(mode_t mode, bool modesAsAsked) {
  const auto mask = CreationMask();
  return modesAsAsked && mask && (mode & *mask) == 0 && (mode & S_IWUSR) != 0 &&
         (mode & 07000) == 0;
}

}  // namespace

APIRET WriteCopyTo(int from, const struct stat& st, int to, std::optional<dev_t> device,
                   bool modeKept, const std::atomic<bool>* stop) {
  const SourceAttributes attributes = SourceAttributes::Read(from, false);
  const long stored = attributes.stored();
  APIRET rc = DataCopy(from, to, stop).Run(st, device);
  if (rc != NO_ERROR) return rc;
  if (auto written = CurrentWrittenHook()) written(to);
  // Before the stamps are set, which the read-back would otherwise move.
  if (VerifyingCopies() && (rc = VerifyCopy(from, to)) != NO_ERROR) return rc;
  // The owner first (a change of owner clears setuid and setgid), then the attributes
  // (the owner needs write permission for them; an ACL sets the mode), then the mode,
  // then the times, which every later change would move.
  const mode_t keptMode = KeepOwner(to, st);
  NoteCopyLosses(attributes.WriteTo(to, stored >= 0 ? (stored | FILE_ARCHIVED) : -1));
  if (!modeKept && fchmod(to, keptMode) != 0) return ApiretFromErrno(errno);
  timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(to, times) != 0) return ApiretFromErrno(errno);
  CheckAlive();
  return NO_ERROR;
}

Result<TempFile> WriteCopy(int from, const struct stat& st, int folderFd,
                           const std::string& folder, std::optional<dev_t> device,
                           bool modesAsAsked, const std::atomic<bool>* stop) {
  const mode_t mode = st.st_mode & 07777;
  const bool modeKept = ModeKeptAtCreation(mode, modesAsAsked);
  auto temp = TempFile::CreateIn(folderFd, folder, modeKept ? mode : 0600);
  if (!temp.ok()) return temp;
  if (APIRET rc = WriteCopyTo(from, st, temp->fd(), device, modeKept, stop); rc != NO_ERROR) {
    return Fail{rc};
  }
  return temp;
}

APIRET WriteCopyNamed(int from, const struct stat& st, int folderFd, const char* name,
                      dev_t device, bool modesAsAsked, const std::atomic<bool>* stop) {
  const mode_t mode = st.st_mode & 07777;
  const bool modeKept = ModeKeptAtCreation(mode, modesAsAsked);
  UniqueFd to(openat(folderFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     modeKept ? mode : 0600));
  if (!to.valid()) return ApiretFromErrno(errno);
  APIRET rc = WriteCopyTo(from, st, to.get(), device, modeKept, stop);
  if (rc == NO_ERROR && !to.Close()) rc = ApiretFromDataErrno(errno, DataIo::kWrite);
  if (rc != NO_ERROR) unlinkat(folderFd, name, 0);
  return rc;
}

namespace {

APIRET CopyFile(const std::string& source, const std::string& target, const struct stat& st,
                bool replace) {
  UniqueFd from(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!from.valid()) return ApiretFromErrno(errno, source);
  auto temp = WriteCopy(from.get(), st, AT_FDCWD, FolderOf(target), std::nullopt, false);
  if (!temp.ok()) return temp.error();
  return temp->PlaceAt(target, replace);
}

}  // namespace

APIRET OpenSource(int folderFd, const char* name, const std::string& path,
                  unsigned char listedType, UniqueFd* fd, struct stat* st) {
  if (listedType == DT_REG) {
    // Non-blocking, in case the entry became a pipe since it was listed.
    *fd = UniqueFd(openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd->valid()) {
      if (fstat(fd->get(), st) != 0) return ApiretFromErrno(errno, path);
      if (S_ISREG(st->st_mode)) return NO_ERROR;
      fd->Reset();
      return ERROR_ACCESS_DENIED;
    }
  }
  if (fstatat(folderFd, name, st, AT_SYMLINK_NOFOLLOW) != 0)
    return ApiretFromErrno(errno, path);
  if (S_ISLNK(st->st_mode)) return NO_ERROR;
  if (!S_ISREG(st->st_mode)) return ERROR_ACCESS_DENIED;
  // What is copied is what was opened: its own status, should the name have been given to
  // another entry since it was looked at.
  *fd = UniqueFd(openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd->valid()) return ApiretFromErrno(errno, path);
  if (fstat(fd->get(), st) != 0) return ApiretFromErrno(errno, path);
  if (S_ISREG(st->st_mode)) return NO_ERROR;
  fd->Reset();
  return ERROR_ACCESS_DENIED;
}

namespace {

// The text of a link of a folder held open, whose status is st; false with errno set.
bool ReadLinkText(int folderFd, const char* name, const struct stat& st, std::string* text) {
  std::vector<char> buffer(static_cast<size_t>(st.st_size) + 256);
  ssize_t length = readlinkat(folderFd, name, buffer.data(), buffer.size() - 1);
  if (length < 0) return false;
  text->assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

}  // namespace

APIRET CopyLinkNamed(int folderFd, const char* name, const struct stat& st, int toFd) {
  std::string text;
  if (!ReadLinkText(folderFd, name, st, &text)) return ApiretFromErrno(errno);
  if (symlinkat(text.c_str(), toFd, name) != 0) return ApiretFromErrno(errno);
  timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(toFd, name, times, AT_SYMLINK_NOFOLLOW);
  return NO_ERROR;
}

namespace {

// A link of a source folder (folderFd, or AT_FDCWD with its full path) made again under a
// hidden name in the target folder held open, with the link's times: read and made
// relative to the two folders, so that neither folder's path is resolved again.
Result<TempFile> LinkCopy(int folderFd, const char* name, const std::string& source,
                          const struct stat& st, TargetFolder* target) {
  std::string text;
  if (!ReadLinkText(folderFd, name, st, &text)) return Fail{ApiretFromErrno(errno, source)};
  auto link = TempFile::CreateLinkIn(target->fd(), target->hostPath(), text);
  if (!link.ok()) return link;
  timespec times[2] = {st.st_atim, st.st_mtim};
  utimensat(link->at(), link->atName().c_str(), times, AT_SYMLINK_NOFOLLOW);
  return link;
}

// Copies a file or a link of a source folder into a target folder, as DosCopy with
// DCPY_EXISTING does, under the name the target folder gives it. The source is named
// relative to its folder held open (folderFd), or by its full path (AT_FDCWD).
// prepared: the copy written ahead, when there is one; the same checks apply to it in the
// same order (the source, the target, then the copy's own failure).
APIRET CopyEntryInto(int folderFd, const std::string& source, const std::string& hostName,
                     unsigned char listedType, std::string_view programName,
                     TargetFolder* target, PreparedCopy* prepared = nullptr,
                     const FILEID* shown = nullptr) {
  const bool relative = folderFd != AT_FDCWD;
  UniqueFd from;
  struct stat st {};
  APIRET rc = NO_ERROR;
  if (prepared != nullptr) {
    rc = prepared->openRc;
    st = prepared->source;
  } else {
    rc = OpenSource(folderFd, relative ? hostName.c_str() : source.c_str(), source, listedType,
                    &from, &st);
  }
  if (rc != NO_ERROR) return rc;
  // What was opened (or read ahead) is the entry a pane line showed, else nothing is done.
  if (!IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  const bool isFile = prepared != nullptr ? prepared->isFile : from.valid();
  bool known = false;
  std::string name = target->TargetName(hostName, programName, &known);
  std::string targetPath = JoinHostPath(target->hostPath(), {name});
  // A name the folder did not hold when it was listed is taken as new; should it have
  // been made since, placing the copy finds it and it is looked at then.
  bool replace = false;
  struct stat existing {};
  if (known && fstatat(target->fd(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (rc = MayReplace(existing, st); rc != NO_ERROR) return rc;
    replace = true;
  }
  Result<TempFile> temp =
      !isFile
          ? LinkCopy(folderFd, relative ? hostName.c_str() : source.c_str(), source, st, target)
      : prepared == nullptr ? WriteCopy(from.get(), st, target->fd(), target->hostPath(),
                                        target->device(), target->modesAsAsked())
      : prepared->temp      ? Result<TempFile>(std::move(*prepared->temp))
                            : Fail{prepared->writeRc};
  if (!temp.ok()) return temp.error();
  rc = replace ? ERROR_FILE_EXISTS : temp->PlaceAsNew(target->fd(), name, targetPath);
  if (rc == ERROR_FILE_EXISTS && !replace) {
    if (fstatat(target->fd(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
      return ApiretFromErrno(errno, targetPath);
    }
    if (rc = MayReplace(existing, st); rc != NO_ERROR) return rc;
    replace = true;
  }
  if (replace) rc = temp->ReplaceIn(target->fd(), name, targetPath);
  if (rc != NO_ERROR) return rc;
  if (!known) target->Note(name, programName);
  NoteCreatedIn(target->fd(), targetPath);
  return NO_ERROR;
}

// The plain files a search has still to hand out are planned to be copied ahead into the
// target folder, once per search.
void PlanSearch(HDIR search, TargetFolder* target) {
  CopyAhead* ahead = target->Ahead();
  if (ahead == nullptr || !target->FirstPlanOf(search)) return;
  EntriesAhead planned;
  if (!QueryEntriesAhead(search, &planned)) return;
  for (SearchEntry& entry : planned.entries) {
    if (entry.type != DT_REG || TempFile::IsTemporaryName(entry.hostName)) continue;
    std::string key = entry.hostName;
    ahead->Plan(planned.dirFd, planned.hostDir, std::move(entry.hostName), DT_REG,
                std::move(key));
  }
}

}  // namespace

APIRET CopyFoundEntry(HDIR search, TargetFolder* target) {
  CheckAlive();
  FoundEntry found;
  if (target == nullptr || !QueryFoundEntry(search, &found)) return ERROR_INVALID_HANDLE;
  if (target->built()) {
    // Copied in ahead: the file is the walk's now, in place when its folder is. The
    // name tables learn of the whole folder as it takes its place.
    if ((found.type == DT_REG || found.type == DT_LNK) && target->TakeBuilt(found.hostName)) {
      target->Note(found.hostName, found.programName);
      return NO_ERROR;
    }
    // The rest of the folder is copied here, into the folder in place.
    if (APIRET rc = target->PutInPlace(); rc != NO_ERROR) return rc;
  }
  CopyAhead* ahead = found.type == DT_REG && found.dirFd >= 0 ? target->Ahead() : nullptr;
  if (ahead != nullptr) PlanSearch(search, target);
  std::optional<PreparedCopy> prepared =
      ahead != nullptr ? ahead->Take(found.hostName) : std::nullopt;
  return CopyEntryInto(found.dirFd >= 0 ? found.dirFd : AT_FDCWD,
                       JoinHostPath(found.hostDir, {found.hostName}), found.hostName,
                       found.type, found.programName, target, prepared ? &*prepared : nullptr);
}

void PlanCopyInto(PCSZ sourceName, TargetFolder* target) {
  CopyAhead* ahead = target != nullptr && sourceName != nullptr ? target->Ahead() : nullptr;
  if (ahead == nullptr) return;
  // A selected line's bare name is looked up in the current folder by the I/O thread
  // that copies it, as resolving it would (a name no entry answers to alone is left to
  // the walk); any other name is resolved here.
  const std::string_view name = sourceName;
  auto& drives = DriveMap::Instance();
  const ULONG drive = drives.CurrentDrive();
  auto root = drives.Root(drive);
  if (root && !name.empty() && name != "." && name != ".." &&
      name.find_first_of("\\/:") == std::string_view::npos &&
      !HasForbiddenCharacter(name, false) && name.size() < CCHMAXPATHCOMP) {
    ahead->PlanByName(JoinHostPath(*root, drives.CurrentDirectory(drive)), sourceName);
    return;
  }
  auto source = ResolveName(sourceName, Resolve::kExisting);
  if (!source.ok() || source->components.empty()) return;
  ahead->Plan(-1, FolderOf(source->hostPath), source->components.back(), DT_UNKNOWN,
              sourceName);
}

bool PlannedCopyShows(PCSZ sourceName, TargetFolder* target, const FILEID& shown, bool* shows) {
  CopyAhead* ahead = target != nullptr && sourceName != nullptr ? target->Ahead() : nullptr;
  const PreparedCopy* prepared = ahead != nullptr ? ahead->Look(sourceName) : nullptr;
  if (prepared == nullptr || prepared->openRc != NO_ERROR) return false;
  *shows = IsShown(prepared->source, &shown);
  return true;
}

APIRET CopyInto(PCSZ sourceName, TargetFolder* target, const FILEID* shown) {
  CheckAlive();
  if (sourceName == nullptr || target == nullptr) return ERROR_INVALID_PARAMETER;
  if (CopyAhead* ahead = target->Ahead()) {
    if (auto prepared = ahead->Take(sourceName)) {
      return CopyEntryInto(AT_FDCWD, prepared->sourcePath, prepared->hostName, DT_UNKNOWN,
                           LastProgramComponent(sourceName), target, &*prepared, shown);
    }
  }
  auto source = ResolveName(sourceName, Resolve::kExisting);
  if (!source.ok()) return source.error();
  if (source->components.empty()) return ERROR_ACCESS_DENIED;  // a drive's root
  return CopyEntryInto(AT_FDCWD, source->hostPath, source->components.back(), DT_UNKNOWN,
                       LastProgramComponent(sourceName), target, nullptr, shown);
}

bool CopyBlocksWatched() { return CurrentHook() != nullptr; }

void SetCopyBlockHookForTests(CopyBlockHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_blockHook = std::move(hook);
}

void SetCopyWrittenHookForTests(CopyWrittenHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_writtenHook = std::move(hook);
}

}  // namespace dos

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  dos::CheckAlive();
  if (pszOld == nullptr || pszNew == nullptr) return ERROR_INVALID_PARAMETER;
  if ((option & ~static_cast<ULONG>(DCPY_EXISTING | 0x4)) != 0) return ERROR_INVALID_PARAMETER;
  auto source = dos::ResolveName(pszOld, dos::Resolve::kExisting);
  if (!source.ok()) return source.error();
  struct stat st {};
  if (lstat(source->hostPath.c_str(), &st) != 0) {
    return dos::ApiretFromErrno(errno, source->hostPath);
  }
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;

  auto target = dos::ResolveName(pszNew, dos::Resolve::kMayBeNew);
  if (!target.ok()) return target.error();
  dos::KeepSourceName(*source, pszOld, *target, pszNew);
  struct stat existing {};
  bool replace = lstat(target->hostPath.c_str(), &existing) == 0;
  if (replace) {
    if (APIRET rc = dos::MayReplace(existing, st); rc != NO_ERROR) return rc;
    if ((option & DCPY_EXISTING) == 0) return ERROR_ACCESS_DENIED;
  }
  APIRET rc = S_ISLNK(st.st_mode)
                  ? dos::CopyLink(source->hostPath, target->hostPath, st)
                  : dos::CopyFile(source->hostPath, target->hostPath, st, replace);
  if (rc == NO_ERROR) dos::NoteCreated(target->hostPath);
  return rc;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/temp_file.cpp: temporary files beside a copy's target.
#include "platform/dos/core/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

constexpr std::string_view kPrefix = ".kestrand-copy-";

std::string HiddenName() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 random{std::random_device{}()};
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%d-%u-%08x", static_cast<int>(kPrefix.size()),
                kPrefix.data(), getpid(), counter++, static_cast<unsigned>(random()));
  return name;
}

std::string CandidateName(const std::string& folder) {
  return JoinHostPath(folder, {HiddenName()});
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A descriptor of its own for a folder held open, so that a hidden name made there is
// reached through the folder as long as it lives; none for AT_FDCWD.
UniqueFd HeldCopy(int folderFd) {
  return UniqueFd(folderFd == AT_FDCWD ? -1 : fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
}

// The process that made a hidden temporary file, from its name; 0 when it names none.
pid_t MakerOf(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  std::string digits(name.substr(kPrefix.size()));
  char* end = nullptr;
  long pid = std::strtol(digits.c_str(), &end, 10);
  return end != digits.c_str() && *end == '-' && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Removes the hidden temporary files of processes that no longer run (a copy killed
// before it could clean up) from a folder a copy writes into; each folder once per run.
void RemoveLeftovers(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> done;
  {
    std::lock_guard lock(mutex);
    if (!done.insert(folder).second) return;
  }
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    pid_t maker = MakerOf(entry->d_name);
    if (maker == 0 || maker == getpid()) continue;
    if (kill(maker, 0) == 0 || errno != ESRCH) continue;
    if (unlinkat(dirfd(dir), entry->d_name, 0) == 0 || errno != EISDIR) continue;
    // A folder built before it took its place: it holds the files copied in alone.
    UniqueFd left(
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (DIR* inner = left.valid() ? fdopendir(left.get()) : nullptr) {
      (void)left.Release();
      while (dirent* file = readdir(inner)) {
        if (file->d_type == DT_REG) unlinkat(dirfd(inner), file->d_name, 0);
      }
      closedir(inner);
    }
    unlinkat(dirfd(dir), entry->d_name, AT_REMOVEDIR);
  }
  closedir(dir);
}

}  // namespace

bool TempFile::IsTemporaryName(std::string_view hostName) { return MakerOf(hostName) != 0; }

std::string TempFile::NewHiddenName() { return HiddenName(); }

Result<TempFile> TempFile::CreateIn(const std::string& folder) {
  return CreateIn(AT_FDCWD, folder);
}

Result<TempFile> TempFile::CreateIn(int folderFd, const std::string& folder, mode_t mode) {
  RemoveLeftovers(folder);
  int anonymous = folderFd == AT_FDCWD
                      ? open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode)
                      : openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (anonymous >= 0) return TempFile(folder, "", UniqueFd(anonymous));
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return Fail{ApiretFromErrno(errno, JoinHostPath(folder, {"."}))};
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = CandidateName(folder);
    int fd = folderFd == AT_FDCWD
                 ? open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode)
                 : openat(folderFd, BaseName(path).c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return TempFile(folder, path, UniqueFd(fd), HeldCopy(folderFd));
    if (errno != EEXIST) return Fail{ApiretFromErrno(errno, path)};
  }
  return Fail{ERROR_CANNOT_MAKE};
}

Result<TempFile> TempFile::CreateLinkIn(const std::string& folder, const std::string& target) {
  return CreateLinkIn(AT_FDCWD, folder, target);
}

Result<TempFile> TempFile::CreateLinkIn(int folderFd, const std::string& folder,
                                        const std::string& target) {
  RemoveLeftovers(folder);
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = CandidateName(folder);
    const int made = folderFd == AT_FDCWD
                         ? symlink(target.c_str(), path.c_str())
                         : symlinkat(target.c_str(), folderFd, BaseName(path).c_str());
    if (made == 0) return TempFile(folder, path, UniqueFd(), HeldCopy(folderFd));
    if (errno != EEXIST) return Fail{ApiretFromErrno(errno, path)};
  }
  return Fail{ERROR_CANNOT_MAKE};
}

std::string TempFile::atName() const { return dir_.valid() ? BaseName(path_) : path_; }

TempFile::TempFile(TempFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      path_(std::move(other.path_)),
      fd_(std::move(other.fd_)),
      dir_(std::move(other.dir_)),
      committed_(other.committed_) {
  other.committed_ = true;
}

TempFile::~TempFile() {
  fd_.Reset();
  if (!committed_ && !path_.empty()) unlinkat(at(), atName().c_str(), 0);
}

int TempFile::LinkAnonymous(int folderFd, const char* name) const {
  // Whether linkat may name the open file itself (AT_EMPTY_PATH needs a capability most
  // users lack); once refused, only the file's /proc name is tried.
  static std::atomic<bool> linkByFd{true};
  if (linkByFd.load(std::memory_order_relaxed)) {
    if (linkat(fd_.get(), "", folderFd, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    // ENOENT is also a folder that has gone: the /proc name tells.
  }
  char procPath[40];
  std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd_.get());
  if (linkat(AT_FDCWD, procPath, folderFd, name, AT_SYMLINK_FOLLOW) == 0) {
    linkByFd.store(false, std::memory_order_relaxed);
    return 0;
  }
  return errno;
}

// Gives an anonymous file a hidden name, so that it can be renamed over a target.
APIRET TempFile::LinkUnderHiddenName() {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = CandidateName(folder_);
    int error = LinkAnonymous(AT_FDCWD, path.c_str());
    if (error == 0) {
      path_ = path;
      return NO_ERROR;
    }
    if (error != EEXIST) return ApiretFromErrno(error, path);
  }
  return ERROR_CANNOT_MAKE;
}

APIRET TempFile::ReplaceIn(int folderFd, const std::string& name, const std::string& target) {
  std::string hidden;
  if (!path_.empty()) {
    hidden = BaseName(path_);
  } else {
    for (int attempt = 0; attempt < 16 && hidden.empty(); ++attempt) {
      std::string path = CandidateName(folder_);
      int error = LinkAnonymous(folderFd, BaseName(path).c_str());
      if (error == 0) {
        path_ = path;
        dir_ = HeldCopy(folderFd);
        hidden = BaseName(path);
      } else if (error != EEXIST) {
        return ApiretFromErrno(error, target);
      }
    }
    if (hidden.empty()) return ERROR_CANNOT_MAKE;
  }
  if (fd_.valid() && !fd_.Close()) return ApiretFromDataErrno(errno, DataIo::kWrite);
  if (renameat(folderFd, hidden.c_str(), folderFd, name.c_str()) != 0) {
    return ApiretFromErrno(errno, target);
  }
  committed_ = true;
  return NO_ERROR;
}

APIRET TempFile::PlaceAsNew(int folderFd, const std::string& name, const std::string& target) {
  if (!path_.empty()) {
    if (fd_.valid() && !fd_.Close()) return ApiretFromDataErrno(errno, DataIo::kWrite);
    if (renameat2(at(), atName().c_str(), folderFd, name.c_str(), RENAME_NOREPLACE) == 0) {
      committed_ = true;
      return NO_ERROR;
    }
    if (errno == EEXIST) return ERROR_FILE_EXISTS;
    if (errno != EINVAL && errno != ENOSYS) return ApiretFromErrno(errno, target);
    // A file system without a rename that refuses to replace: the name is looked at
    // first, still relative to the folder.
    struct stat existing {};
    if (fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      return ERROR_FILE_EXISTS;
    }
    if (renameat(at(), atName().c_str(), folderFd, name.c_str()) != 0) {
      return ApiretFromErrno(errno, target);
    }
    committed_ = true;
    return NO_ERROR;
  }
  int error = LinkAnonymous(folderFd, name.c_str());
  if (error == EEXIST) return ERROR_FILE_EXISTS;
  if (error != 0) return ApiretFromErrno(error, target);
  committed_ = true;
  if (!fd_.Close()) {
    // The data did not reach the disk: the new target must not stay as if complete.
    int closeError = errno;
    unlinkat(folderFd, name.c_str(), 0);
    return ApiretFromDataErrno(closeError, DataIo::kWrite);
  }
  return NO_ERROR;
}

APIRET TempFile::PlaceAt(const std::string& target, bool replace) {
  if (path_.empty() && !replace) {
    APIRET rc = PlaceAsNew(AT_FDCWD, target, target);
    return rc == ERROR_FILE_EXISTS ? static_cast<APIRET>(ERROR_ACCESS_DENIED) : rc;
  }
  if (path_.empty()) {
    APIRET rc = LinkUnderHiddenName();
    if (rc != NO_ERROR) return rc;
  }
  if (fd_.valid() && !fd_.Close()) return ApiretFromDataErrno(errno, DataIo::kWrite);
  if (!replace) {
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      committed_ = true;
      return NO_ERROR;
    }
    if (errno == EEXIST) return ERROR_ACCESS_DENIED;
    if (errno != EINVAL && errno != ENOSYS) return ApiretFromErrno(errno, target);
  }
  if (rename(path_.c_str(), target.c_str()) != 0) return ApiretFromErrno(errno, target);
  committed_ = true;
  return NO_ERROR;
}

}  // namespace dos

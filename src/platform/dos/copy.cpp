// platform/dos/copy.cpp: DosCopy. The copy is written to a temporary file beside the
// target and renamed over it, so a failed or aborted copy never harms the old target.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/dos/copy_hooks.h"
#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/file_info.h"
#include "platform/dos/name_keeping.h"
#include "platform/dos/resolve.h"
#include "platform/dos/temp_file.h"
#include "platform/dos/thread_control.h"

namespace dos {
namespace {

// Copies one file or symbolic link under the DOS call's rules. DosCopy resolves both names,
// refuses what may not be copied or replaced, and hands over to CopyLink or CopyFile. Both build
// the copy as a temporary entry in the target's folder and end with RenameOver, so nothing takes
// the target's name until the copy is complete. CopyData moves the bytes by the cheapest way the
// host accepts, and a hook shared by all threads under g_hookMutex can watch or stop it.
constexpr size_t kBlock = 1u << 20;

std::mutex g_hookMutex;
CopyBlockHook g_blockHook;

// Hands out a copy of the hook, so that it is called without the mutex held and a later change
// does not affect a copy already running.
CopyBlockHook CurrentHook() {
  std::lock_guard lock(g_hookMutex);
  return g_blockHook;
}

// Copies the data of one open file to another, one block at a time, checking between
// blocks whether the thread was killed. Uses the host's in-kernel copy where it can.
APIRET CopyData(int from, int to) {
  CopyBlockHook hook = CurrentHook();
  unsigned long long copied = 0;
  // The hook gets the running total, not the block's size, and any result but NO_ERROR ends the
  // copy with that result.
  auto afterBlock = [&](size_t bytes) -> APIRET {
    copied += bytes;
    CheckAlive();
    return hook ? hook(copied) : NO_ERROR;
  };
  // A clone shares the whole file's data in one step and leaves no blocks to report, so it is not
  // tried while a hook is set.
  bool kernelCopy = !hook && ioctl(to, FICLONE, from) == 0;
  if (kernelCopy) return afterBlock(0);

  bool rangeCopy = true;
  std::vector<char> buffer;
  for (;;) {
    CheckAlive();
    ssize_t done = -1;
    if (rangeCopy) {
      // The null offsets make the call use and advance both descriptors' own positions. If it is
      // refused part way, the read and write path therefore carries on from the same place.
      done = copy_file_range(from, nullptr, to, nullptr, kBlock, 0);
      if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                       errno == EOPNOTSUPP || errno == EBADF || errno == EPERM)) {
        rangeCopy = false;
        continue;
      }
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return ApiretFromErrno(errno);
    } else {
      if (buffer.empty()) buffer.resize(kBlock);
      done = read(from, buffer.data(), buffer.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return ApiretFromErrno(errno);
      // write may take less than it was given, so the rest is offered again from where it stopped.
      for (ssize_t written = 0; written < done;) {
        ssize_t n = write(to, buffer.data() + written, static_cast<size_t>(done - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ApiretFromErrno(errno);
        written += n;
      }
    }
    if (done == 0) return NO_ERROR;
    APIRET rc = afterBlock(static_cast<size_t>(done));
    if (rc != NO_ERROR) return rc;
  }
}

// The path must hold a slash. "/a/b" gives "/a"; "/b" gives "/", where the cut alone would leave
// an empty string.
std::string FolderOf(const std::string& hostPath) {
  auto slash = hostPath.find_last_of('/');
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

APIRET CopyLink(const std::string& source, const std::string& target, const struct stat& st) {
  // The spare 256 bytes leave room for a link text longer than st_size says: a size of 10 allows
  // 265 bytes to be read. readlink adds no terminating zero, so the length it returns bounds the
  // string.
  std::vector<char> text(static_cast<size_t>(st.st_size) + 256);
  ssize_t length = readlink(source.c_str(), text.data(), text.size() - 1);
  if (length < 0) return ApiretFromErrno(errno, source);
  auto link = TempFile::CreateLinkIn(FolderOf(target),
                                     std::string(text.data(), static_cast<size_t>(length)));
  if (!link.ok()) return link.error();
  timespec times[2] = {st.st_atim, st.st_mtim};
  // AT_SYMLINK_NOFOLLOW sets the times of the link itself rather than of what it points to. A
  // failure here does not stop the copy.
  utimensat(AT_FDCWD, link->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  return link->RenameOver(target);
}

APIRET CopyFile(const std::string& source, const std::string& target, const struct stat& st) {
  // O_NOFOLLOW makes the open fail if a link has taken the source's place since DosCopy looked at
  // it.
  UniqueFd from(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!from.valid()) return ApiretFromErrno(errno, source);
  auto temp = TempFile::CreateIn(FolderOf(target));
  if (!temp.ok()) return temp.error();
  APIRET rc = CopyData(from.get(), temp->fd());
  if (rc != NO_ERROR) return rc;
  // Attributes first (the owner needs write permission for them), then the mode, then
  // the times, which every later change would move.
  long stored = StoredAttributes(source);
  // A negative result leaves the copy's attributes alone; otherwise the source's are stored with
  // FILE_ARCHIVED added.
  if (stored >= 0) StoreAttributesOnFd(temp->fd(), static_cast<ULONG>(stored) | FILE_ARCHIVED);
  if (fchmod(temp->fd(), st.st_mode & 07777) != 0) return ApiretFromErrno(errno);
  timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(temp->fd(), times) != 0) return ApiretFromErrno(errno);
  // The last point at which a killed thread can stop before the target is replaced.
  CheckAlive();
  return temp->RenameOver(target);
}

}  // namespace

// An empty hook restores the unwatched copy, clones included.
void SetCopyBlockHookForTests(CopyBlockHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_blockHook = std::move(hook);
}

}  // namespace dos

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  dos::CheckAlive();
  if (pszOld == nullptr || pszNew == nullptr) return ERROR_INVALID_PARAMETER;
  if ((option & ~static_cast<ULONG>(DCPY_EXISTING | 0x4)) != 0) return ERROR_INVALID_PARAMETER;
  auto source = dos::ResolveName(pszOld, dos::Resolve::kExisting);
  if (!source.ok()) return source.error();
  struct stat st {};
  // lstat does not follow a link in the last place, so a link is copied as a link. Folders,
  // devices and pipes are refused below.
  if (lstat(source->hostPath.c_str(), &st) != 0) {
    return dos::ApiretFromErrno(errno, source->hostPath);
  }
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return ERROR_ACCESS_DENIED;

  auto target = dos::ResolveName(pszNew, dos::Resolve::kMayBeNew);
  if (!target.ok()) return target.error();
  dos::KeepSourceName(*source, pszOld, *target, pszNew);
  struct stat existing {};
  if (lstat(target->hostPath.c_str(), &existing) == 0) {
    // Device and inode together identify a file, so a second hard link to the source is caught
    // although its name differs.
    if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
      return ERROR_SHARING_VIOLATION;  // a file cannot replace itself
    }
    // A folder is refused even with DCPY_EXISTING, which allows only files and links to be
    // replaced.
    if (S_ISDIR(existing.st_mode)) return ERROR_ACCESS_DENIED;
    if ((option & DCPY_EXISTING) == 0) return ERROR_ACCESS_DENIED;
    if (!S_ISLNK(existing.st_mode) && (existing.st_mode & S_IWUSR) == 0) {
      return ERROR_ACCESS_DENIED;  // a read-only file is not replaced
    }
  }
  if (S_ISLNK(st.st_mode)) return dos::CopyLink(source->hostPath, target->hostPath, st);
  return dos::CopyFile(source->hostPath, target->hostPath, st);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_dir.cpp: the trash directories, finding and making them, and moving
// entries in and out.
#include "platform/dos/core/trash_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <fts.h>
#include <linux/stat.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <utility>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/trash_info.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

// Finds or makes the trash directory for a file system and moves entries in and out by rename
// alone, so a trash serves only entries of its own device. OpenAt builds a TrashDir with the
// directory, files/ and info/ held open; ForFolder makes what is missing, while Existing and
// ExistingFor only open. Put claims a name by creating the info file, then renames the entry;
// ReadEntry, List and Restore work back from that info file to the original path. Moves of folders
// also update directorysizes through RewriteSizes.
constexpr char kInfoSuffix[] = ".trashinfo";
// Limits the info file's name, the longer of the two names an entry gets in the trash.
constexpr size_t kNameMax = 255;
constexpr int kMaxTries = 10000;

// A relative or empty XDG_DATA_HOME or HOME counts as unset. HOME falls back to the user database,
// and that to "/".
std::string DataHome() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return data;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return std::string(home) + "/.local/share";
}

// Makes a folder and the folders above it that are missing, each private to the user.
int MakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const size_t slash = path.rfind('/');
  // Recursion ends at a folder directly below "/", where slash is 0, or at a folder that exists.
  if (slash != 0 && slash != std::string::npos) {
    if (int error = MakeFolders(path.substr(0, slash)); error != 0) return error;
  }
  // EEXIST is success: another process may have made the folder since the stat above.
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Opens a folder below parentFd, never through a link, making it first when asked.
UniqueFd OpenFolderAt(int parentFd, const char* name, bool create) {
  // A name that exists already goes on to the open, where O_DIRECTORY and O_NOFOLLOW refuse a file
  // or a link. Callers read errno when the result is not valid.
  if (create && mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST) return UniqueFd();
  return UniqueFd(openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The canonical host path of an open folder.
std::optional<std::string> PathOfFd(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX + 1];
  // readlink writes no terminating null, so the string is built from the length it returns. A
  // handle that is not a path, such as a pipe, reads back without a leading '/'.
  const ssize_t length = readlink(link, path, PATH_MAX);
  if (length <= 0 || path[0] != '/') return std::nullopt;
  return std::string(path, static_cast<size_t>(length));
}

// "/a/b" gives "/a"; "/a", "/" and a name without a slash give "/".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool IsMountRoot(const std::string& path) {
  struct statx stx {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0) {
    return false;
  }
  // The mask tells whether the attribute is reported at all. Where it is not, the answer is false
  // and TopOf has only the change of device to stop it.
  return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The top folder of the file system that holds a canonical folder path: the highest
// folder above it on the same device, no mount root crossed on the way.
std::string TopOf(const std::string& folder, dev_t device) {
  std::string top = folder;
  // With a disk mounted at /mnt/usb, /mnt/usb/a/b climbs to /mnt/usb and stops. The device alone
  // would not stop the climb at a bind mount, whose parent can be on the same device, and a rename
  // across mounts fails with EXDEV.
  while (top != "/" && !IsMountRoot(top)) {
    const std::string parent = ParentOf(top);
    struct stat st {};
    if (stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    top = parent;
  }
  return top;
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name an entry is trashed under at the given try: the entry's own name, then with
// ".2", ".3" and on, cut so that its info file's name still fits.
std::string TrashName(const std::string& name, int attempt) {
  const std::string suffix = attempt == 1 ? "" : "." + std::to_string(attempt);
  // The suffix ".trashinfo" takes 10 bytes, so the first try has room for 245 bytes and the
  // second, with ".2", for 243.
  const size_t room = kNameMax - (sizeof kInfoSuffix - 1) - suffix.size();
  std::string base = name;
  if (base.size() > room) {
    // base[cut] is the first byte to go. If it continues a sequence, cut moves back to the lead
    // byte and the whole character goes: with room 245 and a three-byte character at bytes 244 to
    // 246, cut ends at 244.
    size_t cut = room;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return base + suffix;
}

// The bytes a trashed folder takes on disk, as du -B1 counts them; each file once.
unsigned long long DiskUsage(const std::string& path) {
  std::string copy = path;
  char* paths[] = {copy.data(), nullptr};
  // Links are counted as themselves, other file systems are not entered, and the process's current
  // directory, which all threads share, stays as it is.
  FTS* tree = fts_open(paths, FTS_PHYSICAL | FTS_XDEV | FTS_NOCHDIR, nullptr);
  if (tree == nullptr) return 0;
  unsigned long long bytes = 0;
  std::set<std::pair<dev_t, ino_t>> linked;
  while (FTSENT* entry = fts_read(tree)) {
    // A folder comes up twice, before and after its contents; FTS_DP is the second visit and would
    // count it double.
    if (entry->fts_info == FTS_DP || entry->fts_statp == nullptr) continue;
    if (entry->fts_info == FTS_NS || entry->fts_info == FTS_DNR) continue;
    const struct stat* st = entry->fts_statp;
    // Only files with several links need remembering. Folders are left out of the test because
    // their link count can exceed 1 through their subfolders.
    if (!S_ISDIR(st->st_mode) && st->st_nlink > 1 &&
        !linked.emplace(st->st_dev, st->st_ino).second) {
      continue;
    }
    // st_blocks counts units of 512 bytes, whatever the block size of the file system.
    bytes += static_cast<unsigned long long>(st->st_blocks) * 512;
  }
  fts_close(tree);
  return bytes;
}

// Gives std::nullopt for a file that can't be opened or read, or that exceeds 16 MiB (1 << 24
// bytes). An empty file gives an empty string.
std::optional<std::string> ReadSmallFile(int folderFd, const std::string& name) {
  UniqueFd fd(openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > (1u << 24)) return std::nullopt;
  }
  return text;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // write may take only part of the text; the loop goes on with the rest, and a write of 0 bytes
    // counts as failure so that it can't spin.
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Renames an entry without ever replacing one; a file system without the no-replace
// rename gets a look first.
int RenameNoReplaceAt(int fromFd, const char* from, int toFd, const char* to) {
  if (renameat2(fromFd, from, toFd, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS mean the flag or the call is not supported. Other errors, EEXIST among them,
  // are the real answer and go back as errno values.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (fstatat(toFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(fromFd, from, toFd, to) == 0 ? 0 : errno;
}

}  // namespace

// With create false, a trash that lacks files/ or info/ fails to open and so counts as not there.
Result<TrashDir> TrashDir::OpenAt(int parentFd, const char* name, std::string path,
                                  std::string top, bool create) {
  TrashDir trash;
  trash.dir_ = OpenFolderAt(parentFd, name, create);
  if (!trash.dir_.valid()) return Fail{ApiretFromErrno(errno, path)};
  struct stat st {};
  if (fstat(trash.dir_.get(), &st) != 0) return Fail{ApiretFromErrno(errno, path)};
  // Another user's folder is never used as one's trash.
  if (st.st_uid != getuid()) return Fail{ERROR_ACCESS_DENIED};
  trash.files_ = OpenFolderAt(trash.dir_.get(), "files", create);
  if (!trash.files_.valid()) return Fail{ApiretFromErrno(errno, path)};
  trash.info_ = OpenFolderAt(trash.dir_.get(), "info", create);
  if (!trash.info_.valid()) return Fail{ApiretFromErrno(errno, path)};
  // Moved only here, since the error returns above still need path.
  trash.path_ = std::move(path);
  trash.top_ = std::move(top);
  trash.device_ = st.st_dev;
  return trash;
}

Result<TrashDir> TrashDir::ForFolder(int folderFd) {
  struct stat folder {};
  if (fstat(folderFd, &folder) != 0) return Fail{ApiretFromErrno(errno)};
  const std::string dataHome = DataHome();
  struct stat home {};
  // The data folder is made before its device is compared, as stat has nothing to look at on a
  // fresh account.
  if (MakeFolders(dataHome) == 0 && stat(dataHome.c_str(), &home) == 0 &&
      home.st_dev == folder.st_dev) {
    UniqueFd parent(open(dataHome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return Fail{ApiretFromErrno(errno, dataHome)};
    // The empty top makes Put write absolute paths into the info files of the home trash.
    return OpenAt(parent.get(), "Trash", dataHome + "/Trash", "", true);
  }
  auto path = PathOfFd(folderFd);
  if (!path) return Fail{ERROR_PATH_NOT_FOUND};
  const std::string top = TopOf(*path, folder.st_dev);
  UniqueFd topFd(open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!topFd.valid()) return Fail{ApiretFromErrno(errno, top)};
  const std::string uid = std::to_string(getuid());
  struct stat shared {};
  // For uid 1000 and top /mnt/usb, /mnt/usb/.Trash/1000 is tried first. If the shared folder does
  // not qualify, or opening the user's folder in it fails, /mnt/usb/.Trash-1000 is used instead.
  if (fstatat(topFd.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) != 0) {
    UniqueFd sharedFd = OpenFolderAt(topFd.get(), ".Trash", false);
    if (sharedFd.valid()) {
      auto trash =
          OpenAt(sharedFd.get(), uid.c_str(), JoinedPath(top, ".Trash/" + uid), top, true);
      if (trash.ok() && trash->device_ == folder.st_dev) return trash;
    }
  }
  const std::string own = ".Trash-" + uid;
  auto trash = OpenAt(topFd.get(), own.c_str(), JoinedPath(top, own), top, true);
  // The folder opened can be on another device when something is mounted on it; renames into it
  // would then fail.
  if (trash.ok() && trash->device_ != folder.st_dev) return Fail{ERROR_NOT_SAME_DEVICE};
  return trash;
}

Result<TrashDir> TrashDir::Existing(const std::string& path) {
  const std::string parent = ParentOf(path);
  UniqueFd parentFd(open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parentFd.valid()) return Fail{ApiretFromErrno(errno, parent)};
  const std::string name = path.substr(path.rfind('/') + 1);
  // A trash at the top of a file system keeps paths relative to that top.
  std::string top;
  // The top is read back from the path: /mnt/usb/.Trash-1000 and /mnt/usb/.Trash/1000 both give
  // /mnt/usb. Other paths leave it empty, as for the home trash. It must match what ForFolder
  // passes, or relative paths would resolve to the wrong place.
  const std::string above = ParentOf(parent);
  const std::string parentName = parent.substr(parent.rfind('/') + 1);
  if (name.rfind(".Trash-", 0) == 0) {
    top = parent;
  } else if (parentName == ".Trash") {
    top = above;
  }
  return OpenAt(parentFd.get(), name.c_str(), path, top, false);
}

std::vector<TrashDir> TrashDir::ExistingFor(const std::string& folder) {
  std::vector<TrashDir> found;
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return found;
  if (auto home = Existing(DataHome() + "/Trash"); home.ok() && home->device_ == st.st_dev) {
    found.push_back(std::move(*home));
  }
  // TopOf climbs by cutting the path's text, which only matches the real parents when no links or
  // ".." are left in it.
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return found;
  const std::string top = TopOf(real, st.st_dev);
  std::free(real);
  const std::string uid = std::to_string(getuid());
  for (const std::string& path :
       {JoinedPath(top, ".Trash/" + uid), JoinedPath(top, ".Trash-" + uid)}) {
    auto trash = Existing(path);
    if (trash.ok() && trash->device_ == st.st_dev &&
        (found.empty() || found.front().path_ != trash->path_)) {
      found.push_back(std::move(*trash));
    }
  }
  return found;
}

Result<TrashedEntry> TrashDir::Put(int folderFd, const std::string& name) {
  auto folder = PathOfFd(folderFd);
  if (!folder) return Fail{ERROR_PATH_NOT_FOUND};
  const std::string original = JoinedPath(*folder, name);
  std::string written = original;
  // Relative to the top of the file system, where the trash lies (a path that reached the
  // same file system through another mount stays absolute).
  if (top_ == "/") {
    written = original.substr(1);
  } else if (!top_.empty() && original.compare(0, top_.size() + 1, top_ + "/") == 0) {
    // With top /mnt/usb, /mnt/usb/a/b is written as a/b. Comparing with the slash included keeps
    // /mnt/usb2/a from matching.
    written = original.substr(top_.size() + 1);
  }
  const std::time_t now = std::time(nullptr);
  const std::string text = TrashInfoText(written, now);
  struct stat entry {};
  // Looked up before the move because the type is needed after it, when the entry is gone from
  // this folder.
  if (fstatat(folderFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return Fail{ApiretFromErrno(errno, original)};
  }
  for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
    const std::string trashed = TrashName(name, attempt);
    const std::string infoName = trashed + kInfoSuffix;
    // O_EXCL makes the info file the claim on the name: of several processes only one can create
    // it, and the others go on to the next name, as from a.txt to a.txt.2.
    UniqueFd info(openat(info_.get(), infoName.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!info.valid() && errno == EEXIST) continue;
    if (!info.valid()) return Fail{ApiretFromErrno(errno, path_)};
    struct stat infoStat {};
    // The status is taken after the write, so that its mtime is the one directorysizes should
    // carry. Close is checked too, since some file systems report a failed write only then.
    if (!WriteAll(info.get(), text) || fstat(info.get(), &infoStat) != 0 || !info.Close()) {
      // Saved at once, as unlinkat may change errno.
      const int error = errno;
      unlinkat(info_.get(), infoName.c_str(), 0);
      return Fail{ApiretFromDataErrno(error, DataIo::kWrite)};
    }
    const int error = RenameNoReplaceAt(folderFd, name.c_str(), files_.get(), trashed.c_str());
    if (error == 0) {
      if (S_ISDIR(entry.st_mode)) {
        // Measured in files/, after the move. A failure to note the size is not reported, and the
        // move stands.
        NoteFolderSize(trashed, DiskUsage(JoinedPath(path_, "files/" + trashed)),
                       static_cast<long long>(infoStat.st_mtime));
      }
      return TrashedEntry{trashed, original, ""};
    }
    // The entry did not move, so its claim is withdrawn. If files/ held the name without an info
    // file, the loop tries the next one.
    unlinkat(info_.get(), infoName.c_str(), 0);
    if (error != EEXIST && error != ENOTEMPTY) {
      // A move between file systems would be a copy and a delete: never.
      if (error == EXDEV) return Fail{ERROR_NOT_SAME_DEVICE};
      return Fail{ApiretFromErrno(error, original)};
    }
  }
  return Fail{ERROR_ACCESS_DENIED};
}

std::optional<TrashedEntry> TrashDir::ReadEntry(const std::string& name) const {
  auto text = ReadSmallFile(info_.get(), name + kInfoSuffix);
  if (!text) return std::nullopt;
  auto info = ParseTrashInfo(*text);
  if (!info) return std::nullopt;
  TrashedEntry entry{name, info->path, info->deletionDate};
  // front() is valid because ParseTrashInfo refuses an empty path. A relative path needs a top to
  // start from, so in the home trash it makes the entry unreadable.
  if (entry.originalPath.front() != '/') {
    if (top_.empty()) return std::nullopt;
    entry.originalPath = JoinedPath(top_, entry.originalPath);
  }
  return entry;
}

APIRET TrashDir::Restore(const std::string& name, std::string* originalPath) {
  auto entry = ReadEntry(name);
  if (!entry) return ERROR_FILE_NOT_FOUND;
  *originalPath = entry->originalPath;
  struct stat trashed {};
  // Checks that the entry is still there and keeps its type for the directorysizes step after the
  // move.
  if (fstatat(files_.get(), name.c_str(), &trashed, AT_SYMLINK_NOFOLLOW) != 0) {
    return ERROR_FILE_NOT_FOUND;
  }
  const std::string& path = entry->originalPath;
  const size_t slash = path.rfind('/');
  const std::string base = path.substr(slash + 1);
  // A path ending in '/' leaves base empty, and "." or ".." would name a folder rather than an
  // entry in it.
  if (base.empty() || base == "." || base == "..") return ERROR_INVALID_NAME;
  UniqueFd folder(open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ApiretFromErrno(errno);
  const int error = RenameNoReplaceAt(files_.get(), name.c_str(), folder.get(), base.c_str());
  if (error == EEXIST || error == ENOTEMPTY) return ERROR_FILE_EXISTS;
  if (error == EXDEV) return ERROR_NOT_SAME_DEVICE;
  if (error != 0) return ApiretFromErrno(error, path);
  // Removed only once the entry is back: after a failed rename the info file still describes it,
  // and it can be restored later.
  unlinkat(info_.get(), (name + kInfoSuffix).c_str(), 0);
  if (S_ISDIR(trashed.st_mode)) DropFolderSize(name);
  return NO_ERROR;
}

std::vector<TrashedEntry> TrashDir::List() const {
  std::vector<TrashedEntry> entries;
  // closedir closes the handle it was given, so it gets a duplicate and info_ stays open. The two
  // share one read position, which is why it must be rewound, or a second List would start at the
  // end.
  DIR* dir = fdopendir(dup(info_.get()));
  if (dir == nullptr) return entries;
  rewinddir(dir);
  constexpr size_t kSuffix = sizeof kInfoSuffix - 1;
  while (const dirent* found = readdir(dir)) {
    const std::string infoName = found->d_name;
    // "<=" also passes over a file named just ".trashinfo", which would give an empty entry name.
    if (infoName.size() <= kSuffix ||
        infoName.compare(infoName.size() - kSuffix, kSuffix, kInfoSuffix) != 0) {
      continue;
    }
    const std::string name = infoName.substr(0, infoName.size() - kSuffix);
    struct stat st {};
    // An info file without its entry is skipped; Put itself leaves one for a moment between the
    // claim and the rename.
    if (fstatat(files_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (auto entry = ReadEntry(name)) entries.push_back(std::move(*entry));
  }
  closedir(dir);
  return entries;
}

void TrashDir::NoteFolderSize(const std::string& name, unsigned long long bytes,
                              long long mtime) {
  // A line is the size, the info file's mtime and the encoded name: "8192 1000 My%20Dir". Any
  // former line for the name is dropped, so a name does not get two.
  RewriteSizes(name, std::to_string(bytes) + " " + std::to_string(mtime) + " " +
                         PercentEncoded(name) + "\n");
}

void TrashDir::DropFolderSize(const std::string& name) { RewriteSizes(name, ""); }

// directorysizes is replaced whole, in one step, so that a reader never sees half of it.
void TrashDir::RewriteSizes(const std::string& dropName, const std::string& addLine) {
  std::string text = ReadSmallFile(dir_.get(), "directorysizes").value_or("");
  std::string kept;
  const std::string encoded = PercentEncoded(dropName);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    // An encoded name holds no space, so the name is what follows the last one. Lines without a
    // space are kept as they are; empty lines go.
    const size_t last = line.rfind(' ');
    if (!line.empty() && (last == std::string_view::npos || line.substr(last + 1) != encoded)) {
      kept.append(line);
      kept += '\n';
    }
    at = end + 1;
  }
  kept += addLine;
  static std::atomic<unsigned long> serial{0};
  // The process id, the time and the counter keep writers in other processes and threads off each
  // other's file; O_EXCL refuses a name that is taken all the same.
  const std::string temp = "directorysizes." + std::to_string(getpid()) + "." +
                           std::to_string(std::time(nullptr)) + "." + std::to_string(++serial);
  UniqueFd fd(openat(dir_.get(), temp.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return;
  const bool written = WriteAll(fd.get(), kept) && fd.Close();
  // The temporary file lies in the same folder, so the rename replaces directorysizes in one step.
  // If it fails, the old file stays.
  if (!written || renameat(dir_.get(), temp.c_str(), dir_.get(), "directorysizes") != 0) {
    unlinkat(dir_.get(), temp.c_str(), 0);
  }
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/file_info.cpp: attributes, sizes and dates of host entries.
#include "platform/dos/core/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/core/errors.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {
namespace {

constexpr const char* kAttributeName = "user.DOSATTRIB";
constexpr ULONG kStoredBits = FILE_ARCHIVED | FILE_SYSTEM | FILE_HIDDEN;

long ParseStored(const char* data, ssize_t length) {
  std::string text(data, static_cast<size_t>(length));
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) return -1;
  const char* start = text.c_str();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) start += 2;
  char* end = nullptr;
  unsigned long value = std::strtoul(start, &end, 16);
  if (end == start || *end != '\0') return -1;
  return static_cast<long>(value & kStoredBits);
}

std::string StoredText(ULONG bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits & kStoredBits));
  return text;
}

bool IsZero(FDATE date, FTIME time) {
  return date.day == 0 && date.month == 0 && date.year == 0 && time.twosecs == 0 &&
         time.minutes == 0 && time.hours == 0;
}

// lstat and the birth time (the last write where the file system keeps none) from one
// statx; a host without statx takes lstat. 0, or the errno.
int LstatWithBirth(const std::string& hostPath, struct stat* st, timespec* birth) {
  struct statx sx {};
  if (statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
            &sx) == 0) {
    *st = {};
    st->st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st->st_ino = static_cast<ino_t>(sx.stx_ino);
    st->st_mode = sx.stx_mode;
    st->st_nlink = sx.stx_nlink;
    st->st_uid = sx.stx_uid;
    st->st_gid = sx.stx_gid;
    st->st_size = static_cast<off_t>(sx.stx_size);
    st->st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st->st_atim = {static_cast<time_t>(sx.stx_atime.tv_sec),
                   static_cast<long>(sx.stx_atime.tv_nsec)};
    st->st_mtim = {static_cast<time_t>(sx.stx_mtime.tv_sec),
                   static_cast<long>(sx.stx_mtime.tv_nsec)};
    st->st_ctim = {static_cast<time_t>(sx.stx_ctime.tv_sec),
                   static_cast<long>(sx.stx_ctime.tv_nsec)};
    *birth = (sx.stx_mask & STATX_BTIME) != 0
                 ? timespec{static_cast<time_t>(sx.stx_btime.tv_sec),
                            static_cast<long>(sx.stx_btime.tv_nsec)}
                 : st->st_mtim;
    return 0;
  }
  if (errno != ENOSYS) return errno;
  if (lstat(hostPath.c_str(), st) != 0) return errno;
  *birth = st->st_mtim;
  return 0;
}

// localtime_r takes a lock the whole process shares, which threads reading a folder's
// entries side by side wait on. Their stamps mostly fall within a few minutes: each thread
// keeps the local minute it converted last (from its first second, for 60 seconds).
thread_local time_t t_minuteStart = 0;
thread_local struct tm t_minute {};
thread_local bool t_minuteKept = false;

bool LocalTime(time_t seconds, struct tm* local) {
  if (t_minuteKept && seconds >= t_minuteStart && seconds - t_minuteStart < 60) {
    *local = t_minute;
    local->tm_sec = static_cast<int>(seconds - t_minuteStart);
    return true;
  }
  if (localtime_r(&seconds, local) == nullptr) return false;
  if (local->tm_sec < 60) {
    t_minuteStart = seconds - local->tm_sec;
    t_minute = *local;
    t_minuteKept = true;
  }
  return true;
}

}  // namespace

void PackTime(const timespec& time, FDATE* date, FTIME* packed) {
  struct tm local {};
  time_t seconds = time.tv_sec;
  bool valid = LocalTime(seconds, &local);
  int year = valid ? local.tm_year + 1900 : 1980;
  if (!valid || year < 1980) {
    local = tm{};
    local.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    local = tm{};
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
    year = 2107;
  }
  date->year = static_cast<USHORT>(year - 1980);
  date->month = static_cast<USHORT>(local.tm_mon + 1);
  date->day = static_cast<USHORT>(local.tm_mday);
  packed->hours = static_cast<USHORT>(local.tm_hour);
  packed->minutes = static_cast<USHORT>(local.tm_min);
  packed->twosecs = static_cast<USHORT>(std::min(local.tm_sec, 59) / 2);
}

bool UnpackTime(FDATE date, FTIME time, timespec* out) {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || time.hours > 23 ||
      time.minutes > 59 || time.twosecs > 29) {
    return false;
  }
  struct tm local {};
  local.tm_year = 80 + date.year;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = time.hours;
  local.tm_min = time.minutes;
  local.tm_sec = time.twosecs * 2;
  local.tm_isdst = -1;
  time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1)) return false;
  // A day beyond the month's end would roll over into the next month.
  if (local.tm_mday != date.day) return false;
  *out = timespec{seconds, 0};
  return true;
}

namespace {

bool SameStamp(FDATE a, FDATE b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}
bool SameStamp(FTIME a, FTIME b) {
  return a.twosecs == b.twosecs && a.minutes == b.minutes && a.hours == b.hours;
}

// The host time for a stamp given to DosSetPathInfo, whose host time is now `current`. A
// stamp that reads as the current one (as a query returned it) leaves the time untouched
// (UTIME_OMIT); a changed stamp whose seconds are as they were keeps the odd second and
// the nanoseconds that the two-second stamp cannot hold.
bool NewTime(const timespec& current, FDATE date, FTIME time, timespec* out) {
  FDATE currentDate{};
  FTIME currentTime{};
  PackTime(current, &currentDate, &currentTime);
  if (SameStamp(currentDate, date) && SameStamp(currentTime, time)) {
    *out = timespec{0, UTIME_OMIT};
    return true;
  }
  if (!UnpackTime(date, time, out)) return false;
  timespec shown{};
  if (time.twosecs == currentTime.twosecs && UnpackTime(currentDate, currentTime, &shown)) {
    // What the two-second stamp cut off (nothing when the host time lay outside its range).
    const time_t cut = current.tv_sec - shown.tv_sec;
    if (cut == 0 || cut == 1) {
      out->tv_sec += cut;
      out->tv_nsec = current.tv_nsec;
    }
  }
  return true;
}

}  // namespace

long StoredAttributes(const std::string& hostPath) {
  char buffer[64];
  ssize_t length = lgetxattr(hostPath.c_str(), kAttributeName, buffer, sizeof buffer);
  if (length <= 0) return -1;
  return ParseStored(buffer, length);
}

long StoredAttributesOfFd(int fd) {
  char buffer[64];
  ssize_t length = fgetxattr(fd, kAttributeName, buffer, sizeof buffer);
  if (length <= 0) return -1;
  return ParseStored(buffer, length);
}

bool StoreAttributesOnFd(int fd, ULONG bits) {
  std::string text = StoredText(bits);
  return fsetxattr(fd, kAttributeName, text.data(), text.size(), 0) == 0;
}

Result<EntryInfo> ReadEntryInfo(const std::string& hostPath, const std::string& hostName,
                                EntryKind kind) {
  struct stat st {};
  timespec birth{};
  if (int error = LstatWithBirth(hostPath, &st, &birth); error != 0) {
    return Fail{ApiretFromErrno(error, hostPath)};
  }
  EntryInfo info =
      KindAndSizeOf(st, [&](struct stat* target) { return stat(hostPath.c_str(), target); });
  const bool directory = (info.attributes & FILE_DIRECTORY) != 0;
  if (directory && kind == EntryKind::kNamed && S_ISDIR(st.st_mode)) {
    struct stat parent {};
    if (stat((hostPath + "/..").c_str(), &parent) == 0 && parent.st_dev != st.st_dev) {
      info.attributes |= FILE_MOUNT;
    }
  }
  long stored = StoredAttributes(hostPath);
  if (stored >= 0) {
    info.attributes |= static_cast<ULONG>(stored);
  } else if (!directory) {
    info.attributes |= FILE_ARCHIVED;
  }
  if (kind == EntryKind::kNamed && !hostName.empty() && hostName[0] == '.') {
    info.attributes |= FILE_HIDDEN;
  }
  PackTime(st.st_mtim, &info.writeDate, &info.writeTime);
  PackTime(st.st_atim, &info.accessDate, &info.accessTime);
  PackTime(birth, &info.creationDate, &info.creationTime);
  return info;
}

APIRET WriteAttributes(const std::string& hostPath, const std::string& hostName,
                       ULONG attributes, const FILEID* shown) {
  // The entry is opened once, without following a link, and every change goes to what was
  // opened (through its /proc handle): a name swapped for a link meanwhile never leads the
  // change elsewhere. Without /proc, by the path.
  UniqueFd entry(open(hostPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!entry.valid()) return ApiretFromErrno(errno, hostPath);
  struct stat st {};
  if (fstat(entry.get(), &st) != 0) return ApiretFromErrno(errno, hostPath);
  if (!IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  bool dotName = !hostName.empty() && hostName[0] == '.';
  ULONG wanted = attributes & kStoredBits;
  if (S_ISLNK(st.st_mode)) {
    // A link keeps neither permissions nor extended attributes of its own.
    struct stat target {};
    bool toDirectory = stat(hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    ULONG implied = (toDirectory ? 0 : FILE_ARCHIVED) | (dotName ? FILE_HIDDEN : 0);
    if ((attributes & FILE_READONLY) != 0 ||
        (wanted | (dotName ? FILE_HIDDEN : 0)) != implied) {
      return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
  }
  std::string opened = "/proc/self/fd/" + std::to_string(entry.get());
  struct stat same {};
  if (stat(opened.c_str(), &same) != 0) opened = hostPath;
  const char* path = opened.c_str();
  ULONG implied = (S_ISDIR(st.st_mode) ? 0 : FILE_ARCHIVED) | (dotName ? FILE_HIDDEN : 0);
  mode_t finalMode = st.st_mode & 07777;
  if ((attributes & FILE_READONLY) != 0) {
    finalMode &= ~static_cast<mode_t>(S_IWUSR);
  } else {
    finalMode |= S_IWUSR;
  }
  // The entry is no link here, so following the last component reaches the opened entry
  // through its handle, or the entry itself by the path.
  char buffer[64];
  const ssize_t length = getxattr(path, kAttributeName, buffer, sizeof buffer);
  long stored = length > 0 ? ParseStored(buffer, length) : -1;
  bool needStore = stored >= 0 ? static_cast<ULONG>(stored) != wanted
                               : (wanted | (dotName ? FILE_HIDDEN : 0)) != implied;
  if (needStore) {
    // The owner needs write permission to change an extended attribute.
    bool lent = (st.st_mode & S_IWUSR) == 0;
    if (lent && chmod(path, (st.st_mode & 07777) | S_IWUSR) != 0) {
      return ApiretFromErrno(errno, hostPath);
    }
    std::string text = StoredText(wanted);
    int rc = setxattr(path, kAttributeName, text.data(), text.size(), 0);
    int error = errno;
    if (lent) chmod(path, st.st_mode & 07777);
    if (rc != 0) {
      return error == ENOTSUP ? ERROR_EAS_NOT_SUPPORTED : ApiretFromErrno(error, hostPath);
    }
  }
  // The mode is written even when it stays the same: writing a record that cannot be
  // written (an immutable file, a read-only file system) fails as a change would.
  if (chmod(path, finalMode) != 0) return ApiretFromErrno(errno, hostPath);
  return NO_ERROR;
}

APIRET WriteTimestamps(const std::string& hostPath, const FILESTATUS3& status,
                       const FILEID* shown) {
  // As the attributes: the entry is opened once without following a link, and the stamps
  // go to what was opened, through its /proc handle where there is one.
  UniqueFd entry(open(hostPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!entry.valid()) return ApiretFromErrno(errno, hostPath);
  struct stat st {};
  if (fstat(entry.get(), &st) != 0) return ApiretFromErrno(errno, hostPath);
  if (!IsShown(st, shown)) return ERROR_FILE_NOT_FOUND;
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (!IsZero(status.fdateLastAccess, status.ftimeLastAccess) &&
      !NewTime(st.st_atim, status.fdateLastAccess, status.ftimeLastAccess, &times[0])) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!IsZero(status.fdateLastWrite, status.ftimeLastWrite) &&
      !NewTime(st.st_mtim, status.fdateLastWrite, status.ftimeLastWrite, &times[1])) {
    return ERROR_INVALID_PARAMETER;
  }
  if (!IsZero(status.fdateCreation, status.ftimeCreation)) {
    timespec ignored{};
    if (!UnpackTime(status.fdateCreation, status.ftimeCreation, &ignored)) {
      return ERROR_INVALID_PARAMETER;
    }
  }
  if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT) return NO_ERROR;
  const std::string opened = "/proc/self/fd/" + std::to_string(entry.get());
  struct stat same {};
  const bool byHandle = !S_ISLNK(st.st_mode) && stat(opened.c_str(), &same) == 0;
  if (utimensat(AT_FDCWD, byHandle ? opened.c_str() : hostPath.c_str(), times,
                byHandle ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    return ApiretFromErrno(errno, hostPath);
  }
  return NO_ERROR;
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/file_info.h: what the platform reports about one host entry (attributes,
// sizes, packed dates and times) and how it writes attributes and dates back.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/dos/core/result.h"
#include "platform/dos/dos.h"

namespace dos {

struct EntryInfo {
  FDATE creationDate{};
  FTIME creationTime{};
  FDATE accessDate{};
  FTIME accessTime{};
  FDATE writeDate{};
  FTIME writeTime{};
  ULONGLONG size = 0;
  ULONGLONG allocated = 0;
  ULONG attributes = 0;
  FILEID id{};
};

// What an entry's lstat tells of it: identity, link, read-only, directory, and the sizes
// of anything else. statTarget(struct stat*) stats where a link leads (0 on success);
// it is called for links only.
template <typename StatTarget>
EntryInfo KindAndSizeOf(const struct stat& st, StatTarget&& statTarget) {
  EntryInfo info;
  info.id = FILEID{static_cast<ULONGLONG>(st.st_dev), static_cast<ULONGLONG>(st.st_ino)};
  bool directory = S_ISDIR(st.st_mode);
  if (S_ISLNK(st.st_mode)) {
    info.attributes |= FILE_LINK;
    struct stat target {};
    directory = statTarget(&target) == 0 && S_ISDIR(target.st_mode);
  } else if ((st.st_mode & S_IWUSR) == 0) {
    info.attributes |= FILE_READONLY;
  }
  if (directory) {
    info.attributes |= FILE_DIRECTORY;
  } else {
    info.size = static_cast<ULONGLONG>(st.st_size);
    info.allocated = static_cast<ULONGLONG>(st.st_blocks) * 512u;
  }
  return info;
}

// How a listed entry is to be described.
enum class EntryKind {
  kNamed,     // an ordinary entry: a leading dot in its name makes it hidden
  kDotEntry,  // "." or "..": a directory, never hidden by its name
};

// The information of the host entry at hostPath (not following a final link, except to
// see whether it leads to a directory). hostName is the entry's own name.
Result<EntryInfo> ReadEntryInfo(const std::string& hostPath, const std::string& hostName,
                                EntryKind kind = EntryKind::kNamed);

// Writes the attributes FILE_READONLY, FILE_HIDDEN, FILE_SYSTEM and FILE_ARCHIVED of an
// entry (the other bits are ignored).
APIRET WriteAttributes(const std::string& hostPath, const std::string& hostName,
                       ULONG attributes, const FILEID* shown = nullptr);

// Writes the last-write and last-access stamps; a date and time of zero leaves that stamp
// as it is. The host keeps no settable creation stamp, so that one is not written.
APIRET WriteTimestamps(const std::string& hostPath, const FILESTATUS3& status,
                       const FILEID* shown = nullptr);

// True when the status is that of the entry a pane line showed, or when none is given.
// Both writers above check the entry they opened with it (ERROR_FILE_NOT_FOUND).
inline bool IsShown(const struct stat& st, const FILEID* shown) {
  return shown == nullptr || (static_cast<ULONGLONG>(st.st_dev) == shown->device &&
                              static_cast<ULONGLONG>(st.st_ino) == shown->inode);
}

// The archive, system and hidden bits stored with an entry, or -1 when none are stored.
long StoredAttributes(const std::string& hostPath);
// The same for an open file.
long StoredAttributesOfFd(int fd);
// Stores those bits (on an open file); false when the host file system refuses.
bool StoreAttributesOnFd(int fd, ULONG bits);

// Host time to packed local date and time, clamped to 1980-01-01 .. 2107-12-31 23:59:58.
void PackTime(const timespec& time, FDATE* date, FTIME* packed);
// Packed local date and time to host time; false when the fields are out of range.
bool UnpackTime(FDATE date, FTIME time, timespec* out);

}  // namespace dos

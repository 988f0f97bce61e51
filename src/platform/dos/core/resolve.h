// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/resolve.h: program names (drive letter, backslashes, 8.3 names or aliases,
// code page 850) resolved to host paths, case-insensitively.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/result.h"

namespace dos {

enum class Resolve {
  kExisting,  // the named entry must exist
  kMayBeNew,  // the last component may be missing (its folder must exist)
};

struct ResolvedName {
  ULONG drive = 0;
  std::string root;           // the drive's host folder
  HostComponents components;  // host names below the root
  std::string hostPath;       // root and components joined
  bool exists = false;        // the last component exists (always true for kExisting)
  // The last component as lstat saw it while it was resolved, when it was looked at: a
  // caller that needs its kind or mode need not look again.
  std::optional<struct stat> status;
};

// Resolves a program name. Failures: ERROR_INVALID_DRIVE (letter not in the map),
// ERROR_NOT_READY (the drive's folder is missing or unreadable), ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE, ERROR_PATH_NOT_FOUND (a folder on the way is missing or
// ".." above the root), ERROR_FILE_NOT_FOUND (the entry itself is missing).
Result<ResolvedName> ResolveName(std::string_view name, Resolve how);

// The entry of a host folder that a program name component names: the entry whose
// program name or host name is equal to it without regard to case (program names
// first), through the folder's cached name table. Case twins match neither: the result
// says so. In a folder that cannot be listed only the exact host name matches.
ComponentMatch MatchComponent(const std::string& hostDir, std::string_view cp850Component);

// The resolved entry as lstat sees it: what the resolution saw, else a look now.
APIRET StatusOf(const ResolvedName& name, struct stat* status);

// The program form of a drive and host components: "C:\DIR\SUB".
std::string ProgramPath(ULONG drive, const std::string& root, const HostComponents& components);

// The program form of host components below a root, without drive and leading backslash.
std::string ProgramRelativePath(const std::string& root, const HostComponents& components);

// True when a program name component holds a character that no name may hold.
bool HasForbiddenCharacter(std::string_view component, bool allowWildcards);

}  // namespace dos

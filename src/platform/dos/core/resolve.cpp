// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/resolve.cpp: program names resolved to host paths, and host paths shown
// as program names.
#include "platform/dos/core/resolve.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Uses stat, so a link to a folder counts as one. Every failure, such as a dangling link or a
// folder that may not be searched, reads as false.
bool IsDirectory(const std::string& hostPath) {
  struct stat st {};
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Works on bytes of the program's code page, so those from 0x80 up pass. The control check must
// come before strchr, which would otherwise find a zero byte at the end of its list. The colon is
// refused too, so a drive prefix has to be stripped first.
bool HasForbiddenCharacter(std::string_view component, bool allowWildcards) {
  for (char ch : component) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
    if (std::strchr("\"<>|:", c) != nullptr) return true;
    if (!allowWildcards && (c == '*' || c == '?')) return true;
  }
  return false;
}

ComponentMatch MatchComponent(const std::string& hostDir, std::string_view component) {
  return NameTables::Instance().Match(hostDir, component);
}

// Walks the name part by part from the drive's root or current directory, replacing each part with
// the host's own spelling. `components` therefore holds host names throughout, and each part is
// looked up in the folder that the parts before it led to.
Result<ResolvedName> ResolveName(std::string_view name, Resolve how) {
  CheckAlive();
  if (name.size() >= CCHMAXPATH) return Fail{ERROR_FILENAME_EXCED_RANGE};
  auto& drives = DriveMap::Instance();
  ResolvedName out;
  std::string_view rest = name;
  // The prefix only picks the drive: "c:FOO" gives drive 3 and leaves "FOO", which is then taken
  // from that drive's current directory, while "c:\FOO" starts at its root.
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return Fail{ERROR_INVALID_DRIVE};
    out.drive = static_cast<ULONG>(letter - 'A' + 1);
    rest.remove_prefix(2);
  } else {
    out.drive = drives.CurrentDrive();
  }
  auto root = drives.Root(out.drive);
  if (!root) return Fail{ERROR_INVALID_DRIVE};
  if (!DriveReady(*root)) return Fail{ERROR_NOT_READY};
  out.root = *root;
  // Checked after the drive, so an empty name on a drive that is not ready reports the drive's
  // error. "C:" alone is not empty and names the current directory of C.
  if (name.empty()) return Fail{ERROR_PATH_NOT_FOUND};

  if (!rest.empty() && IsSeparator(rest[0])) {
    out.components.clear();
  } else {
    out.components = drives.CurrentDirectory(out.drive);
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Empty parts are dropped, so "\DIR\\SUB\" yields "DIR" and "SUB", and a trailing separator
  // makes no difference to the result.
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }

  // Whether the entry the name ends in was found on disk just now (a match is checked
  // against the host), so that it need not be looked at again.
  bool lastSeen = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    bool last = i + 1 == parts.size();
    lastSeen = false;
    out.status.reset();
    if (part == ".") continue;
    // Steps back by name and not through the host: after a link to a folder, ".." returns to the
    // folder that holds the link. The part it removes has already been matched, so "NONE\.." fails
    // if NONE is missing.
    if (part == "..") {
      if (out.components.empty()) return Fail{ERROR_PATH_NOT_FOUND};
      out.components.pop_back();
      continue;
    }
    if (HasForbiddenCharacter(part, false)) return Fail{ERROR_INVALID_NAME};
    if (part.size() >= CCHMAXPATHCOMP) return Fail{ERROR_FILENAME_EXCED_RANGE};
    std::string dir = JoinHostPath(out.root, out.components);
    ComponentMatch match = MatchComponent(dir, part);
    // Entries that differ only in case: acting on either could be the wrong file.
    if (match.kind == ComponentMatch::kTwins) {
      return Fail{static_cast<APIRET>(last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND)};
    }
    const std::string& host = match.host;
    if (match.kind == ComponentMatch::kMissing) {
      // The folder itself is tested as well because it may be a current directory that has since
      // been removed; a new name there must fail as a missing path.
      if (!last || !IsDirectory(dir)) return Fail{ERROR_PATH_NOT_FOUND};
      if (how == Resolve::kExisting) return Fail{ERROR_FILE_NOT_FOUND};
      // A new entry keeps the letter case the caller gave, converted from the program's code page
      // to UTF-8.
      out.components.push_back(Cp850ToUtf8Exact(part));
      out.hostPath = JoinHostPath(out.root, out.components);
      out.exists = false;
      return out;
    }
    out.components.push_back(host);
    // A folder on the way: what the match saw answers unless it was a link.
    const bool seenFolder = match.status && S_ISDIR(match.status->st_mode);
    // Three cases for a part on the way: a known folder passes without another look, a known
    // non-folder fails at once, and a link or an entry without status is settled by IsDirectory,
    // which follows links.
    const bool seenOther =
        match.status && !S_ISDIR(match.status->st_mode) && !S_ISLNK(match.status->st_mode);
    if (!last &&
        (seenOther || (!seenFolder && !IsDirectory(JoinHostPath(out.root, out.components))))) {
      return Fail{ERROR_PATH_NOT_FOUND};
    }
    lastSeen = last;
    if (last) out.status = match.status;
  }
  out.hostPath = JoinHostPath(out.root, out.components);
  struct stat st {};
  // The lstat is needed when no final match was made: a bare root or current directory, or a name
  // ending in "." or "..". In those cases `status` stays empty and StatusOf looks for itself.
  out.exists = lastSeen || lstat(out.hostPath.c_str(), &st) == 0;
  if (!out.exists) {
    // A current directory that has gone since it was set.
    return Fail{ERROR_PATH_NOT_FOUND};
  }
  return out;
}

// A status kept from the resolution is a snapshot; later changes to the entry do not show in it.
APIRET StatusOf(const ResolvedName& name, struct stat* status) {
  if (name.status) {
    *status = *name.status;
    return NO_ERROR;
  }
  if (lstat(name.hostPath.c_str(), status) != 0) return ApiretFromErrno(errno, name.hostPath);
  return NO_ERROR;
}

// Each component is named within its own parent, so it joins `walked` only after it has been
// named: for root "/r" and components "a", "b", first "a" in "/r", then "b" in "/r/a". No
// components give an empty string.
std::string ProgramRelativePath(const std::string& root, const HostComponents& components) {
  std::string out;
  HostComponents walked;
  for (const auto& component : components) {
    if (!out.empty()) out += '\\';
    out += ProgramNameIn(JoinHostPath(root, walked), component);
    walked.push_back(component);
  }
  return out;
}

// Drives count from 1, so 3 gives 'A' + 2 = 'C'. The root itself comes out as "C:\", since the
// relative part is then empty.
std::string ProgramPath(ULONG drive, const std::string& root,
                        const HostComponents& components) {
  std::string out;
  out += static_cast<char>('A' + drive - 1);
  out += ":\\";
  return out + ProgramRelativePath(root, components);
}

// Folds every failure into nullopt; callers that need the reason must use ResolveName.
std::optional<std::string> ExistingHostPath(std::string_view name) {
  auto resolved = ResolveName(name, Resolve::kExisting);
  if (!resolved.ok()) return std::nullopt;
  return resolved->hostPath;
}

// Also gives a path when only the last component is missing, so a result does not show that the
// entry exists.
std::optional<std::string> HostPathFor(std::string_view name) {
  auto resolved = ResolveName(name, Resolve::kMayBeNew);
  if (!resolved.ok()) return std::nullopt;
  return resolved->hostPath;
}

// Falls back to "/" when the current drive has no root. The directory is not checked for existence
// here.
std::string CurrentHostDirectory() {
  auto& drives = DriveMap::Instance();
  ULONG drive = drives.CurrentDrive();
  auto root = drives.Root(drive);
  if (!root) return "/";
  return JoinHostPath(*root, drives.CurrentDirectory(drive));
}

// The reverse of resolving: Locate finds the drive and the components below it, and the root is
// fetched as well because ProgramPath needs host folders to name each component. A path that no
// drive covers gives nullopt.
std::optional<std::string> ProgramNameOf(std::string_view hostPath) {
  auto located = DriveMap::Instance().Locate(std::string(hostPath));
  if (!located) return std::nullopt;
  auto root = DriveMap::Instance().Root(located->first);
  if (!root) return std::nullopt;
  return ProgramPath(located->first, *root, located->second);
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/name_keeping.cpp: copies and moves keep the source's host name.
#include "platform/dos/core/name_keeping.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/copy_metadata.h"
#include "platform/dos/core/errors.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/short_names.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"
#include "platform/dos/walk_at.h"

namespace dos {

// Settles which host name a copied or moved entry gets. KeepSourceName rewrites a resolved target
// that does not exist yet, while MakeFolderLike finds or makes the folder itself and returns its
// program name. Both take the name from the source's last resolved component, so a source without
// components is passed over or refused. The last component of a program name is what follows its
// last slash, backslash or colon: "C:\A\Make" gives "Make", "C:\A\" an empty text.
std::string_view LastProgramComponent(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Tries three spellings of the source in turn: as the caller wrote it, its host name in code page
// 850, and its program name in its folder. One match is enough; with none the target keeps its new
// name, as in a real rename.
void KeepSourceName(const ResolvedName& source, std::string_view sourceName,
                    ResolvedName& target, std::string_view targetName) {
  // An existing target keeps its own host name, and back() below needs both lists to hold a
  // component.
  if (target.exists || source.components.empty() || target.components.empty()) return;
  std::string_view wanted = LastProgramComponent(targetName);
  const std::string& sourceHost = source.components.back();
  bool same = Cp850EqualsIgnoringCase(wanted, LastProgramComponent(sourceName));
  if (!same) {
    // A host name with no exact code page 850 form gives nothing here; the program name below can
    // still match.
    auto hostCp850 = Utf8ToCp850Exact(sourceHost);
    same = hostCp850 && Cp850EqualsIgnoringCase(wanted, *hostCp850);
  }
  if (!same) {
    HostComponents folder(source.components.begin(), source.components.end() - 1);
    same = Cp850EqualsIgnoringCase(
        wanted, ProgramNameIn(JoinHostPath(source.root, folder), sourceHost));
  }
  if (!same) return;
  target.components.back() = sourceHost;
  // The path is rebuilt so that it agrees with the changed component.
  target.hostPath = JoinHostPath(target.root, target.components);
}

namespace {

// lstat does not follow links, so a link to a folder is not a folder here.
bool IsFolder(const std::string& hostPath) {
  struct stat st {};
  return lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder just made as a copy of another takes what cp -a keeps of it; what cannot be
// read or written is passed over, as a copied file's times would be.
void KeepSourceFolderMetadata(const std::string& source, const std::string& made) {
  UniqueFd from(open(source.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  UniqueFd to(open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!from.valid() || !to.valid() || fstat(from.get(), &st) != 0) return;
  KeepFolderMetadata(from.get(), st, to.get());
}

}  // namespace

// Looks for the source's exact host name first, then for the walk's name, and calls mkdir only
// when neither is there. A folder found either way counts as success and its metadata is left
// alone.
Result<std::string> MakeFolderLike(std::string_view sourceFolder, std::string_view targetParent,
                                   std::string_view walkName, std::string* madeHostName) {
  auto source = ResolveName(sourceFolder, Resolve::kExisting);
  if (!source.ok()) return Fail{source.error()};
  if (source->components.empty()) return Fail{ERROR_ACCESS_DENIED};
  auto parent = ResolveName(targetParent, Resolve::kExisting);
  if (!parent.ok()) {
    return Fail{parent.error() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : parent.error()};
  }
  const std::string& hostName = source->components.back();
  std::string exact = JoinHostPath(parent->hostPath, {hostName});
  std::string madeName = hostName;
  struct stat st {};
  if (lstat(exact.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return Fail{ERROR_ACCESS_DENIED};
  } else {
    // The name the walk gives may already stand for a folder there (another case).
    std::string walked(targetParent);
    // "D:\A" and "SUB" give "D:\A\SUB", but "D:" gives "D:SUB", still relative to the drive's
    // current folder.
    if (!walked.empty() && walked.back() != '\\' && walked.back() != ':') walked += '\\';
    walked += walkName;
    auto existing = ResolveName(walked, Resolve::kMayBeNew);
    if (existing.ok() && existing->exists && !existing->components.empty()) {
      if (!IsFolder(existing->hostPath)) return Fail{ERROR_ACCESS_DENIED};
      // The folder already there keeps its own spelling, which the results below then report.
      madeName = existing->components.back();
    } else if (mkdir(exact.c_str(), 0777) != 0) {
      int error = errno;
      // EEXIST means the entry appeared after the lstat above; a folder is accepted, anything else
      // refused.
      if (error != EEXIST) return Fail{ApiretFromErrno(error, exact)};
      if (!IsFolder(exact)) return Fail{ERROR_ACCESS_DENIED};
    } else {
      KeepSourceFolderMetadata(source->hostPath, exact);
      NoteCreated(exact);
    }
  }
  // Written on success only; a caller that does not need the host name passes null.
  if (madeHostName != nullptr) *madeHostName = madeName;
  return ProgramNameIn(parent->hostPath, madeName);
}

}  // namespace dos

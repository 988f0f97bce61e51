// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/walk_at.h: file actions on the entry a directory search returned last,
// by its host name in the folder the search listed, so that a tree walk resolves
// nothing it has already listed; and the folders a copy or a move fills, listed once.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos/core/copy_ahead.h"
#include "platform/dos/core/folder_ahead.h"
#include "platform/dos/core/result.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"

namespace dos {

struct HeldFolder;

// A folder that a copy or a move puts entries into: its host path, the folder held open
// (entries are made relative to it, so no path is resolved per entry) and the names it
// holds, listed when it is opened and kept up to date by the entries put into it, so
// that naming a target costs no listing.
class TargetFolder {
 public:
  // Opens the folder a program path names, also one that may be written into but not
  // listed; nullptr, and the reason in *rc when given, when it cannot be resolved or opened.
  static std::unique_ptr<TargetFolder> Open(std::string_view programPath, APIRET* rc = nullptr);
  // Makes (or takes, where the parent holds it already under that name or the name the
  // walk gives) the folder that rebuilds the folder this thread's walk entered last, in
  // the parent held open, and opens it there without following a link, checked to be
  // the folder made. *programName gets its name in the parent; *rc ERROR_PATH_NOT_FOUND
  // when it changed before it could be opened (swapped for a link or another folder),
  // ERROR_ACCESS_DENIED when a file holds the name, or the host's refusal.
  static std::unique_ptr<TargetFolder> MakeIn(TargetFolder* parent, std::string_view walkName,
                                              std::string* programName, APIRET* rc);
  // A table kept for the folder followed the entries put in, not what others did there
  // meanwhile: the next use lists the folder again. A folder built ahead takes its
  // place first (see PutInPlace).
  ~TargetFolder();
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;

  const std::string& hostPath() const { return hostPath_; }
  int fd() const { return fd_.get(); }
  dev_t device() const { return device_; }
  // The folder's device and inode, as its handle has them.
  const FILEID& id() const { return id_; }
  // True when the folder is dir or lies below it (see FolderWithin).
  bool Within(const FILEID& dir) const;
  // True when what is made in the folder gets the permissions asked for less the umask;
  // false where a default ACL decides them.
  bool modesAsAsked() const { return modesAsAsked_; }

  // The host name the entry named hostName in its source folder (seen there as
  // programName) takes here: an entry that the program name already stands for here
  // (the same host name, another case, its alias) is replaced; else the source's host
  // name, whatever bytes it holds. *exists tells which.
  std::string TargetName(const std::string& hostName, std::string_view programName,
                         bool* exists) const;
  // Notes an entry put into the folder.
  void Note(const std::string& hostName, std::string_view programName);

  // The files copied ahead into the folder (made at the first use); nullptr when copies
  // are not made ahead.
  CopyAhead* Ahead();
  // True the first time a search is named: its files are then planned.
  bool FirstPlanOf(HDIR search);

  // The folders made in this one, and in those, may be built ahead (a copy's: a move's
  // sources go as it goes, so its copies are made one by one).
  void BuildFoldersAhead() { foldersAhead_ = true; }
  // While the folder is one built ahead under a hidden name: true when the file hostName
  // was copied in ahead, which the walk has now reached (it need not copy it).
  bool TakeBuilt(const std::string& hostName);
  bool built() const { return staging_ != nullptr; }
  // Puts a folder built ahead in place under its name, with the files the walk has not
  // reached removed first; the folder then fills as any other. Called before anything
  // the walk could show of it (a failure in it), and when the walk is done with it; the
  // host's refusal when the folder cannot take its name (it is then left unseen).
  APIRET PutInPlace();

 private:
  TargetFolder() = default;
  static std::unique_ptr<TargetFolder> FromFd(UniqueFd fd, const std::string& hostPath,
                                              bool listed = true);
  // The folder built ahead for the source folder the walk has just entered, planned with
  // the rest of its search's folders at the first of them.
  std::optional<StagedFolder> TakeFolderBuilt(const HeldFolder& source);
  std::string hostPath_;
  UniqueFd fd_;
  dev_t device_ = 0;
  FILEID id_{};
  bool modesAsAsked_ = false;
  std::unordered_map<std::string, std::string> byHost_;    // host name as it is
  std::unordered_map<std::string, std::string> byFolded_;  // upper-cased program or host name
  HDIR plannedSearch_ = 0;
  bool foldersAhead_ = false;
  struct Staging;
  std::unique_ptr<Staging> staging_;
  // Last, so that the work ahead stops before the folder is closed.
  HDIR plannedFolders_ = 0;
  std::unique_ptr<FolderCopiesAhead> folders_;
  std::unique_ptr<CopyAhead> ahead_;
};

// Walks by handle. EnterFolder enters the folder a program name names (a selected line)
// and EnterFoundFolder the one a search returned last, relative to the folder the search
// holds open: opened without following a link, checked to be the folder that was listed
// (its device and inode) and not the root of a mount (bind mounts of one file system
// included), held open and made the current directory. While a folder is held, a search
// of this thread that names no folder ("*") lists the held folder, not a path. Failures:
// ERROR_PATH_NOT_FOUND (changed since it was listed: a link now, another folder, gone),
// ERROR_NOT_SAME_DEVICE (a mount point), ERROR_ACCESS_DENIED, the host's refusal.
// LeaveFolder makes the folder around the one left current again. With shown (a pane
// line's entry), the folder opened must be that entry.
APIRET EnterFolder(PCSZ name, const FILEID* shown = nullptr);
APIRET EnterFoundFolder(HDIR search);
APIRET LeaveFolder();
// The device and inode of the folder this thread's walk entered last, as its handle has
// them; false when it holds none.
bool HeldFolderId(FILEID* id);

// True when the folder open as fd is dir or lies below it: the folder and each folder
// above it, reached by handle through "..", are compared with dir by device and inode, so
// that neither a link nor a bind mount on the way hides it or feigns it. PathWithin does
// the same for the folder a program path names, or, when that does not exist yet, the
// deepest folder on its way that does (the one it would be made in).
bool FolderWithin(int fd, const FILEID& dir);
bool PathWithin(std::string_view programPath, const FILEID& dir);
// Removes the empty folder the search returned last, relative to the search's folder.
APIRET RemoveFoundFolder(HDIR search);

// Copies the entry the search returned last (a file or a link) into the target folder,
// as DosCopy with DCPY_EXISTING does.
APIRET CopyFoundEntry(HDIR search, TargetFolder* target);
// Deletes it (a file or a link), as DosDelete does.
APIRET DeleteFoundEntry(HDIR search);
// Moves it into the target folder, as DosMove does.
APIRET MoveFoundEntry(HDIR search, TargetFolder* target);

// Copies the file or link a program name names into the target folder, as DosCopy with
// DCPY_EXISTING does to the target folder joined with the name.
APIRET CopyInto(PCSZ sourceName, TargetFolder* target, const FILEID* shown = nullptr);
// Plans a CopyInto to come, in the order the walk will make them, so that the file's data
// is written ahead while the walk puts the files before it in place.
void PlanCopyInto(PCSZ sourceName, TargetFolder* target);
// Whether the file a program name names is the entry a pane line showed (shown), as the
// copy planned for it saw the entry it opened by that name; the copy is kept for the
// CopyInto that follows. False when no such copy tells: the caller looks the name up.
bool PlannedCopyShows(PCSZ sourceName, TargetFolder* target, const FILEID& shown, bool* shows);
// Moves the entry a program name names into the target folder, as DosMove does to the
// target folder joined with the name.
APIRET MoveInto(PCSZ sourceName, TargetFolder* target, const FILEID* shown = nullptr);

// A pane line acts on the entry it showed (shown: its device and inode): the calls that
// take shown fail with ERROR_FILE_NOT_FOUND, touching nothing, for any other entry. A
// copy reads, and a change of attributes or stamps writes, through the handle whose
// identity was checked; a removal or a rename, for which the host has no form that takes
// a handle, checks the name right before it.
// Deletes a file or a link, as DosDelete does.
APIRET DeleteShown(PCSZ name, const FILEID* shown);
// Sets what DosSetPathInfo with FIL_STANDARD sets.
APIRET SetShownPathInfo(PCSZ name, const FILESTATUS3* status, const FILEID* shown);

class ClosesAside;
// While one lives, the files this thread removes with DeleteFoundEntry and DeleteShown
// are held by a handle as their names go, and the I/O threads close the handles: the
// host frees each file then, beside the walk, instead of inside the removal. Its end
// waits until every file removed is freed.
class ScopedDeletesAside {
 public:
  ScopedDeletesAside();
  ~ScopedDeletesAside();
  ScopedDeletesAside(const ScopedDeletesAside&) = delete;
  ScopedDeletesAside& operator=(const ScopedDeletesAside&) = delete;

 private:
  ClosesAside* old_;
  std::unique_ptr<ClosesAside> aside_;
};

// Makes the folder that a copy or a move of a source folder puts into a target folder,
// under the source's host name whatever bytes it holds (a newline, a colon, bytes that
// are not UTF-8), so that no folder turns into its alias on disk. A folder the target
// folder already holds under that name, or under the name the walk gives (another case,
// the alias), is used as it is. Returns the name under which the program sees the
// folder in the target folder, and puts its host name in *madeHostName when given.
Result<std::string> MakeFolderLike(std::string_view sourceFolder, std::string_view targetParent,
                                   std::string_view walkName,
                                   std::string* madeHostName = nullptr);

}  // namespace dos

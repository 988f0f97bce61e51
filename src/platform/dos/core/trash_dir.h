// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_dir.h: one trash directory of the desktop's layout (files/, info/,
// directorysizes), held open, so that entries go in and come back by handle and no
// link on the way is ever followed.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/core/result.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {

// An entry of a trash: its name in files/ (its info file is info/NAME.trashinfo), where
// it was (an absolute host path) and when it was deleted, as its info file says.
struct TrashedEntry {
  std::string name;
  std::string originalPath;
  std::string deletionDate;
};

class TrashDir {
 public:
  // The trash for the entries of the folder held open as folderFd, made where it is
  // missing: the home trash ($XDG_DATA_HOME/Trash) for the file system that holds
  // $XDG_DATA_HOME, else $top/.Trash/$uid when $top/.Trash is a sticky folder and no
  // link, else $top/.Trash-$uid, $top being the top folder of the folder's file system.
  static Result<TrashDir> ForFolder(int folderFd);
  // The trashes that exist for the file system of a host folder, home trash first.
  static std::vector<TrashDir> ExistingFor(const std::string& folder);
  // The trash at a host path, when it exists.
  static Result<TrashDir> Existing(const std::string& path);

  TrashDir(TrashDir&&) noexcept = default;
  TrashDir& operator=(TrashDir&&) noexcept = default;

  const std::string& path() const { return path_; }
  dev_t device() const { return device_; }

  // Moves the entry name of the folder held open as folderFd into the trash: its info
  // file is made first (never over another one), then the entry is renamed into files/
  // (never over another one), a folder whole. Returns its name in the trash and the
  // path it had; on a failure nothing has moved.
  Result<TrashedEntry> Put(int folderFd, const std::string& name);
  // Puts the trashed entry name back where it was: ERROR_FILE_EXISTS when something has
  // taken its place, ERROR_PATH_NOT_FOUND when its folder is gone, ERROR_FILE_NOT_FOUND
  // when the trash no longer holds it. *originalPath tells where it was, when known.
  APIRET Restore(const std::string& name, std::string* originalPath);
  // The entries the trash holds.
  std::vector<TrashedEntry> List() const;

 private:
  TrashDir() = default;
  static Result<TrashDir> OpenAt(int parentFd, const char* name, std::string path,
                                 std::string top, bool create);
  std::optional<TrashedEntry> ReadEntry(const std::string& name) const;
  // Adds or drops a folder's line of directorysizes.
  void NoteFolderSize(const std::string& name, unsigned long long bytes, long long mtime);
  void DropFolderSize(const std::string& name);
  void RewriteSizes(const std::string& dropName, const std::string& addLine);

  UniqueFd dir_;
  UniqueFd files_;
  UniqueFd info_;
  std::string path_;
  std::string top_;  // the folder relative paths start from; empty for the home trash
  dev_t device_ = 0;
};

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/temp_file.h: the file a copy is written to before it takes the target's
// place: anonymous where the file system offers it (nothing is left behind if the
// process dies), else a hidden unique name that a later write to the folder removes once
// its process is gone. Removed when it goes out of scope unless it was put in place.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/dos/core/result.h"
#include "platform/dos/core/unique_fd.h"

namespace dos {

class TempFile {
 public:
  // A new empty file in the folder, open for writing and reading (a verified copy is
  // read back through it).
  static Result<TempFile> CreateIn(const std::string& folder);
  // The same in a folder held open (folderFd) whose path is folder, asking for the given
  // permission bits (the umask and the folder's default ACL still apply).
  static Result<TempFile> CreateIn(int folderFd, const std::string& folder, mode_t mode = 0600);
  // A new symbolic link with the given target, under a hidden name; in a folder held open
  // (folderFd, whose path is folder) it is made relative to it.
  static Result<TempFile> CreateLinkIn(const std::string& folder, const std::string& target);
  static Result<TempFile> CreateLinkIn(int folderFd, const std::string& folder,
                                       const std::string& target);

  // True for a host name that only a temporary file has; such entries are never listed.
  static bool IsTemporaryName(std::string_view hostName);
  // A new hidden name of this process, for a folder built before it takes its place.
  static std::string NewHiddenName();

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  ~TempFile();

  int fd() const { return fd_.get(); }
  // The hidden name's path; empty for an anonymous file.
  const std::string& path() const { return path_; }
  // The folder and the name under which the hidden name is reached: relative to the
  // folder it was made in when that was held open, else AT_FDCWD and the path.
  int at() const { return dir_.valid() ? dir_.get() : AT_FDCWD; }
  std::string atName() const;

  // Puts the file in place as the target: a new target appears complete in one step,
  // an existing one (replace) is replaced in one step and survives any failure before.
  // Closes the file. The file is then no longer removed.
  APIRET PlaceAt(const std::string& target, bool replace);
  // Puts the file in place under a name that must be new in the folder held open
  // (folderFd), whose full path is target. ERROR_FILE_EXISTS when the name is taken:
  // the file is then left as it was, for PlaceAt to replace the entry.
  APIRET PlaceAsNew(int folderFd, const std::string& name, const std::string& target);
  // Replaces the entry `name` of the folder held open (folderFd), whose full path is
  // target, in one step, as PlaceAt does, without resolving the folder's path again.
  APIRET ReplaceIn(int folderFd, const std::string& name, const std::string& target);

 private:
  TempFile(std::string folder, std::string path, UniqueFd fd, UniqueFd dir = UniqueFd())
      : folder_(std::move(folder)),
        path_(std::move(path)),
        fd_(std::move(fd)),
        dir_(std::move(dir)) {}
  APIRET LinkUnderHiddenName();
  // Links the anonymous file under a new name; the host's errno when it cannot.
  int LinkAnonymous(int folderFd, const char* name) const;
  std::string folder_;
  std::string path_;
  UniqueFd fd_;
  UniqueFd dir_;  // the folder the hidden name was made in, when it was held open
  bool committed_ = false;
};

}  // namespace dos

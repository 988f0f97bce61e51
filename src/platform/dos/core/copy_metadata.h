// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/copy_metadata.h: what a copy keeps of its source besides the data, as
// `cp -a` does: the owner and group where the host lets us keep them, the user extended
// attributes and the POSIX ACLs.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/copy_losses.h"

namespace dos {

// The extended attributes of a source that a copy takes along: every user attribute and
// the access ACL (and a folder's default ACL), read once from the open source.
class SourceAttributes {
 public:
  // forFolder: the default ACL is taken too.
  static SourceAttributes Read(int fd, bool forFolder);

  // The stored attributes (user.DOSATTRIB) as DOS bits, or -1 when the source has none.
  long stored() const { return stored_; }

  // Writes them onto the copy, with storedToWrite as its stored attributes unless it is
  // -1; returns the CopyLoss bits of what the copy's file system could not hold.
  unsigned WriteTo(int fd, long storedToWrite) const;

 private:
  std::vector<std::pair<std::string, std::string>> attributes_;  // name, value
  long stored_ = -1;
};

// Gives the copy (open as fd) its source's owner and group where the host lets us, as
// `cp -a` does. Returns the permission bits the copy may have: the source's, less setuid,
// setgid and sticky when its owner or group could not be kept.
mode_t KeepOwner(int fd, const struct stat& source);

// Gives a folder just made for a copy of the source folder (both open) what `cp -a` keeps
// of it: owner, extended attributes and ACLs (the default ACL too), stored attributes and
// permission bits, sticky included, with the owner's read, write and search added so that
// the copy can fill it.
void KeepFolderMetadata(int sourceFd, const struct stat& source, int copyFd);

// True when what is made in the folder open as fd gets the permissions asked for less the
// umask; false where a default ACL decides them.
bool ModesAsAsked(int fd);

}  // namespace dos

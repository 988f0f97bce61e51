// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/held_folders.h: the folders a walk of this thread is in, each held open
// from the moment it was entered, so that listing it and acting on its entries resolves
// no path again and a folder swapped for a link or another folder is never followed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/core/drive_map.h"
#include "platform/dos/core/unique_fd.h"
#include "platform/dos/dos.h"

namespace dos {

// Where a folder lies: its device, inode and mount, and whether it is a mount's root.
struct FolderPlace {
  FILEID id{};
  uint64_t mount = 0;
  bool mountRoot = false;
};

struct HeldFolder {
  UniqueFd fd;
  std::string hostPath;
  ULONG drive = 0;
  HostComponents components;  // below the drive's root
  HDIR enteredFrom = 0;       // the search that listed it, when entered as its entry
  // As the handle showed the folder when it was entered, so that listing it and entering
  // its subfolders ask the host no more: its place, its status (device, inode, mode,
  // stamps) and whether it may be listed (not only entered).
  FolderPlace place;
  struct stat status {};
  bool listable = true;
  uint64_t serial = 0;  // this hold, one of its own in the run: its searches carry it
};

// The folder this thread's walk entered last, or nullptr when it is in none.
const HeldFolder* InnermostHeldFolder();

// A bare name (no drive, no folder) while this thread's walk holds a folder names an
// entry of that folder: its host name, and a path that reaches it through the held
// handle (/proc/self/fd), so that no folder on the way is resolved again. std::nullopt
// for any other name, or one the held folder does not hold.
struct HeldName {
  std::string path;
  std::string hostName;
};
std::optional<HeldName> HeldEntry(std::string_view name);

// DosFindFirst over the held folder's entries that match a pattern.
APIRET FindInHeld(const HeldFolder& held, const std::string& pattern, PHDIR phdir,
                  ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, PULONG pcFileNames);

}  // namespace dos

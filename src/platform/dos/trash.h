// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/trash.h: Erase to the desktop's trash: each entry is moved, never
// deleted, into the trash of its own file system, and recorded for UNDELETE.
#pragma once

#include <sys/types.h>

#include <deque>
#include <utility>

#include "platform/dos/core/trash_dir.h"
#include "platform/dos/core/trash_record.h"
#include "platform/types.h"

namespace dos {

// The moves of one Erase: the trashes it has used, held open, and its record.
class TrashRun {
 public:
  TrashRun() = default;
  TrashRun(const TrashRun&) = delete;
  TrashRun& operator=(const TrashRun&) = delete;

  // Moves the entry a program name names to the trash: a file or a link as it is, a
  // folder whole with everything in it, by one rename from its folder held open. Refused
  // as DosDelete and DosDeleteDir refuse: a read-only file, a drive's root, a folder
  // that holds a current directory; and where the trash cannot take it (no trash can be
  // made on that file system, a read-only one). Nothing is deleted in any case.
  APIRET Put(PCSZ name);

 private:
  Result<TrashDir*> TrashFor(int folderFd);
  std::deque<std::pair<dev_t, TrashDir>> trashes_;  // by the device they take entries of
  EraseRecord record_;
};

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// ops/erase.cpp: Erase deletes the selected files and the trees of the selected
// directories, each directory after everything in it; with the trash option it moves
// each selected file and directory to the trash instead, a directory whole.
#include "config/config.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "platform/dos/trash.h"
#include "platform/dos/walk_at.h"

namespace {

// An entry of a tree walk is deleted by the host name the walk listed.
APIRET DeleteFile(const WALKENTRY* entry, PVOID) {
  return entry->search != 0 ? dos::DeleteFoundEntry(entry->search)
                            : dos::DeleteShown(entry->name, entry->shown);
}

APIRET RemoveDirectory(PCSZ name, HDIR search) {
  return search != 0 ? dos::RemoveFoundFolder(search) : DosDeleteDir(name);
}

APIRET TrashEntry(const WALKENTRY* entry, PVOID data) {
  return static_cast<dos::TrashRun*>(data)->Put(entry->name);
}

// A link is a file to the walk, so DosDelete removes the link and never its target.
const WALKOP kEraseOp = {
    .fileFailure = "delete %s error = SYS%.4lu",
    .pathLine = PRG_LINE3,
    .resetAfterBox = TRUE,
    .fileAction = DeleteFile,
    .dirAction = RemoveDirectory,
    .detail = WALK_DETAIL_KIND,
    .listAhead = TRUE,
};

// Texts and boxes are Erase's; nothing is walked into, nothing removed.
const WALKOP kTrashOp = {
    .fileFailure = "delete %s error = SYS%.4lu",
    .pathLine = PRG_LINE3,
    .resetAfterBox = TRUE,
    .fileAction = TrashEntry,
    .detail = WALK_DETAIL_KIND,
    .wholeFolders = TRUE,
};

}  // namespace

void EraseSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  if (g_eraseToTrash != 0) {
    dos::TrashRun run;
    SelectionWalk(&kTrashOp, list, panePath, table, nullptr, &run);
    return;
  }
  // The files removed are freed beside the walk, and all of them before Erase ends.
  dos::ScopedDeletesAside aside;
  SelectionWalk(&kEraseOp, list, panePath, table, nullptr, nullptr);
}

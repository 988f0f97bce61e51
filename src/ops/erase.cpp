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
  return entry->search != 0 ? dos::DeleteFoundEntry(entry->search) : DosDelete(entry->name);
}

APIRET RemoveDirectory(PCSZ name, HDIR search) {
  return search != 0 ? dos::RemoveFoundFolder(search) : DosDeleteDir(name);
}

APIRET TrashEntry(const WALKENTRY* entry, PVOID data) {
  return static_cast<dos::TrashRun*>(data)->Put(entry->name);
}

// A link is a file to the walk, so DosDelete removes the link and never its target.
const WALKOP kEraseOp = {
    "delete %s error = SYS%.4lu",
    PRG_LINE3,
    FALSE,
    TRUE,
    nullptr,
    DeleteFile,
    RemoveDirectory,
    WALK_DETAIL_KIND,
    FALSE,
};

// Texts and boxes are Erase's; nothing is walked into, nothing removed.
const WALKOP kTrashOp = {
    "delete %s error = SYS%.4lu",
    PRG_LINE3,
    FALSE,
    TRUE,
    nullptr,
    TrashEntry,
    nullptr,
    WALK_DETAIL_KIND,
    TRUE,
};

}  // namespace

void EraseSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  if (g_eraseToTrash != 0) {
    dos::TrashRun run;
    SelectionWalk(&kTrashOp, list, panePath, table, nullptr, &run);
    return;
  }
  SelectionWalk(&kEraseOp, list, panePath, table, nullptr, nullptr);
}

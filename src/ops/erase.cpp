// ops/erase.cpp: Erase deletes the selected files and the trees of the selected
// directories, each directory after everything in it.
#include "ops/walk.h"
#include "platform/dos/walk_at.h"

namespace {

// An entry of a tree walk is deleted by the host name the walk listed.
APIRET DeleteFile(const WALKENTRY* entry, PVOID) {
  return entry->search != 0 ? dos::DeleteFoundEntry(entry->search) : DosDelete(entry->name);
}

APIRET RemoveDirectory(PCSZ name) { return DosDeleteDir(name); }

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
};

}  // namespace

void EraseSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  SelectionWalk(&kEraseOp, list, panePath, table, nullptr, nullptr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// ops/size_find.cpp: Size adds up the space the selected entries occupy; Find searches
// the whole drive of the active pane for names that fit a pattern.
#include "common/main_window.h"
#include "ops/choices.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "platform/dos/found_names.h"

namespace {

struct FINDDATA {
  PCSZ pattern;
  ULONG count;
};

// Size counts a link itself, never what it points to.
APIRET AddAllocated(const WALKENTRY* entry, PVOID data) {
  ULONGLONG* total = static_cast<ULONGLONG*>(data);
  if (entry->found != nullptr) {
    *total += entry->found->cbFileAlloc;
    return NO_ERROR;
  }
  ULONGLONG allocated = 0;
  APIRET rc = dos::QueryAllocatedSpace(entry->name, &allocated);
  if (rc == NO_ERROR) *total += allocated;
  return rc;
}

APIRET CompareName(const WALKENTRY* entry, PVOID data) {
  FINDDATA* find = static_cast<FINDDATA*>(data);
  // The name the program shows, or the real name behind an alias ("piste*" finds
  // "Piste 1.mp3"), without regard to case.
  if (!NameMatchesPattern(entry->name, find->pattern) &&
      !dos::FoundHostNameMatches(entry->search, find->pattern)) {
    return NO_ERROR;
  }
  ++find->count;
  ULONG answer = WalkBox(entry->fullPath, MB_YESNO | MB_ICONEXCLAMATION, "%s",
                         "do you wish to continue searching?");
  return answer == MBID_NO ? ACTION_STOP : NO_ERROR;
}

const WALKOP kSizeOp = {
    .fileFailure = "invalid file info in %s error = SYS%.4lu",
    .pathLine = PRG_LINE3,
    .fileAction = AddAllocated,
    .detail = WALK_DETAIL_KIND_SIZE,
    .listAhead = TRUE,
};
const WALKOP kFindOp = {
    .pathLine = PRG_LINE3,
    .fileAction = CompareName,
    .detail = WALK_DETAIL_KIND,
    .listAhead = TRUE,
};

}  // namespace

void SizeSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  ULONGLONG total = 0;
  SelectionWalk(&kSizeOp, list, panePath, table, nullptr, &total);
  WalkBox("", MB_OK | MB_INFORMATION, "total file space allocated = %.9llu",
          (unsigned long long)total);
}

void FindOnDrive(PCSZ pattern) {
  FINDDATA find = {pattern, 0};
  APIRET rc = DosSetCurrentDir("\\");
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
    return;
  }
  WALKLEVEL root = {nullptr, {}, FALSE, {}, FALSE, nullptr};
  root.known = DosQueryFileId("\\", &root.id) == NO_ERROR;
  TreeWalk(&kFindOp, "\\", nullptr, &root, &find);
  rc = DosSetCurrentDir(g_panes[g_activePane].path);
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
    DosExit(EXIT_PROCESS, 1);
  }
  WalkBox("", MB_OK | MB_INFORMATION, "total number of file(s) found = %u",
          (unsigned)find.count);
}

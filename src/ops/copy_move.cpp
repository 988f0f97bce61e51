// SPDX-License-Identifier: GPL-3.0-or-later
// ops/copy_move.cpp: Copy and Move put the selected files and the rebuilt trees of the
// selected directories into a target directory, one file at a time.
#include <cstdio>
#include <cstring>

#include "common/ascii.h"
#include "config/config.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "platform/dos/copy_losses.h"
#include "platform/dos/walk_at.h"

namespace {

// A file copied onto itself is refused, the two compared by identity. An entry of a tree
// walk is copied by the host name the walk listed, into the folder the walk made; a
// selected file into the target folder the walk holds.
APIRET CopyFile(const WALKENTRY* entry, PVOID) {
  if (entry->search != 0) return dos::CopyFoundEntry(entry->search, entry->folder);
  return dos::CopyInto(entry->name, entry->folder, entry->shown);
}

BOOL PlannedCopyShows(PCSZ name, dos::TargetFolder* folder, const FILEID* shown, BOOL* shows) {
  bool planned = false;
  if (!dos::PlannedCopyShows(name, folder, *shown, &planned)) return FALSE;
  *shows = planned ? TRUE : FALSE;
  return TRUE;
}

APIRET MoveFile(const WALKENTRY* entry, PVOID) {
  if (entry->search != 0) return dos::MoveFoundEntry(entry->search, entry->folder);
  return dos::MoveInto(entry->name, entry->folder, entry->shown);
}

APIRET RemoveEmptiedDirectory(PCSZ name, HDIR search) {
  return search != 0 ? dos::RemoveFoundFolder(search) : DosDeleteDir(name);
}

const WALKOP kCopyOp = {
    .fileFailure = "copy %s error = SYS%.4lu",
    .pathLine = PRG_LINE2,
    .withTarget = TRUE,
    .intoItself = "cannot copy %s into itself",
    .fileAction = CopyFile,
    .detail = WALK_DETAIL_KIND,
    .planFile = dos::PlanCopyInto,
    .plannedShows = PlannedCopyShows,
    .foldersAhead = TRUE,
};
const WALKOP kMoveOp = {
    .fileFailure = "move %s error = SYS%.4lu",
    .pathLine = PRG_LINE2,
    .withTarget = TRUE,
    .resetAfterBox = TRUE,
    .intoItself = "cannot move %s into itself",
    .fileAction = MoveFile,
    .dirAction = RemoveEmptiedDirectory,
    .detail = WALK_DETAIL_KIND,
};

// The target as a full path (drive, colon, backslash, directories) with "." and ".."
// worked out. The walks change the current directory as they go down a tree, so a
// relative target is taken from where it points when the operation starts: the pane
// path, or the current directory of the drive it names (D:NEW). FALSE when it does not
// fit.
BOOL AbsoluteTarget(PCSZ panePath, PCSZ target, char* out, size_t cbOut) {
  char joined[2 * CCHMAXPATH];
  if (target[0] != '\0' && target[1] == ':' && target[2] != '\\' && target[2] != '\0') {
    char letter = AsciiUpper(target[0]);
    BYTE current[CCHMAXPATH] = {};
    ULONG size = sizeof current;
    if (letter < 'A' || letter > 'Z' ||
        DosQueryCurrentDir((ULONG)(letter - 'A' + 1), current, &size) != NO_ERROR) {
      return FALSE;
    }
    snprintf(joined, sizeof joined, "%c:\\%s%s%s", letter, (const char*)current,
             current[0] != '\0' && target[2] != '\0' ? "\\" : "", target + 2);
  } else if (target[0] != '\0' && target[1] == ':') {
    snprintf(joined, sizeof joined, "%s%s", target, target[2] == '\0' ? "\\" : "");
  } else if (target[0] == '\\') {
    snprintf(joined, sizeof joined, "%c:%s", panePath[0], target);
  } else {
    snprintf(joined, sizeof joined, "%s%s%s", panePath,
             panePath[strlen(panePath) - 1] == '\\' ? "" : "\\", target);
  }
  if (strlen(joined) >= cbOut) return FALSE;
  // Rebuild component by component after "D:\".
  size_t length = 3;
  memcpy(out, joined, 3);
  out[3] = '\0';
  for (const char* part = joined + 3; *part != '\0';) {
    const char* end = strchr(part, '\\');
    size_t partLength = end != nullptr ? (size_t)(end - part) : strlen(part);
    if (partLength == 2 && part[0] == '.' && part[1] == '.') {
      while (length > 3 && out[length - 1] != '\\') --length;
      if (length > 3) --length;
      out[length] = '\0';
    } else if (partLength > 0 && !(partLength == 1 && part[0] == '.')) {
      if (length > 3) out[length++] = '\\';
      memcpy(out + length, part, partLength);
      length += partLength;
      out[length] = '\0';
    }
    part += partLength;
    if (*part == '\\') ++part;
  }
  return TRUE;
}

// What the copies could not keep on a target drive without extended attributes, told
// once for the whole operation rather than a box per file.
void ReportCopyLosses(PCSZ target, PCSZ panePath) {
  const unsigned losses = dos::TakeCopyLosses();
  if (losses == 0) return;
  const char drive = target[0] != '\0' && target[1] == ':' ? target[0] : panePath[0];
  const char* lost = losses == dos::kLostStoredAttributes ? "hidden and system attributes"
                     : losses == dos::kLostExtendedAttributes
                         ? "extended attributes and access lists"
                         : "hidden and system attributes, extended attributes and access lists";
  WalkBox(target, MB_OK | MB_WARNING,
          "drive %c: keeps no extended attributes: the copies there lost their %s",
          AsciiUpper(drive), lost);
}

void CopyOrMove(const WALKOP* op, HWND list, PCSZ panePath, const LINETABLE* table,
                PCSZ target) {
  char absolute[2 * CCHMAXPATH];
  if (!AbsoluteTarget(panePath, target, absolute, sizeof absolute)) {
    snprintf(absolute, sizeof absolute, "%s", target);
  }
  if (!TargetOutsideSelection(op, list, panePath, table, absolute, nullptr)) return;
  BOOL bareDrive = strlen(target) == 2 && target[1] == ':';
  dos::TakeCopyLosses();
  if (!bareDrive && !MakeTargetDir(absolute)) return;
  SelectionWalk(op, list, panePath, table, bareDrive ? target : absolute, nullptr);
  ReportCopyLosses(absolute, panePath);
}

}  // namespace

void CopySelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target) {
  DosSetVerify(g_verifyCopies);
  CopyOrMove(&kCopyOp, list, panePath, table, target);
}

void MoveSelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target) {
  CopyOrMove(&kMoveOp, list, panePath, table, target);
}

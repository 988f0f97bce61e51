// ops/walk.cpp: the selection walk over the selected lines of the active pane and the
// tree walk over a directory, shared by every file operation.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "config/ascii.h"
#include "config/config.h"
#include "ops/walk.h"
#include "platform/dos/found_names.h"
#include "platform/dos/walk_at.h"
#include "shell/main_window.h"

namespace {

// Failures of an entry whose path does not fit, for operations without a message of
// their own.
const char kNoFitFailure[] = "invalid file info in %s error = SYS%.4lu";

BOOL IsDotName(PCSZ name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

BOOL SameFile(const FILEID* a, const FILEID* b) {
  return a->device == b->device && a->inode == b->inode;
}

// True for a directory the walk is inside, or one it is rebuilding another in.
BOOL IsOnTheWalk(const WALKLEVEL* level, const FILEID* id) {
  for (; level != nullptr; level = level->parent) {
    if (level->known && SameFile(&level->id, id)) return TRUE;
    if (level->targetKnown && SameFile(&level->target, id)) return TRUE;
  }
  return FALSE;
}

// Reports an entry whose full or target path would not fit its buffer. Returns
// WALK_STOP when the user chose Cancel.
ULONG ReportNoFit(const WALKOP* op, PCSZ dir, PCSZ name) {
  char path[2 * CCHMAXPATH];
  snprintf(path, sizeof path, "%s%s%s", dir,
           dir[0] != '\0' && dir[strlen(dir) - 1] == '\\' ? "" : "\\", name);
  ULONG answer = WalkBox(nullptr, MB_OKCANCEL | MB_ERROR,
                         op->fileFailure != nullptr ? op->fileFailure : kNoFitFailure, path,
                         (unsigned long)ERROR_FILENAME_EXCED_RANGE);
  return answer == MBID_CANCEL ? WALK_STOP : WALK_GO_ON;
}

// The file step of every walk: progress text, the action, and its failure box. resetDir
// is the directory to make current again after a box (tree walks of Erase and Move).
ULONG FileStep(const WALKOP* op, const WALKENTRY* entry, PVOID data, PCSZ resetDir) {
  if (g_displayNames != 0) {
    PostProgressText(op->pathLine, entry->fullPath);
    if (op->withTarget) PostProgressText(PRG_LINE4, entry->targetDir);
  }
  APIRET rc = op->fileAction(entry, data);
  if (rc == NO_ERROR) return WALK_GO_ON;
  if (rc == ACTION_STOP) return WALK_STOP;
  ULONG answer = WalkBox(nullptr, MB_OKCANCEL | MB_ERROR, op->fileFailure, entry->fullPath,
                         (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
  return answer == MBID_CANCEL ? WALK_STOP : WALK_GO_ON;
}

void DirectoryAction(const WALKOP* op, PCSZ name, HDIR search, PCSZ fullPath, PCSZ resetDir) {
  if (op->dirAction == nullptr) return;
  APIRET rc = op->dirAction(name, search);
  if (rc == NO_ERROR) return;
  WalkBox(nullptr, MB_OK | MB_ERROR, "remove %s error = SYS%.4lu", fullPath, (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
}

// A folder below the start of a tree walk that the walk does not go into (it cannot be
// entered or listed, or it is another file system): the box names it, and the walk goes
// on with the next entry.
void NotEnteredBox(PCSZ format, PCSZ fullPath, APIRET rc, PCSZ resetDir) {
  WalkBox(fullPath, MB_OK | MB_ERROR, format, (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
}

// Makes the folder that Copy and Move rebuild a walked folder in, under the walked
// folder's host name, and gives its path; parent, when open, learns the new name.
// Reports a failure; returns WALK_GO_ON when the folder is there, WALK_NOT_ENTERED when
// it is skipped and WALK_STOP to stop.
ULONG MakeRebuiltFolder(const WALKOP* op, PCSZ fullPath, PCSZ name, PCSZ targetDir,
                        dos::TargetFolder* parent, char* targetPath, size_t cbTargetPath) {
  std::string hostName;
  dos::Result<std::string> made = dos::MakeFolderLike(fullPath, targetDir, name, &hostName);
  if (made.ok() && parent != nullptr) parent->Note(hostName, *made);
  if (!made.ok()) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu",
            (USHORT)made.error());
    return WALK_STOP;
  }
  if (!JoinPath(targetDir, made->c_str(), targetPath, cbTargetPath)) {
    return ReportNoFit(op, targetDir, made->c_str()) == WALK_STOP ? WALK_STOP
                                                                  : WALK_NOT_ENTERED;
  }
  return WALK_GO_ON;
}

// Makes the rebuilt folder in a target folder held open, and opens it there: a folder
// swapped for a link or another folder meanwhile is reported and not written into.
ULONG MakeHeldFolder(const WALKOP* op, PCSZ name, PCSZ targetDir, dos::TargetFolder* parent,
                     std::unique_ptr<dos::TargetFolder>* folder, char* targetPath,
                     size_t cbTargetPath) {
  std::string programName;
  APIRET rc = NO_ERROR;
  *folder = dos::TargetFolder::MakeIn(parent, name, &programName, &rc);
  BOOL fits = JoinPath(targetDir, programName.empty() ? name : programName.c_str(), targetPath,
                       cbTargetPath);
  if (rc == ERROR_PATH_NOT_FOUND && fits) {
    NotEnteredBox("invalid subdirectory = SYS%.4lu", targetPath, rc, nullptr);
    return WALK_NOT_ENTERED;
  }
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu", (USHORT)rc);
    return WALK_STOP;
  }
  if (!fits) {
    return ReportNoFit(op, targetDir, programName.c_str()) == WALK_STOP ? WALK_STOP
                                                                        : WALK_NOT_ENTERED;
  }
  return WALK_GO_ON;
}

// Walks a directory the walk has just entered: its target folder first (Copy and Move;
// parentFolder is the open folder it is made in, if any), then the tree walk.
ULONG WalkEntered(const WALKOP* op, PCSZ name, PCSZ fullPath, PCSZ targetDir,
                  dos::TargetFolder* parentFolder, WALKLEVEL* level, PVOID data) {
  char targetPath[WALK_PATH_SIZE] = "";
  std::unique_ptr<dos::TargetFolder> folder;
  if (op->withTarget && parentFolder != nullptr) {
    ULONG made = MakeHeldFolder(op, name, targetDir, parentFolder, &folder, targetPath,
                                sizeof targetPath);
    if (made != WALK_GO_ON) return made;
    level->folder = folder.get();
  } else if (op->withTarget) {
    ULONG made = MakeRebuiltFolder(op, fullPath, name, targetDir, parentFolder, targetPath,
                                   sizeof targetPath);
    if (made != WALK_GO_ON) return made;
    folder = dos::TargetFolder::Open(targetPath);
    level->folder = folder.get();
  }
  return TreeWalk(op, fullPath, targetPath, level, data);
}

// A file of a walk: its target path, then the operation's file action.
ULONG WalkFile(const WALKOP* op, PCSZ name, PCSZ fullPath, PCSZ targetDir,
               const FILEFINDBUF3* found, HDIR search, dos::TargetFolder* folder, PVOID data,
               PCSZ resetDir) {
  char targetPath[WALK_PATH_SIZE] = "";
  if (op->withTarget && !JoinPath(targetDir, name, targetPath, sizeof targetPath)) {
    return ReportNoFit(op, targetDir, name);
  }
  WALKENTRY entry = {name, fullPath, targetPath, targetDir, found, search, folder};
  return FileStep(op, &entry, data, resetDir);
}

// A folder of a walk: entered by handle (as the entry its tree walk's search found last,
// or by the selected line's name), walked with its target folder, left, then the
// operation's folder action. One that cannot be entered, or that changed since it was
// listed, is reported; a selected one stops the walk, one below the start of a tree
// walk is passed over (WALK_GO_ON).
ULONG WalkFolder(const WALKOP* op, PCSZ name, HDIR search, PCSZ fullPath, PCSZ targetDir,
                 dos::TargetFolder* parentFolder, WALKLEVEL* level, PVOID data, PCSZ resetDir,
                 BOOL selected) {
  APIRET rc = search != 0 ? dos::EnterFoundFolder(search) : dos::EnterFolder(name);
  if (rc != NO_ERROR) {
    if (selected) {
      WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
      return WALK_STOP;
    }
    NotEnteredBox("invalid subdirectory = SYS%.4lu", fullPath, rc, resetDir);
    return WALK_GO_ON;
  }
  ULONG result = WalkEntered(op, name, fullPath, targetDir, parentFolder, level, data);
  rc = dos::LeaveFolder();
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
    return WALK_STOP;
  }
  if (result == WALK_STOP) return WALK_STOP;
  if (result == WALK_GO_ON) DirectoryAction(op, name, search, fullPath, resetDir);
  return WALK_GO_ON;
}

// One entry of a tree walk. Returns WALK_STOP to end the walk of the directory.
ULONG TreeEntry(const WALKOP* op, PCSZ dir, PCSZ targetDir, const WALKLEVEL* level,
                const FILEFINDBUF3* found, HDIR search, PVOID data) {
  PCSZ name = found->achName;
  BOOL isDir = (found->attrFile & FILE_DIRECTORY) != 0 && (found->attrFile & FILE_LINK) == 0;
  if (isDir && IsDotName(name)) return WALK_GO_ON;
  PCSZ resetDir = op->resetAfterBox ? dir : nullptr;

  char fullPath[WALK_PATH_SIZE];
  if (!JoinPath(dir, name, fullPath, sizeof fullPath)) return ReportNoFit(op, dir, name);
  if (!isDir) {
    return WalkFile(op, name, fullPath, targetDir, found, search, level->folder, data,
                    resetDir);
  }
  // Another file system mounted below the start is not entered.
  if ((found->attrFile & FILE_MOUNT) != 0) {
    NotEnteredBox("invalid subdirectory = SYS%.4lu", fullPath, ERROR_NOT_SAME_DEVICE, resetDir);
    return WALK_GO_ON;
  }

  WALKLEVEL sub = {level, {}, FALSE, {}, FALSE, nullptr};
  sub.known = DosQueryFileId(name, &sub.id) == NO_ERROR;
  if (sub.known && IsOnTheWalk(level, &sub.id)) return WALK_GO_ON;
  return WalkFolder(op, name, search, fullPath, targetDir, level->folder, &sub, data, resetDir,
                    FALSE);
}

}  // namespace

ULONG TreeWalk(const WALKOP* op, PCSZ dir, PCSZ targetDir, WALKLEVEL* level, PVOID data) {
  if (op->withTarget) {
    level->targetKnown = DosQueryFileId(targetDir, &level->target) == NO_ERROR;
  }
  FILEFINDBUF3 found;
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc;
  {
    dos::ScopedSearchDetail detail(op->detail == WALK_DETAIL_KIND ? dos::SearchDetail::kKind
                                   : op->detail == WALK_DETAIL_KIND_SIZE
                                       ? dos::SearchDetail::kKindAndSize
                                       : dos::SearchDetail::kFull);
    rc = DosFindFirst(g_searchPattern, &hdir, g_searchAttributes, &found, sizeof found, &count,
                      FIL_STANDARD);
  }
  if (rc != NO_ERROR) {
    // A folder below the start that cannot be listed is passed over like one that cannot
    // be entered; at the start the walk ends.
    if (level->parent != nullptr) {
      NotEnteredBox("error opening directory search = SYS%.4lu", dir, rc, nullptr);
      return WALK_NOT_ENTERED;
    }
    WalkBox(nullptr, MB_OK | MB_ERROR, "error opening directory search = SYS%.4lu",
            (unsigned long)rc);
    return WALK_STOP;
  }
  ULONG result = WALK_GO_ON;
  do {
    result = TreeEntry(op, dir, targetDir, level, &found, hdir, data);
    if (result == WALK_STOP) break;
    count = 1;
  } while (DosFindNext(hdir, &found, sizeof found, &count) == NO_ERROR);
  rc = DosFindClose(hdir);
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error closing directory search = SYS%.4lu",
            (unsigned long)rc);
    DosExit(EXIT_PROCESS, 1);
  }
  return result;
}

void SelectionWalk(const WALKOP* op, HWND list, PCSZ panePath, const LINETABLE* table,
                   PCSZ target, PVOID data) {
  // The target folder is listed once and learns every entry put into it, so that naming
  // each selected file there costs no listing.
  std::unique_ptr<dos::TargetFolder> folder;
  if (op->withTarget) folder = dos::TargetFolder::Open(target);
  // The selection is read in one go (the pane stays disabled while the walk runs), so
  // that the walk does not wait for the main thread between its files.
  std::vector<SHORT> selected;
  for (SHORT item = NextSelectedItem(list, LIT_FIRST); item != LIT_NONE;
       item = NextSelectedItem(list, item)) {
    selected.push_back(item);
  }
  for (SHORT item : selected) {
    if (item < 0 || (ULONG)item >= table->count) continue;
    const char* line = table->lines[item];
    BOOL isFile = IsFileLine(line);
    if (!isFile && IsParentLine(line)) continue;
    char name[WALK_NAME_SIZE];
    LineName(line, name);
    AsciiUpperText(name);

    // A selected link to a directory shows as a directory line; it is handled as a file.
    FILESTATUS3 status;
    if (!isFile && !op->wholeFolders &&
        DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_LINK) != 0) {
      isFile = TRUE;
    }
    char fullPath[WALK_PATH_SIZE];
    if (!JoinPath(panePath, name, fullPath, sizeof fullPath)) {
      if (ReportNoFit(op, panePath, name) == WALK_STOP) return;
      continue;
    }
    ULONG result;
    if (isFile || op->wholeFolders) {
      result = WalkFile(op, name, fullPath, target, nullptr, 0, folder.get(), data, nullptr);
    } else {
      WALKLEVEL level = {nullptr, {}, FALSE, {}, FALSE, nullptr};
      level.known = DosQueryFileId(name, &level.id) == NO_ERROR;
      result =
          WalkFolder(op, name, 0, fullPath, target, folder.get(), &level, data, nullptr, TRUE);
    }
    if (result == WALK_STOP) return;
  }
}

BOOL MakeTargetDir(PCSZ path) {
  APIRET rc = DosCreateDir(path, nullptr);
  if (rc == ERROR_ACCESS_DENIED) {
    // Also the answer for a name that is taken; only a directory will do.
    FILESTATUS3 status;
    if (DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_DIRECTORY) != 0) {
      return TRUE;
    }
  }
  if (rc == NO_ERROR) return TRUE;
  WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu", (USHORT)rc);
  return FALSE;
}

ULONG WalkBox(PCSZ title, ULONG style, PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PostProgress(PRG_ABORT_OFF);
  ULONG answer = ShowMessage(title, style, "%s", text);
  PostProgress(PRG_ABORT_ON);
  return answer;
}

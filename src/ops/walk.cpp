// SPDX-License-Identifier: GPL-3.0-or-later
// ops/walk.cpp: the selection walk over the selected lines of the active pane and the
// tree walk over a directory, shared by every file operation.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/main_window.h"
#include "config/config.h"
#include "ops/walk.h"
#include "platform/dos/found_names.h"
#include "platform/dos/walk_at.h"

namespace {

// The most of a path a progress line or a box shows.
const size_t kShownPathMost = 200;

// The failure of a line that no longer leads to its entry, for operations without a
// message of their own.
const char kStaleFailure[] = "invalid file info in %s error = SYS%.4lu";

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

// A folder's path joined with a name: a walk goes as deep as the file system does.
std::string Joined(PCSZ dir, PCSZ name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

// A path as texts show it: one too long keeps its drive and as many of its last
// components as fit, with "..." in the middle ("C:\...\SUB\FILE.TXT").
std::string Shown(PCSZ path) {
  const size_t length = strlen(path);
  if (length <= kShownPathMost) return path;
  const char* firstSlash = strchr(path, '\\');
  const size_t head = firstSlash != nullptr ? (size_t)(firstSlash - path) + 1 : 0;
  const size_t room = kShownPathMost - head - 3;
  const char* tail = path + length - room;
  // Whole components where one begins within the room; else the end of the last one.
  if (const char* slash = strchr(tail, '\\')) tail = slash;
  return std::string(path, head) + "..." + tail;
}

// A path as a progress line shows it; most fit as they are, and are not copied.
void PostPathText(ULONG line, PCSZ path) {
  if (strlen(path) <= kShownPathMost) {
    PostProgressText(line, path);
  } else {
    PostProgressText(line, Shown(path).c_str());
  }
}

// The file step of every walk: progress text, the action, and its failure box. resetDir
// is the directory to make current again after a box (tree walks of Erase and Move).
ULONG FileStep(const WALKOP* op, const WALKENTRY* entry, PVOID data, PCSZ resetDir) {
  if (g_displayNames != 0) {
    PostPathText(op->pathLine, entry->fullPath);
    if (op->withTarget) PostPathText(PRG_LINE4, entry->targetDir);
  }
  APIRET rc = op->fileAction(entry, data);
  if (rc == NO_ERROR) return WALK_GO_ON;
  if (rc == ACTION_STOP) return WALK_STOP;
  ULONG answer = WalkBox(nullptr, MB_OKCANCEL | MB_ERROR, op->fileFailure,
                         Shown(entry->fullPath).c_str(), (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
  return answer == MBID_CANCEL ? WALK_STOP : WALK_GO_ON;
}

void DirectoryAction(const WALKOP* op, PCSZ name, HDIR search, PCSZ fullPath, PCSZ resetDir) {
  if (op->dirAction == nullptr) return;
  APIRET rc = op->dirAction(name, search);
  if (rc == NO_ERROR) return;
  WalkBox(nullptr, MB_OK | MB_ERROR, "remove %s error = SYS%.4lu", Shown(fullPath).c_str(),
          (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
}

// A folder below the start of a tree walk that the walk does not go into (it cannot be
// entered or listed, or it is another file system): the box names it, and the walk goes
// on with the next entry.
void NotEnteredBox(PCSZ format, PCSZ fullPath, APIRET rc, PCSZ resetDir) {
  WalkBox(Shown(fullPath).c_str(), MB_OK | MB_ERROR, format, (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
}

// Makes the rebuilt folder in a target folder held open, and opens it there: a folder
// swapped for a link or another folder meanwhile is reported and not written into.
ULONG MakeHeldFolder(PCSZ name, PCSZ targetDir, dos::TargetFolder* parent,
                     std::unique_ptr<dos::TargetFolder>* folder, std::string* targetPath) {
  std::string programName;
  APIRET rc = NO_ERROR;
  *folder = dos::TargetFolder::MakeIn(parent, name, &programName, &rc);
  *targetPath = Joined(targetDir, programName.empty() ? name : programName.c_str());
  if (rc == ERROR_PATH_NOT_FOUND) {
    NotEnteredBox("invalid subdirectory = SYS%.4lu", targetPath->c_str(), rc, nullptr);
    return WALK_NOT_ENTERED;
  }
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu", (USHORT)rc);
    return WALK_STOP;
  }
  return WALK_GO_ON;
}

// Walks a directory the walk has just entered: its target folder first (Copy and Move;
// parentFolder is the open folder it is made in), then the tree walk.
ULONG WalkEntered(const WALKOP* op, PCSZ name, PCSZ fullPath, PCSZ targetDir,
                  dos::TargetFolder* parentFolder, WALKLEVEL* level, PVOID data) {
  std::string targetPath;
  std::unique_ptr<dos::TargetFolder> folder;
  if (op->withTarget) {
    ULONG made = MakeHeldFolder(name, targetDir, parentFolder, &folder, &targetPath);
    if (made != WALK_GO_ON) return made;
    level->folder = folder.get();
  }
  ULONG result = TreeWalk(op, fullPath, targetPath.c_str(), level, data);
  // A folder copied ahead takes its name now; one that cannot is reported as a folder
  // that could not be made.
  APIRET rc = folder != nullptr && result != WALK_STOP ? folder->PutInPlace() : NO_ERROR;
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu", (USHORT)rc);
    return WALK_STOP;
  }
  return result;
}

// A file of a walk: its target path, then the operation's file action.
ULONG WalkFile(const WALKOP* op, PCSZ name, PCSZ fullPath, PCSZ targetDir,
               const FILEFINDBUF3* found, HDIR search, dos::TargetFolder* folder, PVOID data,
               PCSZ resetDir, const FILEID* shown = nullptr) {
  const std::string targetPath = op->withTarget ? Joined(targetDir, name) : std::string();
  WALKENTRY entry = {name,   fullPath, targetPath.c_str(), targetDir, found, search,
                     folder, shown};
  return FileStep(op, &entry, data, resetDir);
}

// A folder of a walk: entered by handle (as the entry its tree walk's search found last,
// or by the selected line's name, checked to be the entry the line showed), walked with
// its target folder, left, then the
// operation's folder action. One that cannot be entered, or that changed since it was
// listed, is reported; a selected one stops the walk, one below the start of a tree
// walk is passed over (WALK_GO_ON).
ULONG WalkFolder(const WALKOP* op, PCSZ name, HDIR search, PCSZ fullPath, PCSZ targetDir,
                 dos::TargetFolder* parentFolder, WALKLEVEL* level, PVOID data, PCSZ resetDir,
                 BOOL selected, const FILEID* shown = nullptr) {
  APIRET rc = search != 0 ? dos::EnterFoundFolder(search) : dos::EnterFolder(name, shown);
  if (rc != NO_ERROR) {
    if (selected) {
      WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
      return WALK_STOP;
    }
    NotEnteredBox("invalid subdirectory = SYS%.4lu", fullPath, rc, resetDir);
    return WALK_GO_ON;
  }
  level->known = dos::HeldFolderId(&level->id);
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

// One entry of a tree walk. Returns WALK_STOP to end the walk of the directory. path
// holds the directory's path with its separator (folderLength characters); the entry's
// full path is made there, without a string of its own.
ULONG TreeEntry(const WALKOP* op, PCSZ dir, PCSZ targetDir, const WALKLEVEL* level,
                const FILEFINDBUF3* found, HDIR search, PVOID data, std::string* path,
                size_t folderLength) {
  PCSZ name = found->achName;
  BOOL isDir = (found->attrFile & FILE_DIRECTORY) != 0 && (found->attrFile & FILE_LINK) == 0;
  if (isDir && IsDotName(name)) return WALK_GO_ON;
  PCSZ resetDir = op->resetAfterBox ? dir : nullptr;

  path->resize(folderLength);
  path->append(name, found->cchName);
  PCSZ fullPath = path->c_str();
  if (!isDir) {
    return WalkFile(op, name, fullPath, targetDir, found, search, level->folder, data,
                    resetDir);
  }
  // Another file system mounted below the start is not entered.
  if ((found->attrFile & FILE_MOUNT) != 0) {
    NotEnteredBox("invalid subdirectory = SYS%.4lu", fullPath, ERROR_NOT_SAME_DEVICE, resetDir);
    return WALK_GO_ON;
  }

  // The folder as the listing saw it, which entering it by handle checks.
  WALKLEVEL sub = {level, {}, FALSE, {}, FALSE, nullptr};
  sub.known = dos::QueryFoundId(search, &sub.id);
  if (sub.known && IsOnTheWalk(level, &sub.id)) return WALK_GO_ON;
  return WalkFolder(op, name, search, fullPath, targetDir, level->folder, &sub, data, resetDir,
                    FALSE);
}

// Whether a selected line still shows the entry it showed: as the work planned for a
// file saw it, else by its name now.
BOOL StillShows(const WALKOP* op, const char* line, PCSZ name, BOOL isFile,
                dos::TargetFolder* folder) {
  FILEID shown;
  BOOL shows = FALSE;
  if (isFile && op->plannedShows != nullptr && folder != nullptr && SlotId(line, &shown) &&
      op->plannedShows(name, folder, &shown, &shows)) {
    return shows;
  }
  return LineStillShows(line, name);
}

// The selected files, in the walk's order, told to the operation's planning.
void PlanFiles(const WALKOP* op, const std::vector<SHORT>& selected, const LINETABLE* table,
               dos::TargetFolder* folder) {
  for (SHORT item : selected) {
    if (item < 0 || (ULONG)item >= table->count || !IsFileLine(table->lines[item])) continue;
    char name[WALK_NAME_SIZE];
    LineName(table->lines[item], name);
    AsciiUpperText(name);
    op->planFile(name, folder);
  }
}

}  // namespace

ULONG TreeWalk(const WALKOP* op, PCSZ dir, PCSZ targetDir, WALKLEVEL* level, PVOID data) {
  if (level->folder != nullptr) {
    level->target = level->folder->id();
    level->targetKnown = TRUE;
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
    dos::ScopedListingsAhead ahead(op->listAhead != FALSE);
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
  std::string path = Joined(dir, "");
  const size_t folderLength = path.size();
  do {
    result = TreeEntry(op, dir, targetDir, level, &found, hdir, data, &path, folderLength);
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
  // Nothing is written by path: a target folder that cannot be held is reported.
  std::unique_ptr<dos::TargetFolder> folder;
  if (op->withTarget) {
    APIRET rc = NO_ERROR;
    folder = dos::TargetFolder::Open(target, &rc);
    if (folder == nullptr) {
      WalkBox(nullptr, MB_OK | MB_ERROR, "error creating subdirectory = %hu", (USHORT)rc);
      return;
    }
    if (op->foldersAhead) folder->BuildFoldersAhead();
  }
  // The target folder the walk writes into, as opened, lies outside the selected folders.
  if (op->intoItself != nullptr && folder != nullptr &&
      !TargetOutsideSelection(op, list, panePath, table, target, folder.get())) {
    return;
  }
  // The selection is read in one go (the pane stays disabled while the walk runs), so
  // that the walk does not wait for the main thread between its files.
  const std::vector<SHORT> selected = SelectedItems(list);
  if (op->planFile != nullptr && folder != nullptr)
    PlanFiles(op, selected, table, folder.get());
  for (SHORT item : selected) {
    if (item < 0 || (ULONG)item >= table->count) continue;
    const char* line = table->lines[item];
    BOOL isFile = IsFileLine(line);
    if (!isFile && IsParentLine(line)) continue;
    char name[WALK_NAME_SIZE];
    LineName(line, name);
    AsciiUpperText(name);

    // The line acts on the entry it showed: a name that leads elsewhere now, or nowhere,
    // fails for this line alone.
    const std::string joined = Joined(panePath, name);
    PCSZ fullPath = joined.c_str();
    if (!StillShows(op, line, name, isFile, folder.get())) {
      ULONG answer = WalkBox(nullptr, MB_OKCANCEL | MB_ERROR,
                             op->fileFailure != nullptr ? op->fileFailure : kStaleFailure,
                             Shown(fullPath).c_str(), (unsigned long)ERROR_FILE_NOT_FOUND);
      if (answer == MBID_CANCEL) return;
      continue;
    }

    // A selected link to a directory shows as a directory line; it is handled as a file.
    FILESTATUS3 status;
    if (!isFile && !op->wholeFolders &&
        DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_LINK) != 0) {
      isFile = TRUE;
    }
    FILEID id;
    const FILEID* shown = SlotId(line, &id) ? &id : nullptr;
    ULONG result;
    if (isFile || op->wholeFolders) {
      result =
          WalkFile(op, name, fullPath, target, nullptr, 0, folder.get(), data, nullptr, shown);
    } else {
      WALKLEVEL level = {nullptr, {}, FALSE, {}, FALSE, nullptr};
      result = WalkFolder(op, name, 0, fullPath, target, folder.get(), &level, data, nullptr,
                          TRUE, shown);
    }
    if (result == WALK_STOP) return;
  }
}

BOOL TargetOutsideSelection(const WALKOP* op, HWND list, PCSZ panePath, const LINETABLE* table,
                            PCSZ target, const dos::TargetFolder* folder) {
  for (SHORT item : SelectedItems(list)) {
    if (item < 0 || (ULONG)item >= table->count) continue;
    const char* line = table->lines[item];
    if (IsFileLine(line) || IsParentLine(line)) continue;
    char name[WALK_NAME_SIZE];
    LineName(line, name);
    FILEID dir;
    if (!SlotId(line, &dir) && DosQueryFileId(name, &dir) != NO_ERROR) continue;
    // A selected link to a directory is copied as a link: the tree behind it is not walked.
    FILESTATUS3 status;
    if (DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_LINK) != 0) {
      continue;
    }
    if (folder != nullptr ? folder->Within(dir) : dos::PathWithin(target, dir)) {
      std::string fullPath = Joined(panePath, name);
      AsciiUpperText(fullPath.data());
      WalkBox(nullptr, MB_OK | MB_ERROR, op->intoItself, fullPath.c_str());
      return FALSE;
    }
  }
  return TRUE;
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

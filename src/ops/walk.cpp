// ops/walk.cpp: the selection walk over the selected lines of the active pane and the
// tree walk over a directory, shared by every file operation.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <string>

#include "config/config.h"
#include "ops/walk.h"
#include "platform/dos/host_paths.h"
#include "shell/shell.h"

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

// The name under which Copy and Move rebuild a directory: its host name, where the
// program sees it under an alias or in another case, so that the rebuilt tree keeps the
// names it had (DosCopy and DosMove keep the names of files themselves). The name the
// walk uses stays when the host name could not be given back as it is.
void TargetDirName(PCSZ name, char* out, size_t cbOut) {
  snprintf(out, cbOut, "%s", name);
  std::optional<std::string> host = dos::ExistingHostPath(name);
  if (!host) return;
  std::string base = dos::Utf8ToCp850(host->substr(host->rfind('/') + 1));
  if (base.empty() || base == "." || base == ".." || base.size() >= cbOut) return;
  for (unsigned char c : base) {
    if (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '?' || c == '*') return;
  }
  snprintf(out, cbOut, "%s", base.c_str());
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

void DirectoryAction(const WALKOP* op, PCSZ name, PCSZ fullPath, PCSZ resetDir) {
  if (op->dirAction == nullptr) return;
  APIRET rc = op->dirAction(name);
  if (rc == NO_ERROR) return;
  WalkBox(nullptr, MB_OK | MB_ERROR, "remove %s error = SYS%.4lu", fullPath, (unsigned long)rc);
  if (resetDir != nullptr) DosSetCurrentDir(resetDir);
}

// One entry of a tree walk. Returns WALK_STOP to end the walk of the directory with
// stop; *leave is set when the walk of the directory ends with go on.
ULONG TreeEntry(const WALKOP* op, PCSZ dir, PCSZ targetDir, const WALKLEVEL* level,
                const FILEFINDBUF3* found, PVOID data, BOOL* leave) {
  PCSZ name = found->achName;
  BOOL isDir = (found->attrFile & FILE_DIRECTORY) != 0 && (found->attrFile & FILE_LINK) == 0;
  if (isDir && IsDotName(name)) return WALK_GO_ON;
  // Another file system mounted below the start is not entered.
  if (isDir && (found->attrFile & FILE_MOUNT) != 0) return WALK_GO_ON;
  PCSZ resetDir = op->resetAfterBox ? dir : nullptr;

  char fullPath[WALK_PATH_SIZE];
  char targetPath[WALK_PATH_SIZE] = "";
  if (!JoinPath(dir, name, fullPath, sizeof fullPath)) return ReportNoFit(op, dir, name);
  if (op->withTarget) {
    char targetName[CCHMAXPATHCOMP];
    if (isDir) {
      TargetDirName(name, targetName, sizeof targetName);
    } else {
      snprintf(targetName, sizeof targetName, "%s", name);
    }
    if (!JoinPath(targetDir, targetName, targetPath, sizeof targetPath)) {
      return ReportNoFit(op, targetDir, targetName);
    }
  }
  if (!isDir) {
    WALKENTRY entry = {name, fullPath, targetPath, targetDir, found};
    return FileStep(op, &entry, data, resetDir);
  }

  WALKLEVEL sub = {level, {}, FALSE, {}, FALSE};
  sub.known = DosQueryFileId(name, &sub.id) == NO_ERROR;
  if (sub.known && IsOnTheWalk(level, &sub.id)) return WALK_GO_ON;
  APIRET rc = DosSetCurrentDir(name);
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
    *leave = TRUE;
    return WALK_GO_ON;
  }
  ULONG result = TreeWalk(op, fullPath, targetPath, &sub, data);
  rc = DosSetCurrentDir("..");
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
    return WALK_STOP;
  }
  if (result == WALK_STOP) return WALK_STOP;
  DirectoryAction(op, name, fullPath, resetDir);
  return WALK_GO_ON;
}

}  // namespace

ULONG TreeWalk(const WALKOP* op, PCSZ dir, PCSZ targetDir, WALKLEVEL* level, PVOID data) {
  if (op->withTarget) {
    if (!MakeTargetDir(targetDir)) return WALK_STOP;
    level->targetKnown = DosQueryFileId(targetDir, &level->target) == NO_ERROR;
  }
  FILEFINDBUF3 found;
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc = DosFindFirst(g_searchPattern, &hdir, g_searchAttributes, &found, sizeof found,
                           &count, FIL_STANDARD);
  if (rc != NO_ERROR) {
    WalkBox(nullptr, MB_OK | MB_ERROR, "error opening directory search = SYS%.4lu",
            (unsigned long)rc);
    return WALK_STOP;
  }
  ULONG result = WALK_GO_ON;
  BOOL leave = FALSE;
  do {
    result = TreeEntry(op, dir, targetDir, level, &found, data, &leave);
    if (result == WALK_STOP || leave) break;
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
  SHORT item =
      SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  for (; item != LIT_NONE;
       item = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(item), MPVOID))) {
    if (item < 0 || (ULONG)item >= table->count) continue;
    const char* line = table->lines[item];
    BOOL isFile = IsFileLine(line);
    if (!isFile && IsParentLine(line)) continue;
    char name[WALK_NAME_SIZE];
    LineName(line, name);
    UpperCase(name);

    // A selected link to a directory shows as a directory line; it is handled as a file.
    FILESTATUS3 status;
    if (!isFile && DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        (status.attrFile & FILE_LINK) != 0) {
      isFile = TRUE;
    }
    char fullPath[WALK_PATH_SIZE];
    char targetPath[WALK_PATH_SIZE] = "";
    if (!JoinPath(panePath, name, fullPath, sizeof fullPath)) {
      if (ReportNoFit(op, panePath, name) == WALK_STOP) return;
      continue;
    }
    if (op->withTarget) {
      char targetName[CCHMAXPATHCOMP];
      if (isFile) {
        snprintf(targetName, sizeof targetName, "%s", name);
      } else {
        TargetDirName(name, targetName, sizeof targetName);
      }
      if (!JoinPath(target, targetName, targetPath, sizeof targetPath)) {
        if (ReportNoFit(op, target, targetName) == WALK_STOP) return;
        continue;
      }
    }
    if (isFile) {
      WALKENTRY entry = {name, fullPath, targetPath, target, nullptr};
      if (FileStep(op, &entry, data, nullptr) == WALK_STOP) return;
      continue;
    }

    WALKLEVEL level = {nullptr, {}, FALSE, {}, FALSE};
    level.known = DosQueryFileId(name, &level.id) == NO_ERROR;
    APIRET rc = DosSetCurrentDir(name);
    if (rc != NO_ERROR) {
      WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
      return;
    }
    ULONG result = TreeWalk(op, fullPath, targetPath, &level, data);
    rc = DosSetCurrentDir("..");
    if (rc != NO_ERROR) {
      WalkBox(nullptr, MB_OK | MB_ERROR, "invalid subdirectory = SYS%.4lu", (unsigned long)rc);
      return;
    }
    if (result == WALK_STOP) return;
    DirectoryAction(op, name, fullPath, nullptr);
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

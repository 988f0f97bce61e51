// SPDX-License-Identifier: GPL-3.0-or-later
// panes/pane.cpp: the two panes, each a directory read into its list box with a path and
// a summary, and the process's current directory, which follows the active pane.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "common/main_window.h"
#include "config/config.h"
#include "panes/panes.h"
#include "platform/dos/host_paths.h"
#include "res/kestrand.h"

PANE g_panes[2];
BYTE g_activePane;
LONG g_activeColour = PANE_COLOUR;
LONG g_inactiveColour = PANE_COLOUR;
ULONG g_colourTracking = 1;

// The directory part of a pane path is read into 80 bytes: a current directory of more
// than 79 characters fails with the platform's buffer-overflow code.
#define DIRECTORY_SIZE 80

static_assert(sizeof g_panes[0].path == sizeof g_startDirs[0].path,
              "a start folder fits a pane path");

namespace {

HWND PathLabelOf(int pane) { return pane == 1 ? g_hwndRightPath : g_hwndLeftPath; }
HWND SummaryLabelOf(int pane) { return pane == 1 ? g_hwndRightSum : g_hwndLeftSum; }
int PaneIndexOf(HWND list) { return list == g_hwndRightList ? 1 : 0; }

// Drives count from 1, so "C:\" gives 67 - 64 = 3. The path must not be empty and must begin with
// an upper-case letter.
ULONG DriveOfPath(PCSZ path) { return (ULONG)(UCHAR)path[0] - 64; }

// A label that shows a pane path keeps its text; its tooltip shows the host folder.
void ShowHostPathTip(HWND label, PCSZ path) {
  const std::optional<std::string> host = path[0] ? dos::ExistingHostPath(path) : std::nullopt;
  WinSetToolTip(label, host ? host->c_str() : nullptr);
}

ULONG ShowReadBox(PCSZ text, PCSZ title, ULONG style, BOOL desktopOwned) {
  if (desktopOwned) return ShowDesktopBox(text, title, style);
  return ShowMessage(title, style, "%s", text);
}

void SetPaneColour(HWND list, LONG colour) {
  WinSetPresParam(list, PP_BACKGROUNDCOLOR, sizeof colour, &colour);
}

// The colours follow the roles: the newly active pane takes the active-pane colour.
void ExchangeColours(HWND active, HWND inactive) {
  if (g_activeColour == g_inactiveColour) return;
  // The flag is 0 just while these two calls set colours, and goes back to 1 before the return.
  g_colourTracking = 0;
  SetPaneColour(active, g_activeColour);
  SetPaneColour(inactive, g_inactiveColour);
  g_colourTracking = 1;
}

// The lines go to the list box in one message: a pane filled from the worker thread
// costs one exchange with the window's thread, not one per line.
// A box that a directory read asked for on its thread, shown once the read is done.
struct READBOX {
  char text[MSG_BUFFER_SIZE];
  char title[32];
  ULONG style;
  BOOL desktopOwned;
};

// The current directory of a drive read into a table, off the window thread.
struct PANEREAD {
  ULONG drive;
  ULONG sortMode;
  APIRET rc;  // of the query of the drive's current directory
  BYTE directory[DIRECTORY_SIZE];
  char host[1024];  // the folder's host path for the path label's tip; empty when unknown
  LINETABLE* table;
  READBOX box;
};

thread_local READBOX* t_readBox;  // where the reading thread keeps its box

ULONG KeepReadBox(PCSZ text, PCSZ title, ULONG style, BOOL desktopOwned) {
  if (t_readBox == nullptr || t_readBox->text[0]) return MBID_OK;
  snprintf(t_readBox->text, sizeof t_readBox->text, "%s", text);
  snprintf(t_readBox->title, sizeof t_readBox->title, "%s", title ? title : "");
  t_readBox->style = style;
  t_readBox->desktopOwned = desktopOwned;
  return MBID_OK;
}

void ReadPane(PVOID data) {
  PANEREAD* read = (PANEREAD*)data;
  ULONG cb = sizeof read->directory;
  read->rc = DosQueryCurrentDir(read->drive, read->directory, &cb);
  if (read->rc != NO_ERROR) return;
  char path[PANE_PATH_SIZE];
  read->directory[sizeof read->directory - 1] = 0;
  snprintf(path, sizeof path, "%c:\\%s", (char)('A' + read->drive - 1),
           (const char*)read->directory);
  const std::optional<std::string> host = dos::ExistingHostPath(path);
  if (host && host->size() < sizeof read->host) strcpy(read->host, host->c_str());
  t_readBox = &read->box;
  const DIRREAD how = {g_searchPattern, g_searchAttributes, read->sortMode, KeepReadBox};
  ReadDirectory(read->table, &how);
  t_readBox = nullptr;
}

void FreePaneRead(PVOID data) { free(((PANEREAD*)data)->table); }

const DRIVEWORK kPaneRead = {ReadPane, FreePaneRead};

// Whether a drive's current directory can be read.
struct DIRQUERY {
  ULONG drive;
  APIRET rc;
};

void QueryDir(PVOID data) {
  DIRQUERY* query = (DIRQUERY*)data;
  BYTE directory[DIRECTORY_SIZE];
  ULONG cb = sizeof directory;
  query->rc = DosQueryCurrentDir(query->drive, directory, &cb);
}

const DRIVEWORK kDirQuery = {QueryDir, nullptr};

// Whether a path's drive answers: the path looked up, whatever it names.
struct PATHQUERY {
  char path[CCHMAXPATH];
};

void QueryPath(PVOID data) {
  FILESTATUS3 status;
  DosQueryPathInfo(((PATHQUERY*)data)->path, FIL_STANDARD, &status, sizeof status);
}

const DRIVEWORK kPathQuery = {QueryPath, nullptr};

// The lines of a table read elsewhere, into a pane's: every part that holds something.
void TakeLines(LINETABLE* to, const LINETABLE& from) {
  memcpy(to->lines, from.lines, (size_t)from.count * sizeof from.lines[0]);
  to->count = from.count;
  to->total = from.total;
  to->missing = from.missing;
  memcpy(to->names, from.names, from.namesUsed);
  to->namesUsed = from.namesUsed;
}

void ShowLines(HWND list, const LINETABLE& table) {
  const ULONG count = table.count < LINE_SLOTS ? table.count : LINE_SLOTS;
  std::vector<LBOXITEM> items(count);
  for (ULONG i = 0; i < count; ++i) {
    items[i].pszText = LineShownText(table.lines[i]);
    // The list box shows an aliased entry's host name beside its line.
    items[i].hItem = MPFROMP(SlotHostName(&table, table.lines[i]));
  }
  LBOXINFO info = {LIT_END, count, 0, 0};
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  WinSendMsg(list, LM_INSERTITEMS, MPFROMP(&info), MPFROMP(items.data()));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
  WinEnableWindowUpdate(list, TRUE);
}

void ShowSummary(int pane, const LINETABLE& table) {
  char text[128];
  // One entry reads "1 file uses", while 0 or 3 read "files use". The count includes directories
  // and the parent line; entries that found no slot are in neither the count nor the total.
  PCSZ files = table.count == 1 ? " uses" : "s use";
  if (table.missing) {
    snprintf(text, sizeof text, " \x1F %u file%s %llu bytes (%u more not shown) \x1F ",
             (unsigned)table.count, files, (unsigned long long)table.total,
             (unsigned)table.missing);
  } else {
    snprintf(text, sizeof text, " \x1F %u file%s %llu bytes \x1F ", (unsigned)table.count,
             files, (unsigned long long)table.total);
  }
  WinSetWindowText(SummaryLabelOf(pane), text);
}

// The pane paths as the configuration file gives them: "D:" becomes "D:\" and a trailing
// backslash goes, except at a root such as "C:\" (a lone "\" so becomes empty).
void NormaliseIniPath(char* path) {
  const size_t length = strlen(path);
  // "D:" grows by one character, so the buffer needs at least four bytes. "D:\WORK\" loses its
  // last character, and any text of three characters stays as it is.
  if (length == 2) {
    strcat(path, "\\");
  } else if (length != 3 && length > 0 && path[length - 1] == '\\') {
    path[length - 1] = '\0';
  }
}

// Both panes show the current directory, the active one last so that it stays current.
void ShowCurrentDirectoryInBoth() {
  const HWND first = g_activePane == 1 ? g_hwndLeftList : g_hwndRightList;
  // Taken before the first ActivatePane below, which changes g_activePane and with it the answer
  // of ActiveList.
  const HWND last = ActiveList();
  if (FillPane(first) == 0) ActivatePane(first);
  if (FillPane(last) == 0) ActivatePane(last);
}

}  // namespace

PANE* PaneOfList(HWND list) {
  if (list == g_hwndLeftList) return &g_panes[0];
  if (list == g_hwndRightList) return &g_panes[1];
  return nullptr;
}

HWND ListOfPane(int pane) { return pane == 1 ? g_hwndRightList : g_hwndLeftList; }

HWND ActiveList() { return ListOfPane(g_activePane); }

ULONG FillPane(HWND list) {
  const int pane = PaneIndexOf(list);
  ULONG drive = 0;
  ULONG map = 0;
  APIRET rc = DosQueryCurrentDisk(&drive, &map);
  if (rc != NO_ERROR) {
    ShowError("drive error = SYS%.4lu", (unsigned long)rc);
    return 1;
  }
  PANEREAD read = {};
  read.drive = drive;
  read.sortMode = g_sortMode;
  read.table = (LINETABLE*)malloc(sizeof(LINETABLE));
  if (read.table == nullptr) {
    ShowError("directory error = SYS%.4lu", (unsigned long)ERROR_NOT_ENOUGH_MEMORY);
    return 1;
  }
  PANE& p = g_panes[pane];
  if (!RunDriveWork(&kPaneRead, &read, sizeof read, DRIVE_READ_WAIT)) {
    // The table is the reading thread's now. The pane stays as it was, on its own drive.
    if (p.path[0]) DosSetDefaultDisk(DriveOfPath(p.path));
    ShowError("drive %c: not ready = SYS%.4lu", (char)('A' + drive - 1),
              (unsigned long)ERROR_NOT_READY);
    return 1;
  }
  if (read.rc != NO_ERROR) {
    free(read.table);
    ShowError("directory error = SYS%.4lu", (unsigned long)read.rc);
    return 1;
  }
  read.directory[sizeof read.directory - 1] = 0;
  snprintf(p.path, sizeof p.path, "%c:\\%s", (char)('A' + drive - 1),
           (const char*)read.directory);
  WinSetWindowText(PathLabelOf(pane), p.path);
  WinSetToolTip(PathLabelOf(pane), read.host[0] ? read.host : nullptr);
  if (read.box.text[0]) {
    ShowReadBox(read.box.text, read.box.title[0] ? read.box.title : nullptr, read.box.style,
                read.box.desktopOwned);
  }
  TakeLines(&p.table, *read.table);
  free(read.table);
  ShowLines(list, p.table);
  ShowSummary(pane, p.table);
  return 0;
}

namespace {

// Shows pane's folder as the current one and makes it current.
ULONG EnterFolderOf(int pane) {
  PCSZ path = g_panes[pane].path;
  char label[PANE_PATH_SIZE + 2];
  snprintf(label, sizeof label, "[%s]", path);
  WinSetWindowText(g_hwndCurDir, label);
  ShowHostPathTip(g_hwndCurDir, path);
  if (!path[0]) return 1;
  const APIRET rc = DosSetDefaultDisk(DriveOfPath(path));
  if (rc != NO_ERROR) {
    ShowError("invalid drive = SYS%.4lu", (unsigned long)rc);
    return 1;
  }
  return DosSetCurrentDir(path) == NO_ERROR ? 0 : 1;
}

}  // namespace

// g_activePane is written only when it changes, which is on the main thread while no
// command runs: the worker and Abort activate the pane that already is active, and the
// worker reads it meanwhile.
ULONG ActivatePane(HWND list) {
  const int pane = PaneIndexOf(list);
  if (g_activePane != pane) {
    if (pane == 1) {
      ExchangeColours(g_hwndRightList, g_hwndLeftList);
    } else {
      ExchangeColours(g_hwndLeftList, g_hwndRightList);
    }
    g_activePane = (BYTE)pane;
  }
  return EnterFolderOf(pane);
}

// Adopts a directory or drive change already made by the caller: the pane takes the current
// directory as its new path, and ActivatePane then updates the label.
ULONG RefreshActivePane() {
  const HWND list = ActiveList();
  if (FillPane(list) != 0) return 1;
  return ActivatePane(list);
}

ULONG RefreshBothPanes() {
  const BYTE active = g_activePane;
  const BYTE inactive = active == 1 ? 0 : 1;
  if (EnterFolderOf(inactive) == 0) FillPane(ListOfPane(inactive));
  if (ActivatePane(ListOfPane(active)) == 0) FillPane(ListOfPane(active));
  return 0;
}

ULONG OpenIniDirectories() {
  for (int pane = 0; pane < 2; ++pane) {
    if (g_startDirs[pane].given) strcpy(g_panes[pane].path, g_startDirs[pane].path);
  }
  PCSZ left = g_panes[0].path;
  PCSZ right = g_panes[1].path;
  NormaliseIniPath(g_panes[0].path);
  NormaliseIniPath(g_panes[1].path);
  if (left[0] && right[0]) {
    const APIRET rc1 = DosSetDefaultDisk(DriveOfPath(right));
    const APIRET rc2 = DosSetCurrentDir(right);
    const APIRET rc3 = DosSetDefaultDisk(DriveOfPath(left));
    const APIRET rc4 = DosSetCurrentDir(left);
    if (rc1 == NO_ERROR && rc2 == NO_ERROR && rc3 == NO_ERROR && rc4 == NO_ERROR) {
      RefreshBothPanes();
      return 0;
    }
    ShowError("one or both directories in ini file invalid");
  }
  ShowCurrentDirectoryInBoth();
  return 0;
}

APIRET ChangeDirectory(PCSZ directory) {
  PATHQUERY query = {};
  snprintf(query.path, sizeof query.path, "%s", directory);
  if (!RunDriveWork(&kPathQuery, &query, sizeof query, DRIVE_READ_WAIT)) return ERROR_NOT_READY;
  return DosSetCurrentDir(directory);
}

ULONG ChangeDrive(ULONG drive) {
  APIRET rc = DosSetDefaultDisk(drive);
  if (rc != NO_ERROR) {
    ShowError("invalid drive = SYS%.4lu", (unsigned long)rc);
    return 0;
  }
  DIRQUERY query = {drive, ERROR_NOT_READY};
  const BOOL answered = RunDriveWork(&kDirQuery, &query, sizeof query, DRIVE_READ_WAIT);
  if (answered && query.rc == NO_ERROR) return 1;
  DosSetDefaultDisk(DriveOfPath(g_panes[g_activePane].path));
  if (!answered) {
    ShowError("drive %c: not ready = SYS%.4lu", (char)('A' + drive - 1),
              (unsigned long)ERROR_NOT_READY);
  }
  return 0;
}

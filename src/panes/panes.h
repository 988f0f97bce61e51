// SPDX-License-Identifier: GPL-3.0-or-later
// panes/panes.h: pane lines and line tables, directory reading and sorting, the two
// panes with their paths and labels, selection and compare, and the drive dialog.
#pragma once

#include <vector>

#include "platform/dos/dos.h"
#include "platform/pm/pm.h"

#define LINE_SLOTS 32767  // the list box's limit
#define LINE_SLOT_SIZE 65
#define LINE_LENGTH 43
// Byte 44 of a slot keeps the full year of the line's date, which the two-digit date
// column cannot tell (1985 and 2085 both show "85"): LINE_YEAR_KEPT | years since 1980.
#define LINE_YEAR 44
#define LINE_YEAR_KEPT 0x80
// Bytes 45 to 48 say where the host name of an entry shown under an alias begins in its
// table's names, plus one, lowest byte first; 0 for a line that shows the entry's name.
#define LINE_HOST_NAME 45
#define LINE_NAMES_SIZE (LINE_SLOTS * 256)  // room for every host name, 255 bytes at most
// Bytes 49 to 64 keep the identity (FILEID) of the entry the line shows, as the listing
// saw it; zeros when it is not known.
#define LINE_ID 49
#define PANE_PATH_SIZE 128
#define PANE_COLOUR 0xFFFFCC  // both pane colours at start-up: pale yellow

// A new field must also be copied by TakeLines (pane.cpp), which takes a table read off
// the window thread into a pane's.
struct LINETABLE {
  char lines[LINE_SLOTS][LINE_SLOT_SIZE];
  ULONG count;
  ULONGLONG total;  // allocated bytes of every line
  ULONG missing;    // entries found beyond the last slot, not shown
  // The host names (UTF-8) of the lines shown under aliases, each ended by a zero; the
  // list box shows them beside their lines.
  char names[LINE_NAMES_SIZE];
  ULONG namesUsed;
};

struct PANE {
  char path[PANE_PATH_SIZE];  // C:\ or C:\DIR\SUB
  LINETABLE table;
};

extern PANE g_panes[2];    // 0 left (list box 101), 1 right (list box 102)
extern BYTE g_activePane;  // 0 left, 1 right
extern LONG g_activeColour;
extern LONG g_inactiveColour;
extern ULONG g_colourTracking;
// The search every directory read and walk runs in the current directory.
extern const char g_searchPattern[4];   // "*.*"
extern const ULONG g_searchAttributes;  // 0x37

// Pane lines
void FormatLine(char* slot, const FILEFINDBUF3* entry, BOOL isParent);
void LineName(const char* line, char* out);  // out holds at least 13 bytes
// A line in its slot of a line table, with its full year.
void FormatSlot(char* slot, const FILEFINDBUF3* entry, BOOL isParent);
// The host name of a line in its slot of table, or nullptr when the line shows the
// entry's own name.
PCSZ SlotHostName(const LINETABLE* table, const char* slot);
// The date and time columns packed as FDATE << 16 | FTIME, the year read from the two
// digits (1980-2079).
ULONG LineTimestamp(const char* line);
// The same for a line in its slot, with the full year the slot keeps (1980-2107); a slot
// without it reads as LineTimestamp.
ULONG SlotTimestamp(const char* slot);
// The slot's full year as years since 1980.
int SlotYear(const char* slot);
// The identity of the entry a slot's line shows; SlotId is FALSE when it is not known.
void SetSlotId(char* slot, const FILEID* id);
BOOL SlotId(const char* slot, FILEID* id);
// TRUE when the name a line shows (relative to the current directory) still leads to the
// entry the line showed, or when the line does not know its entry.
BOOL LineStillShows(const char* slot, PCSZ name);
// Writes dir, a backslash unless dir ends with one, and name into out. Returns FALSE,
// leaving out empty, when the result does not fit in cbOut bytes.
BOOL JoinPath(PCSZ dir, PCSZ name, char* out, size_t cbOut);
// The text the list box shows for a line: all of it but the kind marker.
inline const char* LineShownText(const char* line) { return line + 1; }
inline BOOL IsFileLine(const char* line) { return line[0] == 'b'; }
inline BOOL IsParentLine(const char* line) { return line[0] != 'b' && line[1] == '.'; }

// Directory reading: what to read, in which order, and where its failures go.
struct DIRREAD {
  PCSZ pattern;      // relative to the current directory
  ULONG attributes;  // of the search
  ULONG sortMode;    // the menu item of a sort order (config.h); any other ends the program
  // Shows a failure's box: its text, its title (nullptr: none), its style, and whether
  // the desktop owns it rather than the main window.
  ULONG (*showBox)(PCSZ text, PCSZ title, ULONG style, BOOL desktopOwned);
};
// Reads the current directory into the table and sorts it.
void ReadDirectory(LINETABLE* table, const DIRREAD* read);
// Adds a line for each entry of the current directory to the table.
void ScanDirectory(LINETABLE* table, const DIRREAD* read);

// Drives asked off the window thread (drive_wait.cpp). A drive that does not answer (a
// hung network file system) keeps a thread of its own waiting, never the window.
#define DRIVE_READ_WAIT 5000  // milliseconds a pane waits for its drive
struct DRIVEWORK {
  void (*work)(PVOID data);     // runs on a thread of its own
  void (*abandon)(PVOID data);  // frees what data holds after a work the window gave up on
};
// Runs the work on data (cbData bytes, copied for the thread and back) off the window
// thread, which waits at most timeoutMs, painting and dropping input meanwhile; Esc or
// closing the program stops the wait. TRUE when the work was done, data then holding its
// results; FALSE when it was not: what data points to then belongs to the thread, which
// frees it through abandon when it finishes. Off the window thread the work runs inline.
BOOL RunDriveWork(const DRIVEWORK* kind, PVOID data, ULONG cbData, ULONG timeoutMs);
// Runs run(arg) on a new thread that nobody waits for; FALSE when none can be started.
BOOL StartDriveThread(void (*run)(PVOID arg), PVOID arg);

// Panes
PANE* PaneOfList(HWND list);
HWND ListOfPane(int pane);
HWND ActiveList();  // the active pane's list box
ULONG FillPane(HWND list);
ULONG ActivatePane(HWND list);
ULONG RefreshActivePane();
ULONG RefreshBothPanes();
// The panes take the start folders that the configuration file gave and open them; a pane
// without one (or both, when either is invalid) shows the current folder.
ULONG OpenIniDirectories();
ULONG ChangeDrive(ULONG drive);
// DosSetCurrentDir, once the folder's drive has answered within DRIVE_READ_WAIT (or Esc):
// ERROR_NOT_READY when it has not, and nothing changed.
APIRET ChangeDirectory(PCSZ directory);

// Selection and compare
// The index of the first selected item of list after item after (LIT_FIRST: from the
// top), or LIT_NONE.
inline SHORT NextSelectedItem(HWND list, SHORT after) {
  return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
}
// The indices of every selected item of list, in order, read in one message.
inline std::vector<SHORT> SelectedItems(HWND list) {
  std::vector<SHORT> items(LINE_SLOTS);
  const ULONG count = LONGFROMMR(
      WinSendMsg(list, LM_QUERYSELECTIONS, MPFROMP(items.data()), MPFROMLONG(items.size())));
  items.resize(count < items.size() ? count : items.size());
  return items;
}
// The first selected line of a pane's list box, or nullptr when it has none.
const char* FirstSelectedLine(HWND list);
void SelectAll(HWND list);
void UnselectAll(HWND list);
void UnselectParentLine(HWND list);
void ComparePanes();

// Drive dialog
void ShowDriveDialog();
MRESULT EXPENTRY DriveDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

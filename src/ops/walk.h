// SPDX-License-Identifier: GPL-3.0-or-later
// ops/walk.h: the selection walk and the tree walk that every file operation runs on,
// the progress texts they post, and the message boxes they bracket for Abort.
#pragma once

#include "ops/choices.h"
#include "ops/ops.h"
#include "panes/panes.h"
#include "res/kestrand.h"

namespace dos {
class TargetFolder;
}

#define WALK_NAME_SIZE 20  // a name read back from a pane line
#define WALK_GO_ON 0
#define WALK_STOP 1
#define WALK_NOT_ENTERED 2  // a folder passed over: no directory action for it

// A file action's result that stops the walk without a failure message (Find's No).
#define ACTION_STOP 0xFFFFFFFFu

// What a file action is given. The name is bare, relative to the current directory.
struct WALKENTRY {
  PCSZ name;
  PCSZ fullPath;              // for texts
  PCSZ targetPath;            // Copy and Move: the target directory joined with the name
  PCSZ targetDir;             // Copy and Move: the directory the entry goes into
  const FILEFINDBUF3* found;  // the search record in a tree walk; nullptr for a selected line
  HDIR search;                // the tree walk's search that found it; 0 for a selected line
  dos::TargetFolder* folder;  // Copy and Move: the listed folder it goes into, if open
  const FILEID* shown;        // a selected line's entry as the pane showed it, if known
};

// One operation on the walk, written with designated initialisers: a field left out is
// zero (README.md says what each means then).
struct WALKOP {
  PCSZ fileFailure;    // the file action's failure message (full path, return code)
  ULONG pathLine;      // the progress line for the entry's path
  BOOL withTarget;     // Copy and Move: target paths, target directories made per level
  BOOL resetAfterBox;  // Erase and Move: back to the walked directory after a box
  PCSZ intoItself;     // Copy and Move: the refusal of a target inside a selected directory
  // Returns 0, a return code for the failure message, or ACTION_STOP.
  APIRET (*fileAction)(const WALKENTRY* entry, PVOID data);
  // Acts on a walked directory by its bare name, or (search not 0) as the entry the tree
  // walk's search found last; nullptr when the operation has none.
  APIRET (*dirAction)(PCSZ name, HDIR search);
  // What the file action needs of a listed entry (the search then reads no more); left
  // out, WALK_DETAIL_FULL.
  ULONG detail;
  // Erase to the trash: a selected folder goes to the file action whole, not walked.
  BOOL wholeFolders;
  // Tells the target folder of a file the walk will act on, in the walk's order, so that
  // work on it can start ahead; nullptr when the operation has no such work.
  void (*planFile)(PCSZ name, dos::TargetFolder* folder);
  // Whether a selected file's line still shows its entry (shown), answered by the work
  // planned for it, which looked the name up ahead; FALSE when that work cannot tell, and
  // the walk looks the name up itself.
  BOOL (*plannedShows)(PCSZ name, dos::TargetFolder* folder, const FILEID* shown, BOOL* shows);
  // The folders the walk will enter next are listed ahead while it works. A listing read
  // ahead serves only the very folder the walk then enters by handle (its device, inode
  // and stamps), so what the walk reports does not depend on who opened a folder first.
  BOOL listAhead;
  // Copy: the folders of plain files the walk will enter next are copied whole ahead,
  // each put in place as the walk leaves it.
  BOOL foldersAhead;
};

#define WALK_DETAIL_FULL 0       // attributes, sizes and stamps
#define WALK_DETAIL_KIND_SIZE 1  // kind and sizes
#define WALK_DETAIL_KIND 2       // only directory, link or mount point

// The directories a tree walk is inside, innermost first, so that it never enters one
// of them again; and, for Copy and Move, the target directory each of them is rebuilt
// in, so that a walk never enters the tree it is building (a target reached through a
// link into the source tree would otherwise be copied into itself without end).
struct WALKLEVEL {
  const WALKLEVEL* parent;
  FILEID id;
  BOOL known;
  FILEID target;
  BOOL targetKnown;
  dos::TargetFolder* folder;  // the target folder, listed once, when it could be opened
};

// Walks the selected lines of a pane. target: the target directory of Copy and Move.
void SelectionWalk(const WALKOP* op, HWND list, PCSZ panePath, const LINETABLE* table,
                   PCSZ target, PVOID data);
// Walks the directory that is current; dir is its full path, targetDir (Copy and Move)
// the folder made for it, and level its place in the walk. Returns WALK_STOP, WALK_GO_ON
// or WALK_NOT_ENTERED (it could not be listed) and leaves the directory current.
ULONG TreeWalk(const WALKOP* op, PCSZ dir, PCSZ targetDir, WALKLEVEL* level, PVOID data);

// Refuses, with the operation's intoItself box, a target that is one of the selected
// directories or lies below one, told by identity (the line's entry against the target
// and each folder above it, by handle): the target folder held open when given, else the
// folder the target names or would be made in. FALSE when refused.
BOOL TargetOutsideSelection(const WALKOP* op, HWND list, PCSZ panePath, const LINETABLE* table,
                            PCSZ target, const dos::TargetFolder* folder);

// Creates a target directory; an existing directory is accepted. Reports the failure
// and returns FALSE.
BOOL MakeTargetDir(PCSZ path);

// A message box owned by the frame, with Abort disabled while it is shown.
ULONG WalkBox(PCSZ title, ULONG style, PCSZ format, ...) __attribute__((format(printf, 3, 4)));

// Progress to the main window: a code, and a text line whose copy the message owns.
void PostProgress(ULONG code);
void PostProgressText(ULONG line, PCSZ text);

// SPDX-License-Identifier: GPL-3.0-or-later
// shell/commands.cpp: the command handler of the main window, the interface lock around
// worker commands, the exit question, the sort order and the option toggles.
#include "config/config.h"
#include "launch/launch.h"
#include "ops/ops.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

namespace {

// Carries out the commands of the main window. HandleCommand sorts an ID by asking in turn whether
// it is a worker command, an option or a sort order, and only then looks at the single commands
// and the user programs. A worker command locks the interface and is posted to the worker; the
// lock stays until the client window receives the end report and calls EndOfOperation, which must
// undo every step of LockInterface.
void LockInterface(MPARAM mp1, MPARAM mp2) {
  WinEnableWindowUpdate(g_hwndRightList, FALSE);
  WinEnableWindowUpdate(g_hwndLeftList, FALSE);
  WinEnableWindow(g_hwndMenu, FALSE);
  WinEnableWindow(g_hwndCmdLine, FALSE);
  WinEnableWindow(g_hwndLeftList, FALSE);
  WinEnableWindow(g_hwndRightList, FALSE);
  PostWorkerCommand(mp1, mp2);
  // While this is 1, HandleControl ignores notifications and HandleChar swallows keys.
  g_busy = 1;
}

void AskExit() {
  if (WinMessageBox(HWND_DESKTOP, g_hwndFrame, "       Leaving Kestrand/2, are you sure?", "",
                    0, MB_YESNO | MB_DEFBUTTON1) == MBID_YES) {
    // Ends the process on the spot, so the clean-up after the message loop in main does not run.
    DosExit(EXIT_PROCESS, 0);
  }
}

void ChooseSortOrder(USHORT id) {
  // The menu ID itself is the stored sort mode, so choosing IDM_SORTNAME stores 235; it is set
  // before the menu and pane are refreshed from it.
  g_sortMode = id;
  SyncMenu();
  RefreshActivePane();
}

void ToggleOption(const OPTIONDEF* option) {
  *option->flag = *option->flag == 1 ? 0 : 1;
  SyncMenu();
}

void RereadConfiguration() {
  // The same three steps in the same order as at start-up, but the frame stays where it is.
  ReadConfiguration();
  ShowConfiguration();
  OpenIniDirectories();
}

}  // namespace

void HandleCommand(HWND, MPARAM mp1, MPARAM mp2) {
  const USHORT id = SHORT1FROMMP(mp1);
  if (IsWorkerCommand(id)) {
    LockInterface(mp1, mp2);
    return;
  }
  if (const OPTIONDEF* option = OptionOfMenuItem(id)) {
    ToggleOption(option);
    return;
  }
  if (SortOrderOfMenuItem(id) != nullptr) {
    ChooseSortOrder(id);
    return;
  }
  switch (id) {
    case IDM_UPDATE:
      RefreshActivePane();
      return;
    case IDM_COMPARE:
      if (g_updateCompare) RefreshBothPanes();
      ComparePanes();
      return;
    case IDM_MKDIR:
      MakeDirectory();
      return;
    case IDM_NEWFILE:
      CreateNewFile();
      return;
    case IDM_TYPENAME:
      TypeEntryName(FALSE);
      return;
    case IDM_TYPEPATH:
      TypeEntryName(TRUE);
      return;
    case IDM_EXIT:
      AskExit();
      return;
    case IDM_DRIVE:
      ShowDriveDialog();
      return;
    case IDM_SELECTALL:
      SelectAll(ActiveList());
      return;
    case IDM_UNSELECTALL:
      UnselectAll(ActiveList());
      return;
    case IDM_REREAD:
      RereadConfiguration();
      return;
    case IDM_OS2WINDOW:
      LaunchProgram("cmd.exe", "");
      return;
    case IDM_DOSSESSION:
      LaunchProgram("command.com", "");
      return;
    case IDM_WINOS2:
      LaunchProgram("winos2.com", "");
      return;
  }
  // IDs 217 to 228 are the user programs; an ID outside that range that gets this far is ignored.
  if (id >= IDM_PROGRAM1 && id <= IDM_PROGRAM12) RunUserProgram(id);
}

void EndOfOperation() {
  WinEnableWindowUpdate(g_hwndRightList, TRUE);
  WinEnableWindowUpdate(g_hwndLeftList, TRUE);
  WinEnableWindow(g_hwndMenu, TRUE);
  WinEnableWindow(g_hwndCmdLine, TRUE);
  WinEnableWindow(g_hwndLeftList, TRUE);
  WinEnableWindow(g_hwndRightList, TRUE);
  g_busy = 0;
}

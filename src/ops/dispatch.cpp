// ops/dispatch.cpp: the frame every worker command runs in: the question or prompt
// before it, the progress dialog around it, and the pane refreshes after it.
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "ops/ops.h"
#include "ops/walk.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

namespace {

enum REFRESH { REFRESH_NONE, REFRESH_ACTIVE, REFRESH_BOTH };

// The operations, on the active pane's selection (and the answer to the prompt).
void RunCopy(HWND list, const PANE* pane) {
  CopySelection(list, pane->path, &pane->table, g_scratch);
}
void RunMove(HWND list, const PANE* pane) {
  MoveSelection(list, pane->path, &pane->table, g_scratch);
}
void RunErase(HWND list, const PANE* pane) { EraseSelection(list, pane->path, &pane->table); }
void RunAttributes(HWND list, const PANE* pane) {
  SetAttributes(list, pane->path, &pane->table);
}
void RunSize(HWND list, const PANE* pane) { SizeSelection(list, pane->path, &pane->table); }
void RunFind(HWND, const PANE*) { FindOnDrive(g_scratch); }
void RunTimestamps(HWND list, const PANE* pane) {
  SetTimestamps(list, pane->path, &pane->table);
}

// One worker command: its prompt, its initial progress texts with the display-names
// option on and off, the operation, and the refresh after it.
struct COMMANDDEF {
  USHORT id;
  PCSZ prompt;  // nullptr: no prompt
  PCSZ line1On;
  PCSZ line2On;
  PCSZ line3On;
  PCSZ line3Off;
  void (*run)(HWND list, const PANE* pane);
  REFRESH refresh;
};

const COMMANDDEF kCommands[] = {
    {IDM_COPY, "copy files to", "copying", nullptr, "to", "copying files", RunCopy,
     REFRESH_BOTH},
    {IDM_MOVE, "move files to", "moving", nullptr, "to", "moving files", RunMove, REFRESH_BOTH},
    {IDM_ERASE, nullptr, nullptr, "erasing", nullptr, "erasing files", RunErase,
     REFRESH_ACTIVE},
    {IDM_ATTRIBUTES, nullptr, nullptr, "setting attributes for", nullptr, "setting attributes",
     RunAttributes, REFRESH_ACTIVE},
    {IDM_SIZE, nullptr, nullptr, "checking size of", nullptr, "counting bytes", RunSize,
     REFRESH_NONE},
    {IDM_FIND, "enter file name ...", nullptr, "checking name of", nullptr, "whilst searching",
     RunFind, REFRESH_NONE},
    {IDM_TIMESTAMPS, nullptr, nullptr, "setting timestamp for", nullptr, "setting timestamps",
     RunTimestamps, REFRESH_ACTIVE},
};

const COMMANDDEF* FindCommand(ULONG id) {
  for (const COMMANDDEF& command : kCommands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

// Step 1: the prompt or the question. FALSE when the user refused.
BOOL AskBeforeCommand(const COMMANDDEF* command) {
  switch (command->id) {
    case IDM_COPY:
    case IDM_MOVE: {
      strncpy(g_scratch, g_panes[g_activePane == 0 ? 1 : 0].path, SCRATCH_SIZE - 1);
      g_scratch[SCRATCH_SIZE - 1] = '\0';
      if (!PromptForText(command->prompt, g_scratch, SCRATCH_SIZE) || g_scratch[0] == '\0') {
        return FALSE;
      }
      // One trailing separator goes (C:\ becomes C:); a lone "\" stays the root.
      size_t length = strlen(g_scratch);
      if (length > 1 && g_scratch[length - 1] == '\\') g_scratch[length - 1] = '\0';
      return TRUE;
    }
    case IDM_ERASE:
      if (g_checkErase == 0) return TRUE;
      return WinMessageBox(HWND_DESKTOP, g_hwndFrame,
                           "you are about to erase data \n  do you wish to continue?", "", 0,
                           MB_YESNO | MB_ICONQUESTION) != MBID_NO;
    case IDM_FIND:
      g_scratch[0] = '\0';
      if (!PromptForText(command->prompt, g_scratch, SCRATCH_SIZE) || g_scratch[0] == '\0') {
        return FALSE;
      }
      UpperCase(g_scratch);
      return TRUE;
  }
  return TRUE;
}

void PostInitialTexts(const COMMANDDEF* command) {
  if (g_displayNames != 0) {
    if (command->line1On != nullptr) PostProgressText(PRG_LINE1, command->line1On);
    if (command->line2On != nullptr) PostProgressText(PRG_LINE2, command->line2On);
    if (command->line3On != nullptr) PostProgressText(PRG_LINE3, command->line3On);
  } else {
    PostProgressText(PRG_LINE2, "please wait");
    PostProgressText(PRG_LINE3, command->line3Off);
  }
}

}  // namespace

BOOL IsWorkerCommand(ULONG id) { return FindCommand(id) != nullptr; }

ULONG DispatchOperation(ULONG id) {
  const COMMANDDEF* command = FindCommand(id);
  if (command == nullptr || !AskBeforeCommand(command)) return 0;
  PostProgress(PRG_OPEN);
  PostInitialTexts(command);
  command->run(ListOfPane(g_activePane), &g_panes[g_activePane]);
  PostProgress(PRG_CLOSE);
  if (command->refresh == REFRESH_BOTH) RefreshBothPanes();
  if (command->refresh == REFRESH_ACTIVE) RefreshActivePane();
  return 0;
}

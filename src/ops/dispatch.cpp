// ops/dispatch.cpp: the frame every worker command runs in: the question or prompt
// before it, the progress dialog around it, and the pane refreshes after it.
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "ops/walk.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

namespace {

enum REFRESH { REFRESH_NONE, REFRESH_ACTIVE, REFRESH_BOTH };

// One worker command: its prompt, its initial progress texts with the display-names
// option on and off, and the refresh after it.
struct COMMANDDEF {
  USHORT id;
  PCSZ prompt;  // nullptr: no prompt
  PCSZ line1On;
  PCSZ line2On;
  PCSZ line3On;
  PCSZ line3Off;
  REFRESH refresh;
};

const COMMANDDEF kCommands[] = {
    {IDM_COPY, "copy files to", "copying", nullptr, "to", "copying files", REFRESH_BOTH},
    {IDM_MOVE, "move files to", "moving", nullptr, "to", "moving files", REFRESH_BOTH},
    {IDM_ERASE, nullptr, nullptr, "erasing", nullptr, "erasing files", REFRESH_ACTIVE},
    {IDM_ATTRIBUTES, nullptr, nullptr, "setting attributes for", nullptr, "setting attributes",
     REFRESH_ACTIVE},
    {IDM_SIZE, nullptr, nullptr, "checking size of", nullptr, "counting bytes", REFRESH_NONE},
    {IDM_FIND, "enter file name ...", nullptr, "checking name of", nullptr, "whilst searching",
     REFRESH_NONE},
    {IDM_TIMESTAMPS, nullptr, nullptr, "setting timestamp for", nullptr, "setting timestamps",
     REFRESH_ACTIVE},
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

void RunOperation(ULONG id) {
  HWND list = ListOfPane(g_activePane);
  const PANE* pane = &g_panes[g_activePane];
  switch (id) {
    case IDM_COPY:
      CopySelection(list, pane->path, &pane->table, g_scratch);
      return;
    case IDM_MOVE:
      MoveSelection(list, pane->path, &pane->table, g_scratch);
      return;
    case IDM_ERASE:
      EraseSelection(list, pane->path, &pane->table);
      return;
    case IDM_ATTRIBUTES:
      SetAttributes(list, pane->path, &pane->table);
      return;
    case IDM_SIZE:
      SizeSelection(list, pane->path, &pane->table);
      return;
    case IDM_FIND:
      FindOnDrive(g_scratch);
      return;
    case IDM_TIMESTAMPS:
      SetTimestamps(list, pane->path, &pane->table);
      return;
  }
}

}  // namespace

ULONG DispatchOperation(ULONG id) {
  const COMMANDDEF* command = FindCommand(id);
  if (command == nullptr || !AskBeforeCommand(command)) return 0;
  PostProgress(PRG_OPEN);
  PostInitialTexts(command);
  RunOperation(id);
  PostProgress(PRG_CLOSE);
  if (command->refresh == REFRESH_BOTH) RefreshBothPanes();
  if (command->refresh == REFRESH_ACTIVE) RefreshActivePane();
  return 0;
}

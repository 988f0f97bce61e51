// SPDX-License-Identifier: GPL-3.0-or-later
// ops/dispatch.cpp: the frame every worker command runs in: the question or prompt
// before it, the progress dialog around it, and the pane refreshes after it.
#include <cstring>

#include "common/ascii.h"
#include "common/main_window.h"
#include "common/prompt.h"
#include "config/config.h"
#include "ops/ops.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "res/kestrand.h"

namespace {

enum REFRESH { REFRESH_NONE, REFRESH_ACTIVE, REFRESH_BOTH };

// The operations, on the active pane's selection (and the answer to the prompt).
void RunCopy(HWND list, const PANE* pane, PCSZ answer) {
  CopySelection(list, pane->path, &pane->table, answer);
}
void RunMove(HWND list, const PANE* pane, PCSZ answer) {
  MoveSelection(list, pane->path, &pane->table, answer);
}
void RunErase(HWND list, const PANE* pane, PCSZ) {
  EraseSelection(list, pane->path, &pane->table);
}
void RunAttributes(HWND list, const PANE* pane, PCSZ) {
  SetAttributes(list, pane->path, &pane->table);
}
void RunSize(HWND list, const PANE* pane, PCSZ) {
  SizeSelection(list, pane->path, &pane->table);
}
void RunFind(HWND, const PANE*, PCSZ answer) { FindOnDrive(answer); }
void RunTimestamps(HWND list, const PANE* pane, PCSZ) {
  SetTimestamps(list, pane->path, &pane->table);
}

// What a command asks before it runs: the prompt's answer into answer (PROMPT_TEXT_SIZE
// bytes), or a question. FALSE when the user refused.
BOOL AskForTarget(PCSZ prompt, char* answer) {
  strncpy(answer, g_panes[g_activePane == 0 ? 1 : 0].path, PROMPT_TEXT_SIZE - 1);
  answer[PROMPT_TEXT_SIZE - 1] = '\0';
  if (!PromptForText(prompt, answer, PROMPT_TEXT_SIZE) || answer[0] == '\0') return FALSE;
  // One trailing separator goes (C:\ becomes C:); a lone "\" stays the root.
  size_t length = strlen(answer);
  if (length > 1 && answer[length - 1] == '\\') answer[length - 1] = '\0';
  return TRUE;
}

BOOL AskToErase(PCSZ, char*) {
  if (g_checkErase == 0) return TRUE;
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame,
                       "you are about to erase data \n  do you wish to continue?", "", 0,
                       MB_YESNO | MB_ICONQUESTION) != MBID_NO;
}

BOOL AskForPattern(PCSZ prompt, char* answer) {
  answer[0] = '\0';
  if (!PromptForText(prompt, answer, PROMPT_TEXT_SIZE) || answer[0] == '\0') return FALSE;
  AsciiUpperText(answer);
  return TRUE;
}

// One worker command: what it asks first, its initial progress texts with the
// display-names option on and off, the operation, and the refresh after it.
struct COMMANDDEF {
  USHORT id;
  BOOL (*ask)(PCSZ prompt, char* answer);  // nullptr: it asks nothing
  PCSZ prompt;                             // the prompt dialog's text, for ask
  PCSZ line1On;
  PCSZ line2On;
  PCSZ line3On;
  PCSZ line3Off;
  void (*run)(HWND list, const PANE* pane, PCSZ answer);
  REFRESH refresh;
};

const COMMANDDEF kCommands[] = {
    {IDM_COPY, AskForTarget, "copy files to", "copying", nullptr, "to", "copying files",
     RunCopy, REFRESH_BOTH},
    {IDM_MOVE, AskForTarget, "move files to", "moving", nullptr, "to", "moving files", RunMove,
     REFRESH_BOTH},
    {IDM_ERASE, AskToErase, nullptr, nullptr, "erasing", nullptr, "erasing files", RunErase,
     REFRESH_ACTIVE},
    {IDM_ATTRIBUTES, nullptr, nullptr, nullptr, "setting attributes for", nullptr,
     "setting attributes", RunAttributes, REFRESH_ACTIVE},
    {IDM_SIZE, nullptr, nullptr, nullptr, "checking size of", nullptr, "counting bytes",
     RunSize, REFRESH_NONE},
    {IDM_FIND, AskForPattern, "enter file name ...", nullptr, "checking name of", nullptr,
     "whilst searching", RunFind, REFRESH_NONE},
    {IDM_TIMESTAMPS, nullptr, nullptr, nullptr, "setting timestamp for", nullptr,
     "setting timestamps", RunTimestamps, REFRESH_ACTIVE},
};

const COMMANDDEF* FindCommand(ULONG id) {
  for (const COMMANDDEF& command : kCommands) {
    if (command.id == id) return &command;
  }
  return nullptr;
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
  char answer[PROMPT_TEXT_SIZE] = "";
  if (command == nullptr) return 0;
  if (command->ask != nullptr && !command->ask(command->prompt, answer)) return 0;
  PostProgress(PRG_OPEN);
  PostInitialTexts(command);
  command->run(ListOfPane(g_activePane), &g_panes[g_activePane], answer);
  PostProgress(PRG_CLOSE);
  if (command->refresh == REFRESH_BOTH) RefreshBothPanes();
  if (command->refresh == REFRESH_ACTIVE) RefreshActivePane();
  return 0;
}

// launch/launch.h: the session starter, opening pane entries, user programs, the command
// line box, and the prompt dialog with Make directory and Create new file.
#pragma once

#include "platform/pm/pm.h"
#include "platform/session/session.h"

#define SCRATCH_SIZE 256
#define LAUNCH_COMMAND_SIZE 128

extern STARTDATA g_startData;
extern char g_scratch[SCRATCH_SIZE];

void InitSessionRequest();
APIRET LaunchProgram(PCSZ program, PCSZ parameters);
APIRET LaunchCommand(PCSZ interpreter, PCSZ command);

void OpenPaneEntry(HWND list);
void RunUserProgram(ULONG id);
void ExecuteCommandLine(HWND combo);
void TypeEntryName(BOOL withPath);

struct PROMPTREQUEST {
  PCSZ prompt;
  char* buffer;
  ULONG maxLength;
};
BOOL PromptForText(PCSZ prompt, char* buffer, ULONG maxLength);
MRESULT EXPENTRY PromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void MakeDirectory();
void CreateNewFile();

// SPDX-License-Identifier: GPL-3.0-or-later
// launch/launch.h: the session starter, opening pane entries, user programs, the command
// line box, and Make directory and Create new file.
#pragma once

#include "platform/pm/pm.h"
#include "platform/session/session.h"

#define SCRATCH_SIZE 256
#define LAUNCH_COMMAND_SIZE 128
#define LAUNCH_COMMAND_MAX (LAUNCH_COMMAND_SIZE - 4)  // "/C ", the command and its zero

extern STARTDATA g_startData;

void InitSessionRequest();
APIRET LaunchProgram(PCSZ program, PCSZ parameters);
APIRET LaunchCommand(PCSZ interpreter, PCSZ command);
// Opens a file with a program line of the configuration file: its first word (in quotes
// when it holds blanks) is the program, the words after it are its arguments, and the
// file is the last of them.
APIRET LaunchProgramLine(PCSZ line, PCSZ file);
// The error box for a command that does not fit the session starter's buffer.
void ShowCommandTooLong(size_t length);
// Expands a user program command with the entry's name into out: the first "%s" becomes
// the name, "%%" becomes "%", everything else stays as it stands. Writes at most
// cbOut - 1 characters and the zero; returns the length of the whole expansion, so a
// result of cbOut or more means it was cut.
size_t ExpandUserCommand(PCSZ command, PCSZ name, char* out, size_t cbOut);

// " & pause" after a command, the room it takes at most, and the length it adds to
// command. A double quote the command leaves open is closed first, so that the pause
// always runs as a command of its own.
#define PAUSE_ROOM 10
size_t PauseLength(PCSZ command);
void AppendPause(char* command);

void OpenPaneEntry(HWND list);
void RunUserProgram(ULONG id);
void ExecuteCommandLine(HWND combo);
void TypeEntryName(BOOL withPath);

void MakeDirectory();
void CreateNewFile();

// SPDX-License-Identifier: GPL-3.0-or-later
// launch/user_programs.cpp: the twelve user programs, command lines from the configuration
// file into which the selected entry's name is put, run by "cmd.exe".
#include <cstring>

#include "common/main_window.h"
#include "config/config.h"
#include "launch/launch.h"
#include "panes/panes.h"
#include "res/kestrand.h"

// A user program command with the name put in, and its terminating zero; a longer one is
// refused.
#define USER_COMMAND_SIZE 256

void RunUserProgram(ULONG id) {
  if (id < IDM_PROGRAM1 || id > IDM_PROGRAM12) return;
  char name[13] = "";
  if (const char* line = FirstSelectedLine(ActiveList())) {
    LineName(line, name);
    // The program gets the entry the line showed, or does not start.
    if (!IsParentLine(line) && !LineStillShows(line, name)) {
      ShowError("error starting session = SYS%.4lu",
                static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
      return;
    }
  }

  char command[USER_COMMAND_SIZE];
  size_t length =
      ExpandUserCommand(g_userCommands[id - IDM_PROGRAM1], name, command, sizeof command);
  if (g_pausePrograms) length += PauseLength(command);
  if (length >= sizeof command) {
    ShowCommandTooLong(length);
    return;
  }
  if (g_pausePrograms) AppendPause(command);
  LaunchCommand("cmd.exe", command);
}

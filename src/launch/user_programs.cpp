// launch/user_programs.cpp: the twelve user programs, command lines from the configuration
// file into which the selected entry's name is put, run by "cmd.exe".
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "panes/panes.h"
#include "res/kestrand.h"

void RunUserProgram(ULONG id) {
  if (id < IDM_PROGRAM1 || id > IDM_PROGRAM12) return;
  char name[13] = "";
  const HWND list = ListOfPane(g_activePane);
  const SHORT item = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  const PANE* pane = &g_panes[g_activePane];
  if (item >= 0 && static_cast<ULONG>(item) < pane->table.count) {
    LineName(pane->table.lines[item], name);
  }

  size_t length =
      ExpandUserCommand(g_userCommands[id - IDM_PROGRAM1], name, g_scratch, SCRATCH_SIZE);
  if (g_pausePrograms) length += PauseLength(g_scratch);
  if (length >= SCRATCH_SIZE) {
    ShowCommandTooLong(length);
    return;
  }
  if (g_pausePrograms) AppendPause(g_scratch);
  LaunchCommand("cmd.exe", g_scratch);
}

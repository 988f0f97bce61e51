// config/menu_sync.cpp: the menu shows the settings: the check marks of the sort order
// and the options, and the titles of the user programs.
#include <cstdio>

#include "config/config.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

#define PROGRAM_TITLE_MAX 20

void SyncMenu() {
  SetMenuCheck(g_sortMode, FALSE);
  g_sortMode = g_configuredSort;
  SetMenuCheck(g_sortMode, TRUE);
  for (ULONG i = 0; i < g_optionCount; ++i) {
    const OPTIONDEF& option = g_optionTable[i];
    if (option.menuId != 0) SetMenuCheck(option.menuId, *option.flag == 1);
  }
}

void SetProgramTitle(int n, PCSZ value) {
  if (n < 1 || n > USER_PROGRAMS) return;
  char title[PROGRAM_TITLE_MAX + sizeof "\tCtrl+F12"];
  snprintf(title, sizeof title, "%.*s\tCtrl+F%d", PROGRAM_TITLE_MAX, value, n);
  WinSendMsg(g_hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(IDM_PROGRAMS + n), MPFROMP(title));
}

// config/menu_sync.cpp: the menu shows the settings: the check marks of the sort order
// and the options, and the titles of the user programs.
#include <cstdio>

#include "config/config.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"

#define PROGRAM_TITLE_MAX 20

namespace {

struct OPTIONITEM {
  USHORT id;
  const ULONG* flag;
};

const OPTIONITEM kOptionItems[] = {
    {IDM_CHECKERASE, &g_checkErase},       {IDM_UPDATECOMPARE, &g_updateCompare},
    {IDM_SELECTSUBDIRS, &g_selectSubdirs}, {IDM_FULLDRIVEINFO, &g_fullDriveInfo},
    {IDM_DISPLAYNAMES, &g_displayNames},   {IDM_PAUSEPROGRAMS, &g_pausePrograms},
    {IDM_PAUSECOMMANDS, &g_pauseCommands},
};

}  // namespace

void SyncMenu() {
  SetMenuCheck(g_sortMode, FALSE);
  g_sortMode = g_configuredSort;
  SetMenuCheck(g_sortMode, TRUE);
  for (const OPTIONITEM& item : kOptionItems) SetMenuCheck(item.id, *item.flag == 1);
}

void SetProgramTitle(int n, PCSZ value) {
  if (n < 1 || n > USER_PROGRAMS) return;
  char title[PROGRAM_TITLE_MAX + sizeof "\tCtrl+F12"];
  snprintf(title, sizeof title, "%.*s\tCtrl+F%d", PROGRAM_TITLE_MAX, value, n);
  WinSendMsg(g_hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(IDM_PROGRAMS + n), MPFROMP(title));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// config/show.cpp: reading the configuration and showing the settings on the main window:
// the check marks of the options and the sort order, the titles of the user programs and
// the hidden association list.
#include <cstdio>

#include "common/main_window.h"
#include "config/config.h"
#include "res/kestrand.h"

#define PROGRAM_TITLE_MAX 20

namespace {

// Puts the check mark on menu item id (submenus searched) or takes it off.
void SetMenuCheck(USHORT id, BOOL checked) {
  WinSendMsg(g_hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
}

}  // namespace

void ReadConfiguration() {
  ReadConfigFile();
  ShowAssociations();
}

void ShowConfiguration() {
  g_sortMode = g_configuredSort;
  SyncMenu();
}

void ShowAssociations() {
  WinSendMsg(g_hwndAssocList, LM_DELETEALL, MPVOID, MPVOID);
  for (const std::string& association : g_associations) {
    WinSendMsg(g_hwndAssocList, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP(association.c_str()));
  }
}

void SyncMenu() {
  for (ULONG i = 0; i < g_optionCount; ++i) {
    const OPTIONDEF& option = g_optionTable[i];
    if (option.menuId != 0) SetMenuCheck(option.menuId, *option.flag == 1);
  }
  for (ULONG i = 0; i < g_sortOrderCount; ++i) {
    SetMenuCheck(g_sortOrders[i].id, g_sortOrders[i].id == g_sortMode);
  }
}

void SetProgramTitle(int n, PCSZ value) {
  if (n < 1 || n > USER_PROGRAMS) return;
  char title[PROGRAM_TITLE_MAX + sizeof "\tCtrl+F12"];
  snprintf(title, sizeof title, "%.*s\tCtrl+F%d", PROGRAM_TITLE_MAX, value, n);
  WinSendMsg(g_hwndMenu, MM_SETITEMTEXT, MPFROMSHORT(IDM_PROGRAMS + n), MPFROMP(title));
}

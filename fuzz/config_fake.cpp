// fuzz/config_fake.cpp: the parts of the program and the window system that the
// configuration reader calls, recording instead of showing.
#include "config_fake.h"

#include <cstdarg>
#include <cstdio>

#include "config/config.h"
#include "panes/panes.h"
#include "shell/shell.h"

PANE g_panes[2];
HWND g_hwndAssocList;
char g_msg[MSG_BUFFER_SIZE];

ConfigShown& Shown() {
  static ConfigShown shown;
  return shown;
}

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_msg, sizeof g_msg, format, args);
  va_end(args);
  Shown().boxes.emplace_back(g_msg);
  return MBID_OK;
}

void SetProgramTitle(int n, PCSZ value) { Shown().titles[n] = value; }

MRESULT WinSendMsg(HWND, ULONG msg, MPARAM, MPARAM mp2) {
  if (msg == LM_INSERTITEM) Shown().associations.emplace_back(static_cast<const char*>(mp2));
  if (msg == LM_DELETEALL) Shown().associations.clear();
  return nullptr;
}

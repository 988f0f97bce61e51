// SPDX-License-Identifier: GPL-3.0-or-later
// launch/command_line.cpp: the command line box: a typed line is a drive change, a
// change of directory, EXIT or a command for "cmd.exe", run as typed; F9 and F11 type the
// selected entry's name or path into it as the pane shows them.
#include <cstring>

#include "common/ascii.h"
#include "common/main_window.h"
#include "config/config.h"
#include "launch/launch.h"
#include "panes/panes.h"

namespace {

const LONG TYPED_LINE_SIZE = 256;  // room for 255 characters

// The folder a typed CD names is read as the interpreter reads it: the blanks around it
// are dropped, and so are the quotes that keep a name with blanks together.
void ChangeDirectoryTo(PCSZ typed) {
  char directory[TYPED_LINE_SIZE];
  size_t length = 0;
  for (PCSZ p = typed; *p != '\0' && length + 1 < sizeof directory; ++p) {
    if (*p == '"' || (*p == ' ' && length == 0)) continue;
    directory[length++] = *p;
  }
  while (length > 0 && directory[length - 1] == ' ') --length;
  directory[length] = '\0';
  const APIRET rc = ChangeDirectory(directory);
  if (rc != NO_ERROR)
    ShowError("invalid subdirectory = SYS%.4lu", static_cast<unsigned long>(rc));
  // A drive that did not answer is not waited for a second time.
  if (rc != ERROR_NOT_READY) RefreshActivePane();
}

}  // namespace

void ExecuteCommandLine(HWND combo) {
  char line[TYPED_LINE_SIZE] = "";
  WinQueryWindowText(combo, TYPED_LINE_SIZE, line);
  if (line[0] == '\0') return;
  WinSetWindowText(combo, "");
  WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(line));
  // The program's own words are recognised in any case; everything runs as typed, since
  // host programs tell upper from lower case (ls -l is not ls -L).
  char upper[TYPED_LINE_SIZE];
  strcpy(upper, line);
  AsciiUpperText(upper);

  if (upper[1] == ':' && (upper[2] == '\0' || upper[2] == ' ')) {
    if (ChangeDrive(static_cast<ULONG>(static_cast<UCHAR>(upper[0])) - 64) == 1) {
      RefreshActivePane();
    }
    return;
  }
  if (strncmp(upper, "EXIT", 4) == 0 && (upper[4] == '\0' || upper[4] == ' ')) {
    DosExit(EXIT_PROCESS, 0);
  }
  if (strncmp(upper, "CD", 2) == 0 && (upper[2] == '.' || upper[2] == '\\')) {
    ChangeDirectoryTo(line + 2);
    return;
  }
  if (strncmp(upper, "CD ", 3) == 0) {
    ChangeDirectoryTo(line + 3);
    return;
  }

  char command[TYPED_LINE_SIZE + PAUSE_ROOM];
  strcpy(command, line);
  if (g_pauseCommands) AppendPause(command);
  LaunchCommand("cmd.exe", command);
  RefreshActivePane();
}

void TypeEntryName(BOOL withPath) {
  const char* line = FirstSelectedLine(ActiveList());
  if (line == nullptr) return;
  char name[13];
  LineName(line, name);
  // The name typed is that of the entry the line showed: one that leads elsewhere now is
  // not typed.
  if (!IsParentLine(line) && !LineStillShows(line, name)) {
    ShowError("file %s not found = SYS%.4lu", name,
              static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    return;
  }

  char typed[PANE_PATH_SIZE + 1 + sizeof name];
  if (withPath) {
    if (!JoinPath(g_panes[g_activePane].path, name, typed, sizeof typed)) return;
  } else {
    strcpy(typed, name);
  }

  char text[TYPED_LINE_SIZE + 1 + sizeof typed] = "";
  WinQueryWindowText(g_hwndCmdLine, TYPED_LINE_SIZE, text);
  if (text[0] != '\0') strcat(text, " ");
  strcat(text, typed);
  WinSetWindowText(g_hwndCmdLine, text);
}

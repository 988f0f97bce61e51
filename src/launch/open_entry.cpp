// SPDX-License-Identifier: GPL-3.0-or-later
// launch/open_entry.cpp: Enter or a double click on a pane line: a directory is entered, a
// program or batch file (or a host program) runs under its interpreter, any other file is
// opened with its associated program or the default program.
#include <cstring>

#include "common/ascii.h"
#include "common/main_window.h"
#include "config/config.h"
#include "launch/launch.h"
#include "panes/panes.h"

namespace {

struct INTERPRETER {
  PCSZ extension;
  PCSZ program;
};

const INTERPRETER g_interpreters[] = {
    {".exe", "cmd.exe"},
    {".com", "command.com"},
    {".cmd", "cmd.exe"},
    {".bat", "command.com"},
};

// An association's program starts at the seventh character of its line.
const size_t ASSOCIATION_PROGRAM = 6;

}  // namespace

void OpenPaneEntry(HWND list) {
  const char* line = FirstSelectedLine(list);
  if (line == nullptr) return;
  char entryName[13];
  LineName(line, entryName);
  // The line opens the entry it showed: a name that leads elsewhere now opens nothing.
  const BOOL stale = !IsParentLine(line) && !LineStillShows(line, entryName);

  if (!IsFileLine(line)) {
    if (stale) {
      ShowError("invalid subdirectory = SYS%.4lu",
                static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
      return;
    }
    // A sub-directory or the parent line: enter it.
    const APIRET rc = DosSetCurrentDir(entryName);
    if (rc != NO_ERROR) {
      ShowError("invalid subdirectory = SYS%.4lu", static_cast<unsigned long>(rc));
      return;
    }
    RefreshActivePane();
    return;
  }

  if (stale) {
    ShowError("error starting session = SYS%.4lu",
              static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    return;
  }
  const char* dot = strrchr(entryName, '.');
  PCSZ extension = dot != nullptr ? dot : "";
  for (const INTERPRETER& interpreter : g_interpreters) {
    if (AsciiSameText(extension, interpreter.extension, 4)) {
      LaunchCommand(interpreter.program, entryName);
      return;
    }
  }

  // A host program (an executable ELF file or script) runs as programs with an .EXE
  // extension do.
  ULONG appType = FAPPTYP_NOTSPEC;
  if (DosQueryAppType(entryName, &appType) == NO_ERROR && (appType & FAPPTYP_EXECUTABLE)) {
    LaunchCommand("cmd.exe", entryName);
    return;
  }

  if (extension[0] != '\0') {
    if (PCSZ association = FindAssociation(extension)) {
      // An association line too short to hold a program names none: nothing to start.
      if (strlen(association) > ASSOCIATION_PROGRAM) {
        LaunchProgramLine(association + ASSOCIATION_PROGRAM, entryName);
      }
      return;
    }
  }

  if (g_defaultProgram[0] != '\0') LaunchProgramLine(g_defaultProgram, entryName);
}

// launch/open_entry.cpp: Enter or a double click on a pane line: a directory is entered, a
// program or batch file runs under its interpreter, any other file is opened with its
// associated program or the default program.
#include <cstring>

#include "config/config.h"
#include "launch/launch.h"
#include "panes/panes.h"
#include "shell/shell.h"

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

char g_entryName[13];  // the opened entry's name, which the session request points to

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Compares at most n characters, ignoring the case of ASCII letters.
BOOL SameIgnoringCase(PCSZ a, PCSZ b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return FALSE;
    if (a[i] == '\0') return TRUE;
  }
  return TRUE;
}

}  // namespace

void OpenPaneEntry(HWND list) {
  const SHORT item = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  PANE* pane = PaneOfList(list);
  if (item < 0 || pane == nullptr || static_cast<ULONG>(item) >= pane->table.count) return;
  const char* line = pane->table.lines[item];
  LineName(line, g_entryName);

  if (!IsFileLine(line)) {
    // A sub-directory or the parent line: enter it.
    const APIRET rc = DosSetCurrentDir(g_entryName);
    if (rc != NO_ERROR) {
      ShowError("invalid subdirectory = SYS%.4lu", static_cast<unsigned long>(rc));
      return;
    }
    RefreshActivePane();
    return;
  }

  const char* dot = strrchr(g_entryName, '.');
  PCSZ extension = dot != nullptr ? dot : "";
  for (const INTERPRETER& interpreter : g_interpreters) {
    if (SameIgnoringCase(extension, interpreter.extension, 4)) {
      LaunchCommand(interpreter.program, g_entryName);
      return;
    }
  }

  if (extension[0] != '\0') {
    const SHORT found = static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(g_hwndAssocList, LM_SEARCHSTRING,
                                MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), MPFROMP(extension))));
    if (found >= 0) {
      g_scratch[0] = '\0';
      WinSendMsg(g_hwndAssocList, LM_QUERYITEMTEXT, MPFROM2SHORT(found, SCRATCH_SIZE),
                 MPFROMP(g_scratch));
      // An association line too short to hold a program names none: nothing to start.
      if (strlen(g_scratch) > ASSOCIATION_PROGRAM) {
        LaunchProgram(g_scratch + ASSOCIATION_PROGRAM, g_entryName);
      }
      return;
    }
  }

  if (g_defaultProgram[0] != '\0') LaunchProgram(g_defaultProgram, g_entryName);
}

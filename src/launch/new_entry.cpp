// SPDX-License-Identifier: GPL-3.0-or-later
// launch/new_entry.cpp: Make directory and Create new file, which ask for the new name
// with the prompt dialog.
#include <cstdio>
#include <cstring>

#include "common/main_window.h"
#include "common/prompt.h"
#include "launch/launch.h"
#include "panes/panes.h"

namespace {

// Asks for a name into name (PROMPT_TEXT_SIZE bytes); FALSE on Cancel or an empty answer.
// One trailing backslash is dropped.
BOOL AskForName(PCSZ prompt, char* name) {
  name[0] = '\0';
  if (!PromptForText(prompt, name, PROMPT_TEXT_SIZE) || !name[0]) return FALSE;
  const size_t length = strlen(name);
  if (name[length - 1] == '\\') name[length - 1] = '\0';
  return TRUE;
}

// Whether a file or directory of that name exists, readable or not.
BOOL NameExists(PCSZ name) {
  if (FILE* file = DosFopen(name, "r")) {
    fclose(file);
    return TRUE;
  }
  FILESTATUS3 status;
  return DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

}  // namespace

void MakeDirectory() {
  char name[PROMPT_TEXT_SIZE];
  if (!AskForName("enter name of subdirectory", name)) return;
  const APIRET rc = DosCreateDir(name, nullptr);
  if (rc != NO_ERROR) ShowError("error creating subdirectory = %hu", (USHORT)rc);
  RefreshActivePane();
}

void CreateNewFile() {
  char name[PROMPT_TEXT_SIZE];
  if (!AskForName("enter name of new file", name)) return;
  if (NameExists(name)) {
    ShowError("file %s already exists", name);
    return;
  }
  FILE* file = DosFopen(name, "a");
  if (!file) {
    ShowError("error creating file %s", name);
    return;
  }
  fclose(file);
  RefreshActivePane();
}

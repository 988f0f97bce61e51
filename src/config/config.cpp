// SPDX-License-Identifier: GPL-3.0-or-later
// config/config.cpp: the configuration file: its name, the settings it holds and the
// reader that applies it line by line.
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/ascii.h"
#include "common/main_window.h"
#include "config/config.h"
#include "platform/dos/dos.h"
#include "res/kestrand.h"

ULONG g_checkErase;
ULONG g_updateCompare;
ULONG g_selectSubdirs;
ULONG g_fullDriveInfo;
ULONG g_displayNames;
ULONG g_pausePrograms;
ULONG g_pauseCommands;
ULONG g_restorePosition;
ULONG g_eraseToTrash;
ULONG g_verifyCopies;

char g_userCommands[USER_PROGRAMS][CONFIG_VALUE_MAX + 1];
char g_defaultProgram[CONFIG_VALUE_MAX + 1];
ULONG g_configuredSort;
ULONG g_sortMode = IDM_SORTEXT;
char g_configFile[CCHMAXPATH];
STARTDIR g_startDirs[2];
std::vector<std::string> g_associations;

const OPTIONDEF g_optionTable[] = {
    {"dele", IDM_CHECKERASE, &g_checkErase, FALSE, 1},
    {"upco", IDM_UPDATECOMPARE, &g_updateCompare, FALSE, 1},
    {"plus", IDM_SELECTSUBDIRS, &g_selectSubdirs, TRUE, 0},
    {"info", IDM_FULLDRIVEINFO, &g_fullDriveInfo, FALSE, 1},
    {"fils", IDM_DISPLAYNAMES, &g_displayNames, FALSE, 1},
    {"para", 0, &g_restorePosition, FALSE, 1},
    {"ppro", IDM_PAUSEPROGRAMS, &g_pausePrograms, FALSE, 0},
    {"pcom", IDM_PAUSECOMMANDS, &g_pauseCommands, FALSE, 1},
    {"tras", 0, &g_eraseToTrash, FALSE, 0},
    {"veri", 0, &g_verifyCopies, FALSE, 0},
};
const ULONG g_optionCount = sizeof g_optionTable / sizeof g_optionTable[0];

const OPTIONDEF* OptionOfMenuItem(USHORT id) {
  for (ULONG i = 0; i < g_optionCount; ++i) {
    if (id != 0 && g_optionTable[i].menuId == id) return &g_optionTable[i];
  }
  return nullptr;
}

const char* FindAssociation(PCSZ extension) {
  for (const std::string& association : g_associations) {
    if (AsciiBeginsWith(association.c_str(), extension)) return association.c_str();
  }
  return nullptr;
}

namespace {

BOOL g_configNameTooLong;
char g_configOpenName[CCHMAXPATH];  // the configuration file name as every read opens it

BOOL IsOffValue(PCSZ value) { return AsciiBeginsWith(value, "off"); }

void CopyBounded(char* out, PCSZ value, size_t cbOut) { snprintf(out, cbOut, "%s", value); }

// The number 1 to 12 of a key "cf01" .. "cf12" or "cn01" .. "cn12", else 0.
int ProgramNumber(PCSZ key, PCSZ prefix) {
  if (key[0] != prefix[0] || key[1] != prefix[1]) return 0;
  if (key[2] < '0' || key[2] > '9' || key[3] < '0' || key[3] > '9') return 0;
  const int n = (key[2] - '0') * 10 + (key[3] - '0');
  return n >= 1 && n <= USER_PROGRAMS ? n : 0;
}

void SetStartDir(int pane, PCSZ value) {
  STARTDIR& dir = g_startDirs[pane];
  CopyBounded(dir.path, value, sizeof dir.path);
  AsciiUpperText(dir.path);
  dir.given = TRUE;
}

void SetSortChoice(PCSZ value) {
  for (ULONG i = 0; i < g_sortOrderCount; ++i) {
    if (AsciiBeginsWith(value, g_sortOrders[i].word)) {
      g_configuredSort = g_sortOrders[i].id;
      return;
    }
  }
  ShowError("invalid sort choice in configuration file: %s", g_configFile);
}

// Applies one piece of the file: a line, or the next 127 characters of a longer one.
void ApplyPiece(char* piece) {
  if (strlen(piece) < 5 || piece[4] != ':') return;
  char* end = strchr(piece, '\n');
  if (end) *end = '\0';
  size_t length = strlen(piece);
  while (length > 0 && ((UCHAR)piece[length - 1] < 33 || (UCHAR)piece[length - 1] > 126)) {
    piece[--length] = '\0';
  }
  PCSZ value = length > 6 ? piece + 6 : "";
  const char key[5] = {AsciiLower(piece[0]), AsciiLower(piece[1]), AsciiLower(piece[2]),
                       AsciiLower(piece[3]), '\0'};

  if (int n = ProgramNumber(key, "cf")) {
    CopyBounded(g_userCommands[n - 1], value, sizeof g_userCommands[n - 1]);
    return;
  }
  if (int n = ProgramNumber(key, "cn")) {
    SetProgramTitle(n, value);
    return;
  }
  // An option takes "off" for off and anything else for on, or the other way round.
  for (ULONG i = 0; i < g_optionCount; ++i) {
    const OPTIONDEF& option = g_optionTable[i];
    if (strcmp(key, option.key) == 0) {
      *option.flag = IsOffValue(value) != option.inverted ? 0 : 1;
      return;
    }
  }
  if (strcmp(key, "dirl") == 0) {
    SetStartDir(0, value);
  } else if (strcmp(key, "dirr") == 0) {
    SetStartDir(1, value);
  } else if (strcmp(key, "sort") == 0) {
    SetSortChoice(value);
  } else if (strcmp(key, "entr") == 0) {
    CopyBounded(g_defaultProgram, IsOffValue(value) ? "" : value, sizeof g_defaultProgram);
  } else if (piece[0] == '.' && g_associations.size() < ASSOCIATION_MAX) {
    g_associations.emplace_back(piece);
  }
}

// A relative name is taken from the current directory at start-up, where the user started
// the program: the panes move the current directory later, and a Re-read must still open
// the same file.
void AnchorName(PCSZ name, char* out, size_t cbOut) {
  CopyBounded(out, name, cbOut);
  const BOOL rooted = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
  if (!name[0] || rooted) return;
  ULONG drive = 0;
  ULONG map = 0;
  BYTE directory[CCHMAXPATH] = {0};
  ULONG cb = sizeof directory;
  if (DosQueryCurrentDisk(&drive, &map) != NO_ERROR ||
      DosQueryCurrentDir(drive, directory, &cb) != NO_ERROR) {
    return;
  }
  directory[sizeof directory - 1] = 0;
  const char* dir = (const char*)directory;
  char anchored[CCHMAXPATH];
  const int written = snprintf(anchored, sizeof anchored, "%c:\\%s%s%s",
                               (char)('A' + drive - 1), dir, dir[0] ? "\\" : "", name);
  if (written > 0 && (size_t)written < sizeof anchored) CopyBounded(out, anchored, cbOut);
}

}  // namespace

void SetConfigDefaults() {
  for (ULONG i = 0; i < g_optionCount; ++i)
    *g_optionTable[i].flag = g_optionTable[i].defaultValue;
  g_defaultProgram[0] = '\0';
  g_configuredSort = IDM_SORTEXT;
  for (char* command : g_userCommands) command[0] = '\0';
}

void SetConfigFileName(PCSZ name, BOOL usable) {
  g_configNameTooLong = !usable || strlen(name) >= sizeof g_configFile;
  CopyBounded(g_configFile, name, sizeof g_configFile);
  AnchorName(g_configFile, g_configOpenName, sizeof g_configOpenName);
}

BOOL ConfigNameFromProgram(PCSZ program, char* out, size_t cbOut) {
  PCSZ base = program;
  for (PCSZ p = program; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  if (base == program && program[0] && program[1] == ':') base = program + 2;
  PCSZ dot = strrchr(base, '.');
  const size_t stem = dot ? (size_t)(dot - program) : strlen(program);
  const int written = snprintf(out, cbOut, "%.*s.ini", (int)stem, program);
  return written >= 0 && (size_t)written < cbOut;
}

size_t NextConfigPiece(const char* text, size_t length, char* piece) {
  const size_t most = length < CONFIG_PIECE_SIZE - 1 ? length : CONFIG_PIECE_SIZE - 1;
  const void* newline = memchr(text, '\n', most);
  const size_t taken = newline ? (size_t)((const char*)newline - text) + 1 : most;
  memcpy(piece, text, taken);
  piece[taken] = '\0';
  return taken;
}

void ApplyConfigText(const char* text, size_t length) {
  char piece[CONFIG_PIECE_SIZE];
  while (size_t taken = NextConfigPiece(text, length, piece)) {
    ApplyPiece(piece);
    text += taken;
    length -= taken;
  }
}

void ReadConfigFile() {
  // Read whole before anything is applied: a file that fails half way, or is too long,
  // changes nothing. Only a regular file is read, so a FIFO cannot hang the start and a
  // device such as /dev/zero cannot keep it busy.
  std::unique_ptr<char[]> text(new char[CONFIG_FILE_MAX]);
  ULONG length = 0;
  for (STARTDIR& dir : g_startDirs) dir.given = FALSE;
  if (g_configNameTooLong ||
      DosReadRegularFile(g_configOpenName, text.get(), CONFIG_FILE_MAX, &length) != NO_ERROR) {
    ShowError("error with configuration file: %s", g_configFile);
    return;
  }
  g_associations.clear();
  ApplyConfigText(text.get(), length);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// config/config.h: the options and settings that the configuration file sets, and the
// menu sync that shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

#define USER_PROGRAMS 12
#define CONFIG_VALUE_MAX 74          // user program commands and the default program
#define CONFIG_PIECE_SIZE 128        // 127 characters of a line and the terminating zero
#define CONFIG_FILE_MAX (4ul << 20)  // a longer configuration file is not read at all
#define CONFIG_PATH_SIZE 128         // a start folder with its terminating zero
#define ASSOCIATION_MAX 32767        // associations kept; later lines are not looked at

extern ULONG g_checkErase;       // dele, 241
extern ULONG g_updateCompare;    // upco, 242
extern ULONG g_selectSubdirs;    // plus (inverted), 243
extern ULONG g_fullDriveInfo;    // info, 246
extern ULONG g_displayNames;     // fils, 255
extern ULONG g_pausePrograms;    // ppro, 256
extern ULONG g_pauseCommands;    // pcom, 257
extern ULONG g_restorePosition;  // para
extern ULONG g_eraseToTrash;     // tras: Erase moves to the trash
extern ULONG g_verifyCopies;     // veri: copies are read back and compared

extern char g_userCommands[USER_PROGRAMS][CONFIG_VALUE_MAX + 1];
extern char g_defaultProgram[CONFIG_VALUE_MAX + 1];  // empty: none
extern ULONG g_configuredSort;                       // the file's sort order
extern ULONG g_sortMode;                             // the panes' sort order now
extern char g_configFile[CCHMAXPATH];

// The start folders of the left (dirl) and the right pane (dirr), upper-cased, that the
// last read of the file gave; a folder it did not give leaves that pane where it is.
struct STARTDIR {
  BOOL given;
  char path[CONFIG_PATH_SIZE];
};
extern STARTDIR g_startDirs[2];

// Every line of the file that begins with ".", trimmed, in file order: the extension, its
// dot included, and the program's name from the seventh character on.
extern std::vector<std::string> g_associations;
// The first association that begins with the extension, ASCII letters compared without
// regard to case, or nullptr.
const char* FindAssociation(PCSZ extension);

// One on/off option: the configuration key that sets it, the Options menu item that shows
// and toggles it, the flag it sets and the flag's value before any file is read. One row
// per option, read by the defaults, the configuration reader, the menu sync and the
// menu's toggles; the sample kestrand.ini and the manual list every key of the table.
struct OPTIONDEF {
  char key[5];    // the four-letter configuration key
  USHORT menuId;  // 0: the menu does not show it
  ULONG* flag;
  BOOL inverted;       // "off" in the file turns the flag on
  ULONG defaultValue;  // 1 on, 0 off
};

extern const OPTIONDEF g_optionTable[];
extern const ULONG g_optionCount;

// The option that menu item id shows, or nullptr.
const OPTIONDEF* OptionOfMenuItem(USHORT id);

void SetConfigDefaults();
// Keeps the configuration file name. A name that is not usable (too long for g_configFile,
// or cut on the way) is kept for the message only: every read then reports the file
// instead of opening another one. A relative name is opened from the current directory
// at the time of this call, whatever directory is current at a later read.
void SetConfigFileName(PCSZ name, BOOL usable);
// The configuration file of a program: its path with the extension replaced by ".ini"
// (either separator accepted). FALSE when the result does not fit in cbOut bytes; out
// then holds as much of it as fits.
BOOL ConfigNameFromProgram(PCSZ program, char* out, size_t cbOut);
// Reads the configuration file and applies it. A file that is missing, is no regular file
// (a FIFO, a device, a directory) or is longer than CONFIG_FILE_MAX gets the error box and
// changes nothing but the start folders, which it then gives none of.
void ReadConfigFile();
// The next piece of configuration text into piece (CONFIG_PIECE_SIZE bytes): the text up
// to and including the next newline, at most 127 characters of it. Returns the number of
// characters taken, 0 at the end of the text.
size_t NextConfigPiece(const char* text, size_t length, char* piece);
// Applies configuration text piece by piece, as ReadConfigFile applies a file's.
void ApplyConfigText(const char* text, size_t length);
// One sort order of the panes: the menu item that chooses it, its word in the file's sort
// key, and how the directory sort compares two lines. The sort moves the key's columns to
// the front of each line, as (from, width) over the line's columns (config/columns.h) in
// the order they then stand, the columns they displace last (a date part takes its separator
// with it); it compares the first keyLength bytes of the kind marker and the moved columns,
// with the key's form of them. One row per order, read by the configuration reader, the menu
// sync and the directory sort; the manual and the sample kestrand.ini list the words.
#define SORT_PARTS_MAX 5
#define SORTKEY_BYTES 0  // the bytes as they stand
#define SORTKEY_NAMES 1  // lines shown under aliases by their real names
#define SORTKEY_SIZE 2   // a size shortened to K, M or G after every size in bytes
#define SORTKEY_DATE 3   // the two year digits as the full year the line keeps
struct SORTDEF {
  USHORT id;  // its menu item
  PCSZ word;
  int parts[SORT_PARTS_MAX][2];  // ended by a width of 0
  size_t keyLength;              // 0: the lines stay in the order the folder gives them
  int key;                       // SORTKEY_...
};
extern const SORTDEF g_sortOrders[];
extern const ULONG g_sortOrderCount;
// The sort order that menu item id chooses, or nullptr.
const SORTDEF* SortOrderOfMenuItem(ULONG id);

// Reads the configuration file (ReadConfigFile) and shows its associations in the hidden
// association list; the panes take the start folders when they open them
// (OpenIniDirectories).
void ReadConfiguration();
// The menu shows the settings read: the configured sort order and the options.
void ShowConfiguration();
// The hidden association list (108) shows the configuration's associations.
void ShowAssociations();
// The menu shows the settings: each option's item checked when its flag is on, and the
// item of the sort order now. The one place that sets the check marks, called after every
// change of a setting.
void SyncMenu();
void SetProgramTitle(int n, PCSZ value);  // n = 1 .. 12

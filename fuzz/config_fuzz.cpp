// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/config_fuzz.cpp: the configuration reader on any text. The text is cut into the
// same pieces a line reader with a 128-byte buffer gives, and whatever it holds, every
// setting it leaves is one the menus and panes can show.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config_fake.h"
#include "fuzz_check.h"
#include "res/kestrand.h"

namespace {

bool Printable(char c) { return (unsigned char)c >= 33 && (unsigned char)c <= 126; }

// A value as the reader keeps it: ended within its buffer and, unless it was cut to fit
// it, never ending in a blank, a control character or a byte of 128 and more.
void CheckValue(const char* value, size_t size, const char* what) {
  const size_t length = strnlen(value, size);
  FUZZ_CHECK(length < size, "%s is not ended within its %zu bytes", what, size);
  FUZZ_CHECK(length == 0 || length == size - 1 || Printable(value[length - 1]),
             "%s ends in byte 0x%02x: \"%s\"", what, (unsigned char)value[length - 1],
             fuzz::Shown(value).c_str());
}

// A text handed on whole: it never ends in a blank, a control character or a byte of
// 128 and more.
void CheckTrimmed(const std::string& text, const char* what) {
  FUZZ_CHECK(text.empty() || Printable(text.back()), "%s ends in byte 0x%02x: \"%s\"", what,
             (unsigned char)text.back(), fuzz::Shown(text).c_str());
}

// The pieces must be those fgets gives with a 128-byte buffer: a long line goes on as a
// line of its own after 127 characters, and a zero byte does not end a piece.
void CheckPieces(const char* text, size_t size) {
  std::string copy(text, size);  // fmemopen wants a writable buffer
  FILE* file = size ? fmemopen(copy.data(), size, "r") : nullptr;
  size_t at = 0;
  char piece[CONFIG_PIECE_SIZE];
  char expected[CONFIG_PIECE_SIZE];
  for (;;) {
    const size_t taken = NextConfigPiece(text + at, size - at, piece);
    const long before = file ? ftell(file) : 0;
    const bool more = file && fgets(expected, sizeof expected, file) != nullptr;
    const size_t wanted = more ? (size_t)(ftell(file) - before) : 0;
    FUZZ_CHECK(taken == wanted,
               "a piece at byte %zu is %zu bytes long, a line reader gives %zu", at, taken,
               wanted);
    if (!taken) break;
    FUZZ_CHECK(memcmp(piece, expected, taken + 1) == 0,
               "the piece at byte %zu differs from the line reader's", at);
    at += taken;
  }
  FUZZ_CHECK(at == size, "pieces end at byte %zu of %zu", at, size);
  if (file) fclose(file);
}

struct Settings {
  ULONG flags[9];
  ULONG sort;
  std::string commands[USER_PROGRAMS], defaultProgram, paths[2];
  ConfigShown shown;

  bool operator==(const Settings& o) const {
    if (memcmp(flags, o.flags, sizeof flags) != 0 || sort != o.sort) return false;
    for (int i = 0; i < USER_PROGRAMS; ++i) {
      if (commands[i] != o.commands[i]) return false;
    }
    return defaultProgram == o.defaultProgram && paths[0] == o.paths[0] &&
           paths[1] == o.paths[1] && shown.titles == o.shown.titles &&
           shown.associations == o.shown.associations && shown.boxes == o.shown.boxes;
  }
};

Settings Apply(const char* text, size_t size) {
  SetConfigDefaults();
  g_startDirs[0] = g_startDirs[1] = STARTDIR{};
  g_associations.clear();
  Shown() = ConfigShown{};
  ApplyConfigText(text, size);
  Shown().associations = g_associations;
  Settings s{{g_checkErase, g_updateCompare, g_selectSubdirs, g_fullDriveInfo, g_displayNames,
              g_pausePrograms, g_pauseCommands, g_restorePosition, 0},
             g_configuredSort};
  for (int i = 0; i < USER_PROGRAMS; ++i) s.commands[i] = g_userCommands[i];
  s.defaultProgram = g_defaultProgram;
  s.paths[0] = g_startDirs[0].path;
  s.paths[1] = g_startDirs[1].path;
  s.shown = Shown();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetConfigFileName("/fuzz/k.ini", TRUE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CheckPieces(text, size);
  const Settings first = Apply(text, size);

  for (ULONG flag : first.flags) FUZZ_CHECK(flag <= 1, "an option is %u, not on or off", flag);
  FUZZ_CHECK(first.sort >= IDM_UNSORTED && first.sort <= IDM_SORTDATE,
             "the sort choice is menu item %u", first.sort);
  for (const char* command : g_userCommands)
    CheckValue(command, CONFIG_VALUE_MAX + 1, "a command");
  CheckValue(g_defaultProgram, sizeof g_defaultProgram, "the default program");
  for (const STARTDIR& dir : g_startDirs) {
    CheckValue(dir.path, sizeof dir.path, "a start folder");
    for (const char* p = dir.path; *p; ++p) {
      FUZZ_CHECK(!(*p >= 'a' && *p <= 'z'), "a start folder keeps lower case: \"%s\"",
                 fuzz::Shown(dir.path).c_str());
    }
  }
  for (const auto& [n, title] : first.shown.titles) {
    FUZZ_CHECK(n >= 1 && n <= USER_PROGRAMS, "a title for program %d", n);
    CheckTrimmed(title, "a program title");
  }
  for (const std::string& association : first.shown.associations) {
    FUZZ_CHECK(association.size() >= 5 && association[0] == '.' && association[4] == ':',
               "an association \"%s\" is not \".EXT: program\"",
               fuzz::Shown(association).c_str());
    CheckTrimmed(association, "an association");
  }
  for (const std::string& box : first.shown.boxes) {
    FUZZ_CHECK(box == "invalid sort choice in configuration file: /fuzz/k.ini",
               "the box \"%s\"", fuzz::Shown(box).c_str());
  }
  // Nothing left over from an earlier read changes what a read gives.
  FUZZ_CHECK(Apply(text, size) == first, "reading the same text twice gave two results");
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// panes/line.cpp: the pane line, the fixed-column text that is the only record of a
// directory entry, and the routines that read its name and timestamp back.
#include <cstdio>
#include <cstring>

#include "common/ascii.h"
#include "config/columns.h"
#include "panes/panes.h"

namespace {

// Turns a directory entry into a slot, fixed-column text followed by a few binary fields, and
// reads both back. FormatSlot has FormatLine write the visible text, then keeps the year and
// clears the host name reference; SetSlotId must still be called, as neither touches the identity.
// LineName and LineTimestamp work from the text alone, while SlotYear, SlotTimestamp, SlotHostName
// and LineStillShows use the fields behind it.
const char kSubDirMarker[9] = {'\x10', 'S', 'U', 'B', '-', 'D', 'I', 'R', '\x11'};
const char kParentMarker[9] = {'\x10', 'P', 'A', 'R', 'E', 'N', 'T', '-', '\x11'};

// Copies at most width characters of text into out; a text that is longer keeps
// width - 1 of them and ends in '?', which no real name holds, so the shortened form
// never reads back as the name of another entry.
void FitColumn(const char* text, size_t length, size_t width, char* out) {
  if (length <= width) {
    std::memcpy(out, text, length);
    out[length] = '\0';
    return;
  }
  // With a width of 8, "documents" becomes "documen?"; out needs width + 1 bytes.
  std::memcpy(out, text, width - 1);
  out[width - 1] = '?';
  out[width] = '\0';
}

// Sizes of 1,000,000,000 bytes and more do not fit the nine columns: they are shown in
// kilobytes, megabytes or gigabytes, "9999999 K", right-justified.
void FormatSize(ULONGLONG bytes, char* out) {
  if (bytes <= 999999999ull) {
    std::snprintf(out, 10, "%9lu", static_cast<unsigned long>(bytes));
    return;
  }
  static const char kUnits[] = {'K', 'M', 'G'};
  ULONGLONG value = bytes;
  int unit = 0;
  // 1,000,000,000 bytes show as 976562 K; 10 GiB would be 10485760 K, eight digits, so it moves on
  // to 10240 M.
  for (value /= 1024; value > 9999999ull && unit < 2; ++unit) value /= 1024;
  if (value > 9999999ull) value = 9999999ull;
  std::snprintf(out, 10, "%7lu %c", static_cast<unsigned long>(value), kUnits[unit]);
}

}  // namespace

void FormatLine(char* slot, const FILEFINDBUF3* entry, BOOL isParent) {
  const char* name = entry->achName;
  size_t length = strnlen(name, sizeof entry->achName);
  char namePart[9];
  char extension[5];
  if (isParent) {
    FitColumn(name, length, COL_NAME_WIDTH, namePart);
    std::strcpy(extension, "    ");
  } else {
    // The last dot splits the name and stays with the extension: "a.b.txt" gives "a.b" and ".txt",
    // while ".profile" gives a blank name and ".pr?".
    const char* dot = static_cast<const char*>(std::memchr(name, '.', length));
    for (const char* p = dot; p != nullptr;) {
      dot = p;
      p = static_cast<const char*>(std::memchr(p + 1, '.', length - (p + 1 - name)));
    }
    size_t baseLength = dot == nullptr ? length : static_cast<size_t>(dot - name);
    FitColumn(name, baseLength, COL_NAME_WIDTH, namePart);
    if (dot == nullptr) {
      extension[0] = '\0';
    } else {
      FitColumn(dot, length - baseLength, COL_EXT_WIDTH, extension);
    }
  }
  char size[10];
  FormatSize(entry->cbFile, size);
  ULONG attributes = entry->attrFile;
  char line[64];
  // The widths here must agree with the COL_ constants. FitColumn and FormatSize keep each text
  // within its column, so nothing after it shifts.
  std::snprintf(
      line, sizeof line, "B%-8s%-4s\xB3%9s\xB3%.2u-%.2u-%.2u\xB3%.2u:%.2u\xB3%c%c%c%c",
      namePart, extension, size, static_cast<unsigned>(entry->fdateLastWrite.day),
      static_cast<unsigned>(entry->fdateLastWrite.month),
      static_cast<unsigned>((80 + entry->fdateLastWrite.year) % 100),
      static_cast<unsigned>(entry->ftimeLastWrite.hours),
      static_cast<unsigned>(entry->ftimeLastWrite.minutes),
      (attributes & FILE_ARCHIVED) ? 'a' : '-', (attributes & FILE_SYSTEM) ? 's' : '-',
      (attributes & FILE_HIDDEN) ? 'h' : '-', (attributes & FILE_READONLY) ? 'r' : '-');
  std::memcpy(slot, line, LINE_LENGTH);
  slot[LINE_LENGTH] = '\0';

  bool directory = (attributes & FILE_DIRECTORY) != 0;
  if (directory) {
    // Directories keep 'A' while the lower-casing below turns a file's 'B' into 'b', so
    // directories sort first in byte order.
    slot[0] = 'A';
    std::memcpy(slot + COL_SIZE, isParent ? kParentMarker : kSubDirMarker,
                sizeof kSubDirMarker);
  }
  if (directory) {
    AsciiUpperText(slot);
  } else {
    AsciiLowerText(slot);
  }
  // The unit of a shortened size stays upper case, so it reads as K, M or G.
  if (!directory && entry->cbFile > 999999999ull) {
    // SizeKey in the sort recognises only upper-case units.
    slot[COL_SIZE_UNIT] = AsciiUpper(slot[COL_SIZE_UNIT]);
  }
}

// Only trailing blanks of each column are dropped, so "readme  .md " gives "readme.md". The result
// has the line's case and any '?' from shortening.
void LineName(const char* line, char* out) {
  int n = COL_NAME_WIDTH;
  while (n >= 1 && line[COL_NAME + n - 1] == ' ') --n;
  int e = COL_EXT_WIDTH;
  while (e >= 1 && line[COL_EXT + e - 1] == ' ') --e;
  std::memcpy(out, line + COL_NAME, static_cast<size_t>(n));
  std::memcpy(out + n, line + COL_EXT, static_cast<size_t>(e));
  out[n + e] = '\0';
}

void FormatSlot(char* slot, const FILEFINDBUF3* entry, BOOL isParent) {
  FormatLine(slot, entry, isParent);
  // The flag tells a kept 1980, stored as 0, from a slot with no year kept.
  slot[LINE_YEAR] = static_cast<char>(LINE_YEAR_KEPT | (entry->fdateLastWrite.year & 0x7F));
  // Slots are reused by the next read, and an old reference would attach another entry's name.
  std::memset(slot + LINE_HOST_NAME, 0, 4);
}

PCSZ SlotHostName(const LINETABLE* table, const char* slot) {
  const auto* at = reinterpret_cast<const unsigned char*>(slot + LINE_HOST_NAME);
  // The reference is the name's offset plus one, low byte first, so zero can mean none; the first
  // name in the table is stored as 1.
  const ULONG where = at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<ULONG>(at[3]) << 24);
  if (where == 0 || where > table->namesUsed) return nullptr;
  return table->names + (where - 1);
}

ULONG LineTimestamp(const char* line) {
  unsigned day = 0, month = 0, year = 0, hours = 0, minutes = 0;
  std::sscanf(line + COL_DATE, "%2u-%2u-%2u", &day, &month, &year);
  std::sscanf(line + COL_TIME, "%2u:%2u", &hours, &minutes);
  ULONG date = (day & 0x1F) | ((month & 0x0F) << 5) | (((year + 128 - 80) % 128) << 9);
  // The line shows no seconds, so the low five bits stay zero.
  ULONG time = ((minutes & 0x3F) << 5) | ((hours & 0x1F) << 11);
  return (date << 16) | time;
}

int SlotYear(const char* slot) {
  const auto kept = static_cast<unsigned char>(slot[LINE_YEAR]);
  if ((kept & LINE_YEAR_KEPT) != 0) return kept & 0x7F;
  return static_cast<int>(LineTimestamp(slot) >> 25);
}

ULONG SlotTimestamp(const char* slot) {
  // The year fills the top seven bits; the slot's own replaces the one derived from two digits.
  const ULONG stamp = LineTimestamp(slot) & ~(0x7Fu << 25);
  return stamp | (static_cast<ULONG>(SlotYear(slot)) << 25);
}

BOOL JoinPath(PCSZ dir, PCSZ name, char* out, size_t cbOut) {
  size_t dirLength = std::strlen(dir);
  size_t nameLength = std::strlen(name);
  bool slash = dirLength == 0 || dir[dirLength - 1] != '\\';
  size_t total = dirLength + (slash ? 1 : 0) + nameLength;
  if (cbOut == 0) return FALSE;
  // A path that does not fit is never cut short: out becomes empty. "C:\" and "a" need five bytes
  // with the terminator.
  if (total + 1 > cbOut) {
    out[0] = '\0';
    return FALSE;
  }
  std::memcpy(out, dir, dirLength);
  if (slash) out[dirLength] = '\\';
  std::memcpy(out + dirLength + (slash ? 1 : 0), name, nameLength + 1);
  return TRUE;
}

void SetSlotId(char* slot, const FILEID* id) { memcpy(slot + LINE_ID, id, sizeof *id); }

BOOL SlotId(const char* slot, FILEID* id) {
  memcpy(id, slot + LINE_ID, sizeof *id);
  // An all-zero identity means none was recorded, as AddLine stores for the parent entry.
  return id->device != 0 || id->inode != 0;
}

BOOL LineStillShows(const char* slot, PCSZ name) {
  FILEID shown;
  // Without a recorded identity there is nothing to compare, so the line is accepted; a failed
  // query below counts as a mismatch.
  if (!SlotId(slot, &shown)) return TRUE;
  FILEID now;
  return DosQueryFileId(name, &now) == NO_ERROR && now.device == shown.device &&
         now.inode == shown.inode;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// panes/directory.cpp: reading the current directory into a line table and sorting it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/columns.h"
#include "config/config.h"
#include "panes/panes.h"
#include "platform/dos/found_names.h"
#include "res/kestrand.h"

const char g_searchPattern[4] = "*.*";
const ULONG g_searchAttributes =
    FILE_ARCHIVED | FILE_DIRECTORY | FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY;

namespace {

// The part of a line that the sort rearranges: the name to the time, positions 1 to 37.
const int kMoved = COL_TIME + COL_TIME_WIDTH - COL_NAME;

// The sort's context for the comparisons qsort calls is each thread's own: a pane read that
// outlived its wait for a slow drive may still be sorting while the next read sorts.
thread_local size_t t_keyLength;  // bytes compared by the sort

int CompareLines(const void* a, const void* b) { return std::memcmp(a, b, t_keyLength); }

// --- The name and extension orders with host names ---
// Lines shown under aliases take their places by their real names among the others. Each
// line is compared by its kind marker and two fields, the name and the extension (the
// extension first in the extension order), as texts padded with blanks: a plain line's
// fields are its columns, so plain lines compare byte for byte as they do without host
// names; an aliased line's are the parts of its host name, in the line's case.

thread_local const LINETABLE* t_sortTable;  // the table whose lines are sorted
thread_local bool t_extensionFirst;  // the extension order: its lines have the extension first

struct Field {
  const char* text;
  size_t length;
};

// The two fields of a line, in its order of comparison; an aliased line's host name is
// folded into folded (at least 256 bytes).
void FieldsOf(const char* line, char* folded, Field* first, Field* second) {
  PCSZ host = SlotHostName(t_sortTable, line);
  if (host == nullptr) {
    *first =
        t_extensionFirst ? Field{line + 1, COL_EXT_WIDTH} : Field{line + 1, COL_NAME_WIDTH};
    *second = t_extensionFirst ? Field{line + 1 + COL_EXT_WIDTH, COL_NAME_WIDTH}
                               : Field{line + 1 + COL_NAME_WIDTH, COL_EXT_WIDTH};
    return;
  }
  const bool directory = line[0] != 'b';
  size_t length = 0;
  size_t dot = 0;  // the last dot that is not the first character; 0 for none
  for (; host[length] != '\0' && length < 255; ++length) {
    char c = host[length];
    if (directory && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!directory && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The accented letters of Latin-1 (U+00C0 to U+00FE, C3 80 to C3 BE in UTF-8) take the
    // line's case too, so that "Été" and "été" sort together.
    const auto previous = static_cast<unsigned char>(length > 0 ? host[length - 1] : 0);
    const auto byte = static_cast<unsigned char>(c);
    if (previous == 0xC3 && byte != 0x97 && byte != 0xB7) {
      if (directory && byte >= 0xA0 && byte <= 0xBE) c = static_cast<char>(byte - 0x20);
      if (!directory && byte >= 0x80 && byte <= 0x9E) c = static_cast<char>(byte + 0x20);
    }
    folded[length] = c;
    if (c == '.' && length > 0) dot = length;
  }
  const Field name = {folded, dot > 0 ? dot : length};
  const Field extension = {folded + name.length, length - name.length};
  *first = t_extensionFirst ? extension : name;
  *second = t_extensionFirst ? name : extension;
}

int ComparePadded(const Field& a, const Field& b) {
  const size_t length = a.length > b.length ? a.length : b.length;
  for (size_t i = 0; i < length; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.length ? a.text[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.length ? b.text[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

int CompareByNames(const void* a, const void* b) {
  const char* lineA = static_cast<const char*>(a);
  const char* lineB = static_cast<const char*>(b);
  PCSZ hostA = SlotHostName(t_sortTable, lineA);
  PCSZ hostB = SlotHostName(t_sortTable, lineB);
  if (hostA == nullptr && hostB == nullptr) return std::memcmp(a, b, LINE_NAME_KEY);
  if (lineA[0] != lineB[0])
    return static_cast<unsigned char>(lineA[0]) < static_cast<unsigned char>(lineB[0]) ? -1 : 1;
  char foldedA[256];
  char foldedB[256];
  Field firstA, secondA, firstB, secondB;
  FieldsOf(lineA, foldedA, &firstA, &secondA);
  FieldsOf(lineB, foldedB, &firstB, &secondB);
  int order = ComparePadded(firstA, firstB);
  if (order == 0) order = ComparePadded(secondA, secondB);
  if (order != 0) return order;
  // Names alike but for case or trailing blanks: a plain line first, then host byte order.
  if (hostA == nullptr || hostB == nullptr) return hostA == nullptr ? -1 : 1;
  return std::strcmp(hostA, hostB);
}

// Moves the columns of one line as the parts say: each pair is (from, width)
// over old positions, laid out one after another from position 1.
void Rearrange(char* line, const int (*parts)[2], int count) {
  char moved[kMoved];
  int at = 0;
  for (int i = 0; i < count; ++i) {
    std::memcpy(moved + at, line + parts[i][0], static_cast<size_t>(parts[i][1]));
    at += parts[i][1];
  }
  std::memcpy(line + 1, moved, static_cast<size_t>(at));
}

// The inverse of Rearrange with the same parts.
void Restore(char* line, const int (*parts)[2], int count) {
  char moved[kMoved];
  int at = 0;
  for (int i = 0; i < count; ++i) at += parts[i][1];
  std::memcpy(moved, line + 1, static_cast<size_t>(at));
  at = 0;
  for (int i = 0; i < count; ++i) {
    std::memcpy(line + parts[i][0], moved + at, static_cast<size_t>(parts[i][1]));
    at += parts[i][1];
  }
}

// During the date order the two year digits (at positions 1 and 2 once the columns are
// rearranged) stand for the full year the slot keeps, as years since 1980 from "00" to
// "<7", so that 2000 to 2107 follow 1999 in order.
void CenturyKey(char* line) {
  const auto kept = static_cast<unsigned char>(line[LINE_YEAR]);
  const int digits = (line[1] - '0') * 10 + (line[2] - '0');
  const int year = (kept & LINE_YEAR_KEPT) != 0 ? kept & 0x7F : (digits + 20) % 100;
  line[1] = static_cast<char>('0' + year / 10);
  line[2] = static_cast<char>('0' + year % 10);
}
void CenturyBack(char* line) {
  const int digits = (80 + (line[1] - '0') * 10 + (line[2] - '0')) % 100;
  line[1] = static_cast<char>('0' + digits / 10);
  line[2] = static_cast<char>('0' + digits % 10);
}

// During the size order a shortened size ("   1234 M") must follow every size in bytes:
// its unit moves to the front as a byte above the digits, kilobytes below megabytes
// below gigabytes.
void SizeKey(char* line) {
  char unit = line[COL_NAME + COL_SIZE_WIDTH - 1];  // the unit, once the size leads
  int rank = unit == 'K' ? 1 : unit == 'M' ? 2 : unit == 'G' ? 3 : 0;
  if (rank == 0 || line[0] != 'b') return;
  std::memmove(line + 2, line + 1, COL_SIZE_WIDTH - 1);
  line[1] = static_cast<char>(0xF0 + rank);
}
void SizeBack(char* line) {
  auto rank = static_cast<unsigned char>(line[1]);
  if (rank < 0xF1 || rank > 0xF3 || line[0] != 'b') return;
  std::memmove(line + 1, line + 2, COL_SIZE_WIDTH - 1);
  line[COL_NAME + COL_SIZE_WIDTH - 1] = "KMG"[rank - 0xF1];
}

// Sorts the table in the order the row gives.
void SortLines(LINETABLE* table, const SORTDEF* order) {
  const int(*parts)[2] = order->parts;
  int partCount = 0;
  while (partCount < SORT_PARTS_MAX && parts[partCount][1] != 0) ++partCount;
  if (partCount == 0) parts = nullptr;
  void (*toKey)(char*) = order->key == SORTKEY_SIZE   ? SizeKey
                         : order->key == SORTKEY_DATE ? CenturyKey
                                                      : nullptr;
  void (*fromKey)(char*) = order->key == SORTKEY_SIZE   ? SizeBack
                           : order->key == SORTKEY_DATE ? CenturyBack
                                                        : nullptr;
  const size_t keyLength = order->keyLength;
  for (ULONG i = 0; i < table->count; ++i) {
    if (parts != nullptr) Rearrange(table->lines[i], parts, partCount);
    if (toKey != nullptr) toKey(table->lines[i]);
  }
  t_keyLength = keyLength;
  t_sortTable = table;
  t_extensionFirst = parts != nullptr && parts[0][0] == COL_EXT;
  // Without host names the name orders are the plain byte order of the lines.
  const bool hostNames = order->key == SORTKEY_NAMES && table->namesUsed > 0;
  std::qsort(table->lines, table->count, LINE_SLOT_SIZE,
             hostNames ? CompareByNames : CompareLines);
  for (ULONG i = 0; i < table->count; ++i) {
    if (fromKey != nullptr) fromKey(table->lines[i]);
    if (parts != nullptr) Restore(table->lines[i], parts, partCount);
  }
}

// Keeps the host name of an entry shown under an alias with its line.
void KeepHostName(LINETABLE* table, char* slot, PCSZ hostName) {
  const size_t length = std::strlen(hostName);
  if (length + 1 > sizeof table->names - table->namesUsed) return;
  std::memcpy(table->names + table->namesUsed, hostName, length + 1);
  const ULONG where = table->namesUsed + 1;
  for (int i = 0; i < 4; ++i) slot[LINE_HOST_NAME + i] = static_cast<char>(where >> (8 * i));
  table->namesUsed += static_cast<ULONG>(length + 1);
}

// Stores one entry in the next slot, with the identity the search saw, or counts it as
// missing when the table is full.
void AddLine(LINETABLE* table, const FILEFINDBUF3* entry, BOOL isParent, HDIR hdir) {
  if (table->count >= LINE_SLOTS) {
    ++table->missing;
    return;
  }
  char* slot = table->lines[table->count];
  FILEID id{};
  if (!isParent) dos::QueryFoundId(hdir, &id);
  FormatSlot(slot, entry, isParent);
  SetSlotId(slot, &id);
  if (PCSZ hostName = dos::FoundAliasedHostName(hdir)) KeepHostName(table, slot, hostName);
  table->total += entry->cbFileAlloc;
  ++table->count;
}

// The error box of a search that could not be opened or closed, with the return code.
void ShowSearchError(const DIRREAD* read, PCSZ step, APIRET rc) {
  char text[64];
  std::snprintf(text, sizeof text, "error %s directory search = SYS%.4lu", step,
                static_cast<unsigned long>(rc));
  read->showBox(text, nullptr, MB_OK | MB_ERROR, FALSE);
}

}  // namespace

void ScanDirectory(LINETABLE* table, const DIRREAD* read) {
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 entry;
  ULONG found = 1;
  APIRET rc;
  {
    // Every entry is read at once: a big folder's details are read side by side.
    dos::ScopedDetailsAtOnce atOnce(true);
    rc = DosFindFirst(read->pattern, &hdir, read->attributes, &entry, sizeof entry, &found,
                      FIL_STANDARD);
  }
  if (rc == ERROR_NO_MORE_FILES) return;
  if (rc != NO_ERROR) {
    ShowSearchError(read, "opening", rc);
    return;
  }
  if (entry.achName[0] == '.') {
    // The directory's own entry is not listed; the one after it is its parent.
    found = 1;
    rc = DosFindNext(hdir, &entry, sizeof entry, &found);
    if (rc == NO_ERROR) AddLine(table, &entry, TRUE, hdir);
  } else {
    AddLine(table, &entry, FALSE, hdir);
  }
  while (rc == NO_ERROR) {
    found = 1;
    rc = DosFindNext(hdir, &entry, sizeof entry, &found);
    if (rc == NO_ERROR) AddLine(table, &entry, FALSE, hdir);
  }
  rc = DosFindClose(hdir);
  if (rc != NO_ERROR) {
    ShowSearchError(read, "closing", rc);
    DosExit(EXIT_PROCESS, 1);
  }
}

void ReadDirectory(LINETABLE* table, const DIRREAD* read) {
  table->count = 0;
  table->total = 0;
  table->missing = 0;
  table->namesUsed = 0;
  ScanDirectory(table, read);
  if (const SORTDEF* order = SortOrderOfMenuItem(read->sortMode)) {
    if (order->keyLength != 0) SortLines(table, order);
    return;
  }
  read->showBox("invalid sort choice", "Error", MB_OK | MB_ERROR, TRUE);
  DosExit(EXIT_PROCESS, 1);
}

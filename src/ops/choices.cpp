// SPDX-License-Identifier: GPL-3.0-or-later
// ops/choices.cpp: the attribute masks, the date and time fields, and Find's match.
#include "ops/choices.h"

#include "common/ascii.h"
#include "res/kestrand.h"

namespace {

// Indexed by position like ATTRCHOICE::state, so the order has to match ATTR_ARCHIVE to
// ATTR_READONLY.
const ULONG kAttributeBits[4] = {FILE_ARCHIVED, FILE_SYSTEM, FILE_HIDDEN, FILE_READONLY};

}  // namespace

// The year field takes the full year; 1980 stays the no-change marker.
const TIMEFIELD kTimeFields[TIME_FIELDS] = {
    {IDC_DAY, 1, 31},  {IDC_MONTH, 1, 12},  {IDC_YEAR, 1981, 2107},
    {IDC_HOUR, 0, 23}, {IDC_MINUTE, 0, 59}, {IDC_SECOND, 0, 59},
};

// A box left at 2 touches neither mask, so that bit passes through. With states {1, 2, 0, 2}, set
// is FILE_ARCHIVED and keep lacks only FILE_HIDDEN: a hidden system file ends up archived and
// system.
void BuildAttributeMasks(const ATTRCHOICE* choice, ULONG* set, ULONG* keep) {
  *set = 0;
  *keep = 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) {
    if (choice->state[i] == 1) *set |= kAttributeBits[i];
    if (choice->state[i] == 0) *keep &= ~kAttributeBits[i];
  }
}

BOOL StoreTimeField(TIMECHOICE* choice, int field, BOOL valid, LONG value) {
  const TIMEFIELD* limits = &kTimeFields[field];
  BOOL within = value >= limits->lower && value <= limits->upper;
  // Refused before anything is stored, so the choice keeps what it held.
  if (!valid && !within) return FALSE;
  BOOL blank = !valid;
  switch (field) {
    case TF_DAY:
      choice->date.day = blank ? 0 : (USHORT)value;
      break;
    case TF_MONTH:
      choice->date.month = blank ? 0 : (USHORT)value;
      break;
    case TF_YEAR:
      // FDATE counts years from 1980: 1981 is stored as 1, 2107 as 127.
      choice->date.year = blank ? 0 : (USHORT)(value - 1980);
      break;
    case TF_HOUR:
      choice->time.hours = blank ? NO_CHANGE_HOURS : (USHORT)value;
      break;
    case TF_MINUTE:
      choice->time.minutes = blank ? NO_CHANGE_MINUTES : (USHORT)value;
      break;
    case TF_SECOND:
      // FTIME counts in two-second steps, so 59 becomes 29 and an odd second is rounded down.
      choice->time.twosecs = blank ? NO_CHANGE_TWOSECS : (USHORT)(value / 2);
      break;
  }
  return TRUE;
}

// The status must already hold the file's current record, because parts left at their marker keep
// what is there.
void ApplyTimestampChoice(const TIMECHOICE* choice, FILESTATUS3* status) {
  if (choice->date.day != 0) status->fdateLastWrite.day = choice->date.day;
  if (choice->date.month != 0) status->fdateLastWrite.month = choice->date.month;
  if (choice->date.year != 0) status->fdateLastWrite.year = choice->date.year;
  if (choice->time.hours != NO_CHANGE_HOURS) status->ftimeLastWrite.hours = choice->time.hours;
  if (choice->time.minutes != NO_CHANGE_MINUTES) {
    status->ftimeLastWrite.minutes = choice->time.minutes;
  }
  if (choice->time.twosecs != NO_CHANGE_TWOSECS) {
    status->ftimeLastWrite.twosecs = choice->time.twosecs;
  }
}

// For REPORT.TXT, the pattern *.TXT gives the same name back and matches, while *.DOC gives
// REPORT.DOC and does not.
BOOL NameMatchesPattern(PCSZ name, PCSZ pattern) {
  BYTE edited[20];
  if (DosEditName(1, name, pattern, edited, sizeof edited) != NO_ERROR) return FALSE;
  edited[sizeof edited - 1] = '\0';
  return AsciiSameText(reinterpret_cast<PCSZ>(edited), name, sizeof edited);
}

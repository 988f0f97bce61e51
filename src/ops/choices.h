// SPDX-License-Identifier: GPL-3.0-or-later
// ops/choices.h: what the attribute and timestamp dialogs hand to their file steps, and
// how Find matches a name, kept apart from the windows so they can be checked alone.
#pragma once

#include "platform/dos/dos.h"

// The four three-state boxes: 0 off, 1 on, 2 leave unchanged.
#define ATTR_ARCHIVE 0
#define ATTR_SYSTEM 1
#define ATTR_HIDDEN 2
#define ATTR_READONLY 3
struct ATTRCHOICE {
  USHORT state[4];
};

// The set mask and the keep mask; a file's new attributes are (old | set) & keep.
void BuildAttributeMasks(const ATTRCHOICE* choice, ULONG* set, ULONG* keep);

// The six fields of the date and time dialog, in the order OK reads them.
#define TF_DAY 0
#define TF_MONTH 1
#define TF_YEAR 2
#define TF_HOUR 3
#define TF_MINUTE 4
#define TF_SECOND 5
#define TIME_FIELDS 6

struct TIMEFIELD {
  ULONG id;    // the spin button
  LONG lower;  // limits of what may be typed
  LONG upper;
};
extern const TIMEFIELD kTimeFields[TIME_FIELDS];

// The choice: each part a value or its no-change marker (day, month and year 0, hours
// 24, minutes 60, two-second count 30).
struct TIMECHOICE {
  FDATE date;
  FTIME time;
};
#define NO_CHANGE_HOURS 24
#define NO_CHANGE_MINUTES 60
#define NO_CHANGE_TWOSECS 30

// Puts one field's spin button answer into the choice: a valid value, or the no-change
// marker for a blank field (not valid, value within the limits). Returns FALSE for a
// field that is neither, which cancels the dialog.
BOOL StoreTimeField(TIMECHOICE* choice, int field, BOOL valid, LONG value);

// Replaces each part of the last-write date and time that the choice gives.
void ApplyTimestampChoice(const TIMECHOICE* choice, FILESTATUS3* status);

// True when the pattern, applied to the name with the wildcard editing of level 1, gives
// the name back (letters compared without regard to case).
BOOL NameMatchesPattern(PCSZ name, PCSZ pattern);

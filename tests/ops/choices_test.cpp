// SPDX-License-Identifier: GPL-3.0-or-later
// What the attribute and date and time dialogs hand to their file steps, and Find's
// match of a name against a pattern.
#include "ops/choices.h"
#include "support/case_name.h"

#include <ostream>

#include <gtest/gtest.h>

namespace {

// One row of the attribute test: the dialog's answer, the attributes a file had before and those
// it must have afterwards. In the choice 0 clears an attribute, 1 sets it and 2 leaves the file's
// own bit alone.
struct MaskCase {
  const char* name;
  ATTRCHOICE choice;  // archive, system, hidden, read-only
  ULONG old;
  ULONG expected;
};

// A state outside 0 to 2 prints as "invalid", so a mistyped row shows in the failure text instead
// of passing for a real choice.
const char* StateName(USHORT state) {
  return state == 0 ? "off" : state == 1 ? "on" : state == 2 ? "unchanged" : "invalid";
}

// GoogleTest finds this overload through the argument's type and uses it to print a failing row.
// std::hex stays set on the stream, so it comes last, just before the one number meant for it.
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << "archive " << StateName(c.choice.state[ATTR_ARCHIVE]) << ", system "
      << StateName(c.choice.state[ATTR_SYSTEM]) << ", hidden "
      << StateName(c.choice.state[ATTR_HIDDEN]) << ", read-only "
      << StateName(c.choice.state[ATTR_READONLY]) << ", applied to 0x" << std::hex << c.old;
}

class AttributeMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(AttributeMaskTest, NewAttributesFollowTheBoxes) {
  const MaskCase& c = GetParam();
  ULONG set = 0;
  ULONG keep = 0;
  // The masks are applied with OR first and AND second. A box that is on puts its bit in set, one
  // that is off takes its bit out of keep, and an unchanged one touches neither. With archive on
  // and read-only off, a file of 0x01 becomes 0x21 after the OR and 0x20 after the AND.
  BuildAttributeMasks(&c.choice, &set, &keep);
  EXPECT_EQ((c.old | set) & keep, c.expected)
      << testing::PrintToString(c) << ": the file's attributes came out wrong";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AttributeMaskTest,
    testing::Values(
        // All left unchanged: every bit passes, the directory bit and the link mark too.
        MaskCase{"AllUnchanged", {{2, 2, 2, 2}}, 0x37, 0x37},
        MaskCase{"AllUnchangedOnALink", {{2, 2, 2, 2}}, 0x1021, 0x1021},
        // Archive on and read-only off.
        MaskCase{"ArchiveOnReadOnlyOff", {{1, 2, 2, 0}}, FILE_READONLY, FILE_ARCHIVED},
        MaskCase{"ArchiveOnKeepsHiddenSystem", {{1, 2, 2, 0}}, FILE_HIDDEN | FILE_SYSTEM, 0x26},
        // Everything off, everything on.
        MaskCase{"AllOff", {{0, 0, 0, 0}}, 0x37, FILE_DIRECTORY},
        MaskCase{"AllOn", {{1, 1, 1, 1}}, 0, 0x27},
        // System and hidden off leave archive and read-only as they were.
        MaskCase{"SystemHiddenOff", {{2, 0, 0, 2}}, 0x27, 0x21}),
    case_name::ByName());

// One spin field as the dialog reports it. A field with valid FALSE is either blank or out of
// range, and value tells which; accepted is what StoreTimeField must answer.
struct FieldCase {
  const char* name;
  int field;
  BOOL valid;
  LONG value;
  BOOL accepted;
  FILESTATUS3 before;
  FILESTATUS3 after;
};

// Takes the parts as the packed words store them: years since 1980 and seconds in steps of two.
// Stamp(16, 3, 5, 14, 7, 10) is therefore 1996-03-05 14:07:20. All other members stay zero.
FILESTATUS3 Stamp(USHORT year, USHORT month, USHORT day, USHORT hours, USHORT minutes,
                  USHORT twosecs) {
  FILESTATUS3 status = {};
  status.fdateLastWrite.year = year;
  status.fdateLastWrite.month = month;
  status.fdateLastWrite.day = day;
  status.ftimeLastWrite.hours = hours;
  status.ftimeLastWrite.minutes = minutes;
  status.ftimeLastWrite.twosecs = twosecs;
  return status;
}

// Undoes the packing for comparison and for messages. Just the last-write date and time are in the
// text, so a change to another member of the structure would not be noticed by tests that compare
// these strings.
std::string Describe(const FILESTATUS3& s) {
  char text[64];
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + s.fdateLastWrite.year,
           (unsigned)s.fdateLastWrite.month, (unsigned)s.fdateLastWrite.day,
           (unsigned)s.ftimeLastWrite.hours, (unsigned)s.ftimeLastWrite.minutes,
           2u * s.ftimeLastWrite.twosecs);
  return text;
}

// Indexed by the TF_ constants, so the order here must follow theirs.
const char* const kFieldNames[TIME_FIELDS] = {"day",  "month",  "year",
                                              "hour", "minute", "seconds"};

void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << kFieldNames[c.field] << (c.valid ? " set to " : " not valid, showing ") << c.value;
}

class TimeFieldTest : public testing::TestWithParam<FieldCase> {};

// Every other field blank, one field as the user left it: what the file gets.
TEST_P(TimeFieldTest, OneFieldChangesOnlyItsPart) {
  const FieldCase& c = GetParam();
  TIMECHOICE choice = {};
  // A field that is not valid but holds a value within its limits counts as blank. Storing each
  // one at its lower limit therefore blanks the whole choice, and the call below then overwrites
  // the single field under test.
  for (int field = 0; field < TIME_FIELDS; ++field) {
    ASSERT_TRUE(StoreTimeField(&choice, field, FALSE, kTimeFields[field].lower));
  }
  // The comparison is of BOOL values as numbers, so StoreTimeField must return exactly TRUE or
  // FALSE; another nonzero value would fail.
  ASSERT_EQ(StoreTimeField(&choice, c.field, c.valid, c.value), c.accepted)
      << testing::PrintToString(c)
      << (c.accepted ? ": OK cancelled the dialog" : ": OK was taken");
  // A refused field cancels the dialog, so there is no choice to apply and the row's after value
  // is not looked at.
  if (!c.accepted) return;
  FILESTATUS3 status = c.before;
  ApplyTimestampChoice(&choice, &status);
  EXPECT_EQ(Describe(status), Describe(c.after))
      << testing::PrintToString(c) << ", the others blank, on a file of " << Describe(c.before);
}

// Each row below starts from this stamp, so the part that differs in its after value is the part
// the field must change.
const FILESTATUS3 kMarch = Stamp(16, 3, 5, 14, 7, 10);  // 1996-03-05 14:07:20

// Years are stored as the distance from 1980: 2024 gives 44 and 2107 gives 127, the most seven
// bits can hold. The blank and refused rows differ just in the value: hour 0 lies within the
// limits and is kept as blank, while minute 60 lies above 59 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Fields, TimeFieldTest,
    testing::Values(
        FieldCase{"Day31", TF_DAY, TRUE, 31, TRUE, kMarch, Stamp(16, 3, 31, 14, 7, 10)},
        FieldCase{"Month12", TF_MONTH, TRUE, 12, TRUE, kMarch, Stamp(16, 12, 5, 14, 7, 10)},
        // The full year: 1981, today's years, and the last one the date word holds.
        FieldCase{"Year1981", TF_YEAR, TRUE, 1981, TRUE, kMarch, Stamp(1, 3, 5, 14, 7, 10)},
        FieldCase{"Year2024", TF_YEAR, TRUE, 2024, TRUE, kMarch, Stamp(44, 3, 5, 14, 7, 10)},
        FieldCase{"Year2107", TF_YEAR, TRUE, 2107, TRUE, kMarch, Stamp(127, 3, 5, 14, 7, 10)},
        FieldCase{"Hour0", TF_HOUR, TRUE, 0, TRUE, kMarch, Stamp(16, 3, 5, 0, 7, 10)},
        FieldCase{"Minute59", TF_MINUTE, TRUE, 59, TRUE, kMarch, Stamp(16, 3, 5, 14, 59, 10)},
        // Seconds are halved: 59 gives 58.
        FieldCase{"Seconds59", TF_SECOND, TRUE, 59, TRUE, kMarch, Stamp(16, 3, 5, 14, 7, 29)},
        FieldCase{"Seconds0", TF_SECOND, TRUE, 0, TRUE, kMarch, Stamp(16, 3, 5, 14, 7, 0)},
        // A blank field keeps the file's part, seconds included.
        FieldCase{"BlankSeconds", TF_SECOND, FALSE, 30, TRUE, kMarch, kMarch},
        FieldCase{"BlankHour", TF_HOUR, FALSE, 0, TRUE, kMarch, kMarch},
        // Not valid and outside the limits: the dialog is cancelled.
        FieldCase{"Year1980", TF_YEAR, FALSE, 1980, FALSE, kMarch, kMarch},
        FieldCase{"Day32", TF_DAY, FALSE, 32, FALSE, kMarch, kMarch},
        FieldCase{"Minute60", TF_MINUTE, FALSE, 60, FALSE, kMarch, kMarch}),
    case_name::ByName());

// One choice is applied to two files with different dates. If applying it stored the first file's
// date in the choice, the second file, of 2024-12-31, would come out with the date 1996-03-05.
TEST(TimeChoiceTest, BlankDateWithTwelveOClockKeepsEachFilesDate) {
  TIMECHOICE choice = {};
  const LONG answers[TIME_FIELDS] = {1, 1, 1981, 12, 0, 0};
  const BOOL valid[TIME_FIELDS] = {FALSE, FALSE, FALSE, TRUE, TRUE, TRUE};
  for (int field = 0; field < TIME_FIELDS; ++field) {
    ASSERT_TRUE(StoreTimeField(&choice, field, valid[field], answers[field]));
  }
  for (FILESTATUS3 status : {kMarch, Stamp(44, 12, 31, 23, 59, 29)}) {
    FILESTATUS3 expected = status;
    expected.ftimeLastWrite.hours = 12;
    expected.ftimeLastWrite.minutes = 0;
    expected.ftimeLastWrite.twosecs = 0;
    // ApplyTimestampChoice works in place, so the old stamp is copied first for the failure
    // message.
    FILESTATUS3 before = status;
    ApplyTimestampChoice(&choice, &status);
    EXPECT_EQ(Describe(status), Describe(expected))
        << "a file of " << Describe(before) << " set to 12:00:00 with the date blank";
  }
}

// Here name is the file name being matched, so the test's own name sits in title and the table
// below brings its own naming function.
struct MatchCase {
  const char* title;
  const char* name;
  const char* pattern;
  BOOL matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "pattern " << c.pattern << (c.matches ? " finds " : " passes over ") << c.name;
}

class FindMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(FindMatchTest, PatternFindsTheNamesItFits) {
  const MatchCase& c = GetParam();
  // Compared as numbers, so the function has to return exactly TRUE for a match, not just
  // something nonzero.
  EXPECT_EQ(NameMatchesPattern(c.name, c.pattern), c.matches)
      << "Find with " << c.pattern << (c.matches ? " did not find " : " found ") << c.name;
}

// GoogleTest needs each title to be unique and made of letters, digits or underscores, which file
// names and patterns such as *.TXT are not.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FindMatchTest,
    testing::Values(MatchCase{"StarExtension", "README.TXT", "*.TXT", TRUE},
                    MatchCase{"OtherExtension", "READ.ME", "*.TXT", FALSE},
                    MatchCase{"QuestionMark", "README.TXT", "R?ADME.TXT", TRUE},
                    MatchCase{"QuestionMarkOtherExtension", "README.TXT", "R?ADME.DOC", FALSE},
                    // The pattern is upper case; names as the file system keeps them.
                    MatchCase{"LowerCaseName", "readme.txt", "*.TXT", TRUE},
                    MatchCase{"LowerCaseWholeName", "readme.txt", "README.TXT", TRUE},
                    MatchCase{"NoExtension", "README", "*.TXT", FALSE},
                    MatchCase{"StarDotStar", "A.TXT", "*.*", TRUE},
                    // A pattern whose result cannot fit finds nothing.
                    MatchCase{"TooLongForTheResult", "README.TXT",
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ*.TXT", FALSE}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.title; });

}  // namespace

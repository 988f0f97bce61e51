// What the attribute and date and time dialogs hand to their file steps, and Find's
// match of a name against a pattern.
#include "ops/choices.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
  ATTRCHOICE choice;  // archive, system, hidden, read-only
  ULONG old;
  ULONG expected;
};

class AttributeMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(AttributeMaskTest, NewAttributesFollowTheBoxes) {
  const MaskCase& c = GetParam();
  ULONG set = 0;
  ULONG keep = 0;
  BuildAttributeMasks(&c.choice, &set, &keep);
  EXPECT_EQ((c.old | set) & keep, c.expected)
      << "boxes " << c.choice.state[0] << c.choice.state[1] << c.choice.state[2]
      << c.choice.state[3] << " on a file with attributes 0x" << std::hex << c.old;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AttributeMaskTest,
    testing::Values(
        // All left unchanged: every bit passes, the directory bit and the link mark too.
        MaskCase{{{2, 2, 2, 2}}, 0x37, 0x37}, MaskCase{{{2, 2, 2, 2}}, 0x1021, 0x1021},
        // Archive on and read-only off.
        MaskCase{{{1, 2, 2, 0}}, FILE_READONLY, FILE_ARCHIVED},
        MaskCase{{{1, 2, 2, 0}}, FILE_HIDDEN | FILE_SYSTEM, 0x26},
        // Everything off, everything on.
        MaskCase{{{0, 0, 0, 0}}, 0x37, FILE_DIRECTORY}, MaskCase{{{1, 1, 1, 1}}, 0, 0x27},
        // System and hidden off leave archive and read-only as they were.
        MaskCase{{{2, 0, 0, 2}}, 0x27, 0x21}));

struct FieldCase {
  int field;
  BOOL valid;
  LONG value;
  BOOL accepted;
  FILESTATUS3 before;
  FILESTATUS3 after;
};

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

std::string Describe(const FILESTATUS3& s) {
  char text[64];
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + s.fdateLastWrite.year,
           (unsigned)s.fdateLastWrite.month, (unsigned)s.fdateLastWrite.day,
           (unsigned)s.ftimeLastWrite.hours, (unsigned)s.ftimeLastWrite.minutes,
           2u * s.ftimeLastWrite.twosecs);
  return text;
}

class TimeFieldTest : public testing::TestWithParam<FieldCase> {};

// Every other field blank, one field as the user left it: what the file gets.
TEST_P(TimeFieldTest, OneFieldChangesOnlyItsPart) {
  const FieldCase& c = GetParam();
  TIMECHOICE choice = {};
  for (int field = 0; field < TIME_FIELDS; ++field) {
    ASSERT_TRUE(StoreTimeField(&choice, field, FALSE, kTimeFields[field].lower));
  }
  ASSERT_EQ(StoreTimeField(&choice, c.field, c.valid, c.value), c.accepted)
      << "field " << c.field << " valid " << c.valid << " value " << c.value;
  if (!c.accepted) return;
  FILESTATUS3 status = c.before;
  ApplyTimestampChoice(&choice, &status);
  EXPECT_EQ(Describe(status), Describe(c.after))
      << "field " << c.field << " set to " << c.value << " on " << Describe(c.before);
}

const FILESTATUS3 kMarch = Stamp(16, 3, 5, 14, 7, 10);  // 1996-03-05 14:07:20

INSTANTIATE_TEST_SUITE_P(
    Fields, TimeFieldTest,
    testing::Values(FieldCase{TF_DAY, TRUE, 31, TRUE, kMarch, Stamp(16, 3, 31, 14, 7, 10)},
                    FieldCase{TF_MONTH, TRUE, 12, TRUE, kMarch, Stamp(16, 12, 5, 14, 7, 10)},
                    // The full year: 1981, today's years, and the last one the date word holds.
                    FieldCase{TF_YEAR, TRUE, 1981, TRUE, kMarch, Stamp(1, 3, 5, 14, 7, 10)},
                    FieldCase{TF_YEAR, TRUE, 2024, TRUE, kMarch, Stamp(44, 3, 5, 14, 7, 10)},
                    FieldCase{TF_YEAR, TRUE, 2107, TRUE, kMarch, Stamp(127, 3, 5, 14, 7, 10)},
                    FieldCase{TF_HOUR, TRUE, 0, TRUE, kMarch, Stamp(16, 3, 5, 0, 7, 10)},
                    FieldCase{TF_MINUTE, TRUE, 59, TRUE, kMarch, Stamp(16, 3, 5, 14, 59, 10)},
                    // Seconds are halved: 59 gives 58.
                    FieldCase{TF_SECOND, TRUE, 59, TRUE, kMarch, Stamp(16, 3, 5, 14, 7, 29)},
                    FieldCase{TF_SECOND, TRUE, 0, TRUE, kMarch, Stamp(16, 3, 5, 14, 7, 0)},
                    // A blank field keeps the file's part, seconds included.
                    FieldCase{TF_SECOND, FALSE, 30, TRUE, kMarch, kMarch},
                    FieldCase{TF_HOUR, FALSE, 0, TRUE, kMarch, kMarch},
                    // Not valid and outside the limits: the dialog is cancelled.
                    FieldCase{TF_YEAR, FALSE, 1980, FALSE, kMarch, kMarch},
                    FieldCase{TF_DAY, FALSE, 32, FALSE, kMarch, kMarch},
                    FieldCase{TF_MINUTE, FALSE, 60, FALSE, kMarch, kMarch}));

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
    ApplyTimestampChoice(&choice, &status);
    EXPECT_EQ(Describe(status), Describe(expected));
  }
}

struct MatchCase {
  const char* name;
  const char* pattern;
  BOOL matches;
};

class FindMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(FindMatchTest, PatternFindsTheNamesItFits) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(NameMatchesPattern(c.name, c.pattern), c.matches)
      << "Find with " << c.pattern << " on a file named " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindMatchTest,
    testing::Values(MatchCase{"README.TXT", "*.TXT", TRUE},
                    MatchCase{"READ.ME", "*.TXT", FALSE},
                    MatchCase{"README.TXT", "R?ADME.TXT", TRUE},
                    MatchCase{"README.TXT", "R?ADME.DOC", FALSE},
                    // The pattern is upper case; names as the file system keeps them.
                    MatchCase{"readme.txt", "*.TXT", TRUE},
                    MatchCase{"readme.txt", "README.TXT", TRUE},
                    MatchCase{"README", "*.TXT", FALSE}, MatchCase{"A.TXT", "*.*", TRUE},
                    // A pattern whose result cannot fit finds nothing.
                    MatchCase{"README.TXT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ*.TXT", FALSE}));

}  // namespace

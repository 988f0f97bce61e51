// SPDX-License-Identifier: GPL-3.0-or-later
// tests/panes_core/line_test.cpp: building pane lines and reading them back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panes/panes.h"

namespace {

// Formats directory entries into fixed-width pane lines, checks their exact text, and reads the
// name, time and kind back out of them; path joining is tested separately at the end. Entry builds
// the search result that FormatLine takes, with the year stored as an offset from 1980, so the
// year must not be earlier. Format gives the line as a string, which the tests pass on to
// LineName, LineTimestamp or the kind checks.
FILEFINDBUF3 Entry(const char* name, ULONG attributes, ULONGLONG size, unsigned year,
                   unsigned month, unsigned day, unsigned hours, unsigned minutes) {
  FILEFINDBUF3 entry{};
  std::strcpy(entry.achName, name);
  entry.cchName = static_cast<UCHAR>(std::strlen(name));
  entry.attrFile = attributes;
  entry.cbFile = size;
  // Rounds up to whole blocks of 4096: 1234 gives 4096, and 0 stays 0.
  entry.cbFileAlloc = (size + 4095) / 4096 * 4096;
  entry.fdateLastWrite.year = static_cast<USHORT>(year - 1980);
  entry.fdateLastWrite.month = static_cast<USHORT>(month);
  entry.fdateLastWrite.day = static_cast<USHORT>(day);
  entry.ftimeLastWrite.hours = static_cast<USHORT>(hours);
  entry.ftimeLastWrite.minutes = static_cast<USHORT>(minutes);
  // Not zero, so that seconds getting into the line or its timestamp would be noticed.
  entry.ftimeLastWrite.twosecs = 17;
  return entry;
}

// The slot is filled with # first, so the byte after the terminator shows whether FormatLine wrote
// past index 43.
std::string Format(const FILEFINDBUF3& entry, BOOL isParent = FALSE) {
  char slot[LINE_SLOT_SIZE];
  std::memset(slot, '#', sizeof slot);
  FormatLine(slot, &entry, isParent);
  EXPECT_EQ(slot[LINE_LENGTH], '\0');
  EXPECT_EQ(slot[LINE_LENGTH + 1], '#') << "the 45th byte of the slot was written";
  return std::string(slot, LINE_LENGTH);
}

std::string NameOf(const std::string& line) {
  char out[13];
  LineName(line.c_str(), out);
  return out;
}

struct LineCase {
  const char* what;
  FILEFINDBUF3 entry;
  BOOL isParent;
  const char* line;  // all 43 characters
  const char* name;  // LineName
};

class LineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTest, ShowsTheEntryInFixedColumnsAndReadsItsNameBack) {
  const auto& c = GetParam();
  std::string line = Format(c.entry, c.isParent);
  EXPECT_EQ(line, c.line) << c.what;
  EXPECT_EQ(NameOf(line), c.name) << c.what;
}

// Folders start with A and files with b, and the name is padded to eight columns and the extension
// to three. 20000000000 bytes need eleven digits, so 20000000000 / 1048576 = 19073 is shown with
// M. A part that is too long ends in a question mark in its last column: TOOLONGNAME.TEXT becomes
// toolong?.te?, and LineName returns it that way. The literals are broken after \xB3 where a hex
// digit follows, such as the 0 of 05 or the a of a---, because the escape would take it in.
INSTANTIATE_TEST_SUITE_P(
    All, LineTest,
    testing::Values(
        LineCase{"README.TXT", Entry("README.TXT", FILE_ARCHIVED, 1234, 1996, 3, 5, 14, 7),
                 FALSE,
                 "breadme  .txt\xB3     1234\xB3"
                 "05-03-96\xB3"
                 "14:07\xB3"
                 "a---",
                 "readme.txt"},
        LineCase{"directory OS2", Entry("OS2", FILE_DIRECTORY, 0, 1994, 11, 30, 9, 5), FALSE,
                 "AOS2         \xB3\x10SUB-DIR\x11\xB3"
                 "30-11-94\xB3"
                 "09:05\xB3----",
                 "OS2"},
        LineCase{"directory WORK.OLD",
                 Entry("work.old", FILE_DIRECTORY | FILE_ARCHIVED, 0, 1999, 1, 2, 23, 59),
                 FALSE,
                 "AWORK    .OLD\xB3\x10SUB-DIR\x11\xB3"
                 "02-01-99\xB3"
                 "23:59\xB3"
                 "A---",
                 "WORK.OLD"},
        LineCase{"no extension", Entry("Makefile", FILE_ARCHIVED, 7, 2010, 6, 15, 0, 0), FALSE,
                 "bmakefile    \xB3        7\xB3"
                 "15-06-10\xB3"
                 "00:00\xB3"
                 "a---",
                 "makefile"},
        LineCase{"8+3 name", Entry("ABCDEFGH.XYZ", 0, 999999999, 2079, 12, 31, 12, 30), FALSE,
                 "babcdefgh.xyz\xB3"
                 "999999999\xB3"
                 "31-12-79\xB3"
                 "12:30\xB3----",
                 "abcdefgh.xyz"},
        LineCase{"code page 850 letter", Entry("CAF\x90", FILE_ARCHIVED, 1, 1980, 1, 1, 0, 0),
                 FALSE,
                 "bcaf\x90        \xB3        1\xB3"
                 "01-01-80\xB3"
                 "00:00\xB3"
                 "a---",
                 "caf\x90"},
        LineCase{"parent line", Entry("..", FILE_DIRECTORY, 0, 2000, 1, 1, 8, 0), TRUE,
                 "A..          \xB3\x10PARENT-\x11\xB3"
                 "01-01-00\xB3"
                 "08:00\xB3----",
                 ".."},
        LineCase{"hidden system read-only",
                 Entry("IBMBIO.COM", FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY, 33430, 1993, 8,
                       12, 3, 4),
                 FALSE,
                 "bibmbio  .com\xB3    33430\xB3"
                 "12-08-93\xB3"
                 "03:04\xB3-shr",
                 "ibmbio.com"},
        LineCase{"a size too large for nine digits",
                 Entry("DISK.IMG", 0, 20000000000ull, 2020, 2, 29, 10, 0), FALSE,
                 "bdisk    .img\xB3  19073 M\xB3"
                 "29-02-20\xB3"
                 "10:00\xB3----",
                 "disk.img"},
        LineCase{"a name longer than the columns",
                 Entry("TOOLONGNAME.TEXT", 0, 1, 2020, 1, 1, 0, 0), FALSE,
                 "btoolong?.te?\xB3        1\xB3"
                 "01-01-20\xB3"
                 "00:00\xB3----",
                 "toolong?.te?"}));

// The high half is the date, (96 - 80) << 9 | 3 << 5 | 5 = 0x2065, and the low half the time, 14
// << 11 | 7 << 5 = 0x70E0. The five lowest bits stay 0, as the line has no seconds.
TEST(LineTimestamp, PacksTheDateAndTimeColumns) {
  std::string readme = Format(Entry("README.TXT", FILE_ARCHIVED, 1234, 1996, 3, 5, 14, 7));
  EXPECT_EQ(LineTimestamp(readme.c_str()), (0x2065u << 16) | 0x70E0u);
}

// The two digits 00 have to count as year 20 after 1980, above the 19 that 99 stands for.
TEST(LineTimestamp, TheYear2000ComesAfter1999) {
  std::string before = Format(Entry("OLD.TXT", 0, 1, 1999, 12, 31, 23, 59));
  std::string after = Format(Entry("NEW.TXT", 0, 1, 2000, 1, 1, 0, 0));
  EXPECT_EQ(after.substr(24, 8), "01-01-00");
  EXPECT_GT(LineTimestamp(after.c_str()), LineTimestamp(before.c_str()))
      << "compare would call a file of New Year's Day 2000 older than one of 1999";
}

TEST(LineKinds, TellFilesDirectoriesAndTheParentLineApart) {
  std::string file = Format(Entry("A.TXT", 0, 1, 1999, 1, 1, 0, 0));
  std::string dir = Format(Entry("SUB", FILE_DIRECTORY, 0, 1999, 1, 1, 0, 0));
  std::string parent = Format(Entry("..", FILE_DIRECTORY, 0, 1999, 1, 1, 0, 0), TRUE);
  EXPECT_TRUE(IsFileLine(file.c_str()));
  EXPECT_FALSE(IsFileLine(dir.c_str()));
  EXPECT_FALSE(IsParentLine(dir.c_str()));
  EXPECT_TRUE(IsParentLine(parent.c_str()));
  EXPECT_FALSE(IsParentLine(file.c_str()));
}

struct JoinCase {
  const char* dir;
  const char* name;
  size_t size;
  BOOL fits;
  const char* out;
};

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

// The buffer starts full of x, so leftover text shows if JoinPath refuses without emptying it. The
// size passed may be smaller than the 64 bytes that are there.
TEST_P(JoinPathTest, AddsOneBackslashAndRefusesWhatDoesNotFit) {
  const auto& c = GetParam();
  char out[64];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(JoinPath(c.dir, c.name, out, c.size), c.fits) << c.dir << " + " << c.name;
  EXPECT_STREQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    All, JoinPathTest,
    testing::Values(JoinCase{"C:\\", "README.TXT", 64, TRUE, "C:\\README.TXT"},
                    JoinCase{"C:\\OS2", "CMD.EXE", 64, TRUE, "C:\\OS2\\CMD.EXE"},
                    JoinCase{"C:\\OS2", "CMD.EXE", 15, TRUE, "C:\\OS2\\CMD.EXE"},
                    JoinCase{"C:\\OS2", "CMD.EXE", 14, FALSE, ""},
                    JoinCase{"D:\\A\\B", "..", 64, TRUE, "D:\\A\\B\\.."}));

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/text_test.cpp: wildcard editing and the date and time.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/dos.h"
#include "support/case_name.h"

namespace {

// Checks DosEditName against a table of names and wildcard patterns, then its overflow result, and
// compares DosGetDateTime with the C library's local time. Each EditCase row is one call: source
// edited by edit must give result, and what describes the row in failure messages.
struct EditCase {
  const char* what;
  const char* source;
  const char* edit;
  const char* result;
};

// GoogleTest finds this overload by argument type and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

class EditNameTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditNameTest, AppliesTheWildcardsToTheSource) {
  const auto& c = GetParam();
  // The longest expected result, archive.tar.old, takes 15 characters and a NUL, so each row fits.
  BYTE out[20];
  // A failed call ends the test here, before out, which starts uninitialised, is read as a string.
  ASSERT_EQ(DosEditName(1, c.source, c.edit, out, sizeof out), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(out), c.result)
      << "\"" << c.source << "\" edited by \"" << c.edit << "\": " << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    All, EditNameTest,
    testing::Values(
        EditCase{"star dot star keeps the name", "readme.txt", "*.*", "readme.txt"},
        EditCase{"star dot bak replaces the extension", "readme.txt", "*.bak", "readme.bak"},
        EditCase{"a lone star keeps the whole name", "readme.txt", "*", "readme.txt"},
        EditCase{"star dot star adds no dot to a name without one", "readme", "*.*", "readme"},
        EditCase{"question marks keep the characters they stand on", "abcdef.txt", "??.*",
                 "ab.txt"},
        EditCase{"a question mark between letters keeps one character", "abc.txt", "x?z.txt",
                 "xbz.txt"},
        EditCase{"a letter then a star keeps the rest", "abc.txt", "a*", "abc.txt"},
        EditCase{"a star stops at the letter that follows it", "abc.txt", "*c.txt", "abc.txt"},
        EditCase{"a star that never meets the following letter takes the whole name", "abd.txt",
                 "*c.txt", "abd.txtc.txt"},
        EditCase{"star dot old replaces only the last extension", "archive.tar.gz", "*.old",
                 "archive.tar.old"},
        EditCase{"eight and three question marks keep the name", "CONFIG.SYS", "????????.???",
                 "CONFIG.SYS"},
        EditCase{"an upper case extension replaces the extension", "CONFIG.SYS", "*.TXT",
                 "CONFIG.TXT"},
        EditCase{"one question mark on each side of the dot", "a.b", "?.?", "a.b"}),
    case_name::ByWhat());

TEST(EditName, AResultThatDoesNotFitOverflows) {
  // longname.txt needs 12 characters and a NUL, 13 bytes, which is more than 8; a.txt needs 6 and
  // fits.
  BYTE out[8];
  EXPECT_EQ(DosEditName(1, "longname.txt", "*.*", out, sizeof out), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosEditName(1, "a.txt", "*.*", out, sizeof out), NO_ERROR);
}

TEST(DateTime, IsTheLocalTime) {
  time_t before = time(nullptr);
  DATETIME now;
  ASSERT_EQ(DosGetDateTime(&now), NO_ERROR);
  struct tm local {};
  localtime_r(&before, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024.
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.day, local.tm_mday);
  EXPECT_EQ(now.weekday, local.tm_wday);
  EXPECT_LT(now.hours, 24);
  // tm_gmtoff is seconds east of UTC, while timezone is minutes west of it: 3600 gives -60, and
  // -18000 gives 300.
  EXPECT_EQ(now.timezone, -local.tm_gmtoff / 60);
}

}  // namespace

// tests/dos/text_test.cpp: wildcard editing and the date and time.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/dos.h"

namespace {

struct EditCase {
  const char* source;
  const char* edit;
  const char* result;
};

class EditNameTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditNameTest, AppliesTheWildcardsToTheSource) {
  const auto& c = GetParam();
  BYTE out[20];
  ASSERT_EQ(DosEditName(1, c.source, c.edit, out, sizeof out), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(out), c.result)
      << "\"" << c.source << "\" edited by \"" << c.edit << "\"";
}

INSTANTIATE_TEST_SUITE_P(All, EditNameTest,
                         testing::Values(EditCase{"readme.txt", "*.*", "readme.txt"},
                                         EditCase{"readme.txt", "*.bak", "readme.bak"},
                                         EditCase{"readme.txt", "*", "readme.txt"},
                                         EditCase{"readme", "*.*", "readme"},
                                         EditCase{"abcdef.txt", "??.*", "ab.txt"},
                                         EditCase{"abc.txt", "x?z.txt", "xbz.txt"},
                                         EditCase{"abc.txt", "a*", "abc.txt"},
                                         EditCase{"abc.txt", "*c.txt", "abc.txt"},
                                         EditCase{"abd.txt", "*c.txt", "abd.txtc.txt"},
                                         EditCase{"archive.tar.gz", "*.old", "archive.tar.old"},
                                         EditCase{"CONFIG.SYS", "????????.???", "CONFIG.SYS"},
                                         EditCase{"CONFIG.SYS", "*.TXT", "CONFIG.TXT"},
                                         EditCase{"a.b", "?.?", "a.b"}));

TEST(EditName, AResultThatDoesNotFitOverflows) {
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
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.day, local.tm_mday);
  EXPECT_EQ(now.weekday, local.tm_wday);
  EXPECT_LT(now.hours, 24);
  EXPECT_EQ(now.timezone, -local.tm_gmtoff / 60);
}

}  // namespace

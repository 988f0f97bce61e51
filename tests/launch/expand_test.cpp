// SPDX-License-Identifier: GPL-3.0-or-later
// tests/launch/expand_test.cpp: a user program command with the entry's name put in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launch/launch.h"
#include "support/case_name.h"

namespace {

// Runs configured commands through ExpandUserCommand and compares both the text left in the buffer
// and the length returned. The table covers commands that fit; the last test uses a buffer of 8
// bytes to show where a longer one is cut. Together they say that the first %s takes the name, %%
// gives one sign, and other conversions stay as they stand.
struct ExpandCase {
  const char* what;
  const char* command;  // as configured
  const char* name;     // the selected entry's name
  const char* result;   // what "cmd.exe" is given after "/C "
};

// GoogleTest prints a case through this; without it a failure would show the bytes of the struct.
void PrintTo(const ExpandCase& c, std::ostream* out) { *out << c.what; }

class ExpandTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTest, PutsTheNameInOnce) {
  const ExpandCase& c = GetParam();
  char out[SCRATCH_SIZE];
  // Filled so that a missing terminating null shows as a tail of X.
  memset(out, 'X', sizeof out);
  const size_t length = ExpandUserCommand(c.command, c.name, out, sizeof out);
  EXPECT_STREQ(out, c.result) << "the user program \"" << c.command << "\" on \"" << c.name
                              << "\" would run this (" << c.what << ")";
  EXPECT_EQ(length, strlen(c.result)) << "the length told for \"" << c.command << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExpandTest,
    testing::Values(
        ExpandCase{"the name put in where the command asks for it", "e %s", "readme.txt",
                   "e readme.txt"},
        ExpandCase{"a command that asks for no name is used unchanged", "dir", "readme.txt",
                   "dir"},
        ExpandCase{"an empty command stays empty", "", "readme.txt", ""},
        ExpandCase{"no entry selected gives an empty name", "copy %s a:", "", "copy  a:"},
        ExpandCase{"a doubled percent sign gives one", "100%% %s", "x.c", "100% x.c"},
        ExpandCase{"a second name asked for has no argument and stays as it stands",
                   "diff %s %s", "a.c", "diff a.c %s"},
        ExpandCase{"other conversions have no argument and stay as they stand",
                   "echo %d %x %n %-9s %s", "a.c", "echo %d %x %n %-9s a.c"},
        ExpandCase{"a lone percent sign at the end stays", "tail %", "a.c", "tail %"}),
    case_name::ByWhat());

TEST(ExpandTest, NeverWritesPastTheBuffer) {
  char out[8];
  memset(out, 'X', sizeof out);
  // The whole text has 17 characters, and that is the length returned; the buffer keeps 7 of them
  // and the null. A length of sizeof out or more thus tells of the cut.
  const size_t length = ExpandUserCommand("view %s now", "long.txt", out, sizeof out);
  EXPECT_EQ(length, strlen("view long.txt now")) << "the caller must learn it was cut";
  EXPECT_STREQ(out, "view lo");
}

}  // namespace

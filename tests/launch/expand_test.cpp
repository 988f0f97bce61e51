// tests/launch/expand_test.cpp: a user program command with the entry's name put in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launch/launch.h"

namespace {

struct ExpandCase {
  const char* command;  // as configured
  const char* name;     // the selected entry's name
  const char* result;   // what "cmd.exe" is given after "/C "
};

void PrintTo(const ExpandCase& c, std::ostream* out) { *out << '"' << c.command << '"'; }

class ExpandTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTest, PutsTheNameInOnce) {
  const ExpandCase& c = GetParam();
  char out[SCRATCH_SIZE];
  memset(out, 'X', sizeof out);
  const size_t length = ExpandUserCommand(c.command, c.name, out, sizeof out);
  EXPECT_STREQ(out, c.result) << "command \"" << c.command << "\" on " << c.name;
  EXPECT_EQ(length, strlen(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExpandTest,
    testing::Values(ExpandCase{"e %s", "readme.txt", "e readme.txt"},
                    ExpandCase{"dir", "readme.txt", "dir"}, ExpandCase{"", "readme.txt", ""},
                    ExpandCase{"copy %s a:", "", "copy  a:"},
                    ExpandCase{"100%% %s", "x.c", "100% x.c"},
                    // A second "%s" or another conversion has no argument to read: it
                    // stays as it stands.
                    ExpandCase{"diff %s %s", "a.c", "diff a.c %s"},
                    ExpandCase{"echo %d %x %n %-9s %s", "a.c", "echo %d %x %n %-9s a.c"},
                    ExpandCase{"tail %", "a.c", "tail %"}));

TEST(ExpandTest, NeverWritesPastTheBuffer) {
  char out[8];
  memset(out, 'X', sizeof out);
  const size_t length = ExpandUserCommand("view %s now", "long.txt", out, sizeof out);
  EXPECT_EQ(length, strlen("view long.txt now")) << "the caller must learn it was cut";
  EXPECT_STREQ(out, "view lo");
}

}  // namespace

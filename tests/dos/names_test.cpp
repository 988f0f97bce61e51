// tests/dos/names_test.cpp: short names, aliases and case-insensitive resolution.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <regex>
#include <set>

#include "dos/case_name.h"
#include "drive_fixture.h"
#include "platform/dos/codepage.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/short_names.h"

namespace {

struct PlainCase {
  const char* what;
  const char* name;  // code page 850
  bool plain;        // shown as it is; else listed under an alias
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.what; }

class PlainNameTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainNameTest, OnlyTrueShortNamesAreShownAsTheyAre) {
  const PlainCase& c = GetParam();
  EXPECT_EQ(dos::IsPlainShortName(c.name), c.plain)
      << "\"" << c.name << "\" (" << c.what << ") would be listed "
      << (c.plain ? "under an alias" : "as it is");
}

INSTANTIATE_TEST_SUITE_P(
    All, PlainNameTest,
    testing::Values(
        PlainCase{"eight and three in upper case", "README.TXT", true},
        PlainCase{"mixed case without an extension", "Makefile", true},
        PlainCase{"one letter", "A", true}, PlainCase{"a dollar sign", "$RECYCLE.BIN", true},
        PlainCase{"braces", "$SYS.{X}", true},
        PlainCase{"an accented letter of code page 850", "caf\x82.txt", true},
        PlainCase{"nine characters before the dot", "TOOLONGNM.TXT", false},
        PlainCase{"an extension of four", "A.TEXT", false},
        PlainCase{"two dots", "A.B.C", false}, PlainCase{"a trailing dot", "NAME.", false},
        PlainCase{"a leading dot", ".profile", false}, PlainCase{"a blank", "two words", false},
        PlainCase{"an ampersand", "a&b", false}, PlainCase{"a percent sign", "a%b", false},
        PlainCase{"a quote", "a'b", false}, PlainCase{"a device name", "CON", false},
        PlainCase{"a device name with an extension", "lpt1.txt", false},
        PlainCase{"COM10 is no device", "COM10", true}),
    case_name::ByWhat());

using NamesTest = DriveFixture;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The program name under which a host entry of C:\ is listed.
std::string ListedName(const std::string& host) {
  return dos::ProgramNameIn(fs::path(dos::CurrentHostDirectory()).string(), host);
}

TEST_F(NamesTest, AliasesAreSafeUniqueStableAndResolveBack) {
  const char* hostNames[] = {"My Documents",
                             "report 2024.final.pdf",
                             "it's & <odd> |%^.txt",
                             "tab\there",
                             "\xe4\xb8\xad\xe6\x96\x87.doc",
                             "`quoted`",
                             "a-very-long-name-indeed.tar.gz",
                             ".config"};
  for (const char* name : hostNames) Write(C(name), name);
  std::set<std::string> seen;
  std::regex safe("[A-Z0-9_][A-Z0-9_~]{0,7}(\\.[A-Z0-9_]{1,3})?");
  std::vector<std::string> before;
  for (const char* name : hostNames) {
    std::string alias = ListedName(name);
    before.push_back(alias);
    EXPECT_TRUE(std::regex_match(alias, safe)) << "\"" << name << "\" is listed as " << alias;
    EXPECT_TRUE(seen.insert(alias).second) << "two files are listed as " << alias;
    EXPECT_EQ(dos::ExistingHostPath(alias).value_or(""), C(name).string()) << alias;
    EXPECT_EQ(dos::ExistingHostPath("c:\\" + Lower(alias)).value_or(""), C(name).string());
  }
  EXPECT_EQ(before[1].substr(before[1].size() - 4), ".PDF");
  for (int i = 0; i < 50; ++i) Write(C("another long name " + std::to_string(i) + ".txt"));
  for (size_t i = 0; i < std::size(hostNames); ++i) {
    EXPECT_EQ(ListedName(hostNames[i]), before[i]) << "alias changed when other files came";
  }
}

TEST_F(NamesTest, TwinsThatDifferInCaseBothGetAliasesAndARealNameWinsAClash) {
  Write(C("Notes.txt"), "upper");
  Write(C("notes.txt"), "lower");
  std::string upper = ListedName("Notes.txt"), lower = ListedName("notes.txt");
  EXPECT_NE(upper, "Notes.txt");
  EXPECT_NE(lower, "notes.txt");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(dos::ExistingHostPath(upper).value_or(""), C("Notes.txt").string());
  EXPECT_EQ(dos::ExistingHostPath(lower).value_or(""), C("notes.txt").string());

  // A file that really bears the alias of a long name keeps it; the long name moves on.
  std::string longAlias = ListedName("long name here.txt");
  Write(C("long name here.txt"), "long");
  Write(C(longAlias), "real");
  std::string moved = ListedName("long name here.txt");
  EXPECT_NE(moved, longAlias);
  EXPECT_EQ(DriveFixture::Read(dos::ExistingHostPath(longAlias).value_or("")), "real");
  EXPECT_EQ(DriveFixture::Read(dos::ExistingHostPath(moved).value_or("")), "long");
}

TEST_F(NamesTest, NamesResolveWithoutRegardToCaseAndKeepTheirCase) {
  Write(C("Source/ReadMe.txt"), "hello");
  Write(C("caf\xc3\xa9.txt"), "accent");
  EXPECT_EQ(dos::ExistingHostPath("SOURCE\\README.TXT").value_or(""),
            C("Source/ReadMe.txt").string());
  EXPECT_EQ(dos::ExistingHostPath("source/readme.txt").value_or(""),
            C("Source/ReadMe.txt").string());
  EXPECT_EQ(dos::ExistingHostPath("CAF\x90.TXT").value_or(""), C("caf\xc3\xa9.txt").string())
      << "an accented letter matches its upper case in code page 850";
  EXPECT_EQ(ListedName("caf\xc3\xa9.txt"), "caf\x82.txt");
  EXPECT_FALSE(dos::ExistingHostPath("Source\\Missing.txt").has_value());
}

TEST(CodePage, ConvertsBothWaysAndMarksWhatItCannotShow) {
  EXPECT_EQ(dos::Utf8ToCp850("Gr\xc3\xbc\xc3\x9f"
                             "e \xe2\x94\x82"),
            "Gr\x81\xe1"
            "e \xb3");
  EXPECT_EQ(dos::Cp850ToUtf8("Gr\x81\xe1"
                             "e \xb3"),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x94\x82");
  EXPECT_EQ(dos::Utf8ToCp850("\xe4\xb8\xad"
                             "x\xff"),
            "?x?");
  std::string all;
  for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
  EXPECT_EQ(dos::Utf8ToCp850(dos::Cp850ToUtf8(all)), all);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/names_test.cpp: short names, aliases and case-insensitive resolution.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <thread>

#include "drive_fixture.h"
#include "platform/dos/core/codepage.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/resolve.h"
#include "platform/dos/core/short_names.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/walk_at.h"
#include "support/case_name.h"

namespace {

// Checks which names are shown unchanged, then follows names both ways over real files: from a
// host entry to its listed name and from a typed name back to the host path. The folder tests
// change files through the note functions, the Dos calls, a target folder or behind the library's
// back, and compare the next listing with a table built from the names on disk. A listing is kept
// for reuse if the folder's last change lies a tick behind it, so tests that need a kept table
// first let the folder rest. The last test covers the conversion between UTF-8 and code page 850.
struct PlainCase {
  const char* what;
  const char* name;  // code page 850
  bool plain;        // shown as it is; else listed under an alias
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.what; }

class PlainNameTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainNameTest, OnlyTrueShortNamesAreShownAsTheyAre) {
  const PlainCase& c = GetParam();
  // The message names the wrong outcome: a name expected to be plain that fails would be listed
  // under an alias, and the other way round.
  EXPECT_EQ(dos::IsPlainShortName(c.name), c.plain)
      << "\"" << c.name << "\" (" << c.what << ") would be listed "
      << (c.plain ? "under an alias" : "as it is");
}

// Lengths count code page 850 bytes, so the accented letter is one character. A device name stays
// reserved with an extension and in any case, but COM10 and COM0 are ordinary names, so the check
// has to look at the whole stem and the digit, not just at how the name begins.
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
        PlainCase{"a device name in lower case", "nul", false},
        PlainCase{"COM10 is no device", "COM10", true},
        PlainCase{"COM0 is no device", "COM0.LOG", true}),
    case_name::ByWhat());

using NamesTest = DriveFixture;

// In the default C locale this changes A to Z and leaves accented code page 850 letters alone,
// which is enough for aliases because they are plain ASCII.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The program name under which a host entry of C:\ is listed.
std::string ListedName(const std::string& host) {
  // Looks in the current directory of the drive in use, so callers rely on that being the root of
  // C:. It is also asked about a name whose file has not been written yet.
  return dos::ProgramNameIn(fs::path(dos::CurrentHostDirectory()).string(), host);
}

TEST_F(NamesTest, AliasesAreSafeUniqueStableAndResolveBack) {
  // Besides long names, these hold shell characters, a tab, backquotes and letters outside code
  // page 850, none of which may reach an alias.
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
    // The same entry must be found through a full path and in lower case, not just by the alias as
    // listed in the current directory.
    EXPECT_EQ(dos::ExistingHostPath("c:\\" + Lower(alias)).value_or(""), C(name).string());
  }
  // The name has two dots, and the alias must take its extension from the last one.
  EXPECT_EQ(before[1].substr(before[1].size() - 4), ".PDF");
  for (int i = 0; i < 50; ++i) Write(C("another long name " + std::to_string(i) + ".txt"));
  // An alias depends on the entry's own name unless there is a clash, so fifty new long names must
  // leave the earlier aliases alone.
  for (size_t i = 0; i < std::size(hostNames); ++i) {
    EXPECT_EQ(ListedName(hostNames[i]), before[i]) << "alias changed when other files came";
  }
}

TEST_F(NamesTest, TwinsThatDifferInCaseBothGetAliasesAndARealNameWinsAClash) {
  // The two writes make two files only on a host file system that tells case apart; elsewhere the
  // second would overwrite the first.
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
  // The alias was asked for before this file existed. The next write creates a real file under
  // that very name, which forces the long name to a later choice.
  Write(C("long name here.txt"), "long");
  Write(C(longAlias), "real");
  std::string moved = ListedName("long name here.txt");
  EXPECT_NE(moved, longAlias);
  // The contents tell the two files apart, so this proves which one each name opens and not merely
  // that both names lead somewhere.
  EXPECT_EQ(DriveFixture::Read(dos::ExistingHostPath(longAlias).value_or("")), "real");
  EXPECT_EQ(DriveFixture::Read(dos::ExistingHostPath(moved).value_or("")), "long");
}

TEST_F(NamesTest, AnAliasStaysWhenTheNeighbourItClashedWithGoes) {
  // Two folders whose first-choice aliases are alike: the second shows a clash number.
  const std::string first = "batch 000";
  std::string second;
  // The search ends at the first name whose first choice equals that of batch 000; which number
  // that is depends on the hash.
  for (int i = 1; second.empty(); ++i) {
    std::string name = "batch " + std::to_string(i);
    if (dos::AliasFor(name, 1) == dos::AliasFor(first, 1)) second = name;
  }
  fs::create_directories(C("SET/" + first));
  fs::create_directories(C("SET/" + second));
  Write(C("SET/" + second + "/part.txt"), "kept");
  const std::vector<std::string> before = SearchNames("C:\\SET\\*");
  // Two of the four lines belong to other entries and come first, so the folders are at positions
  // 2 and 3.
  ASSERT_EQ(before.size(), 4u);
  // Of the two folder lines, the one that does not read as the common first choice is the one with
  // a clash number.
  const std::string shown = before[3] == dos::AliasFor(first, 1) ? before[2] : before[3];
  ASSERT_NE(shown, dos::AliasFor(second, 1)) << "the two aliases did not clash";

  // Another program removes the first; the pane is read again.
  fs::remove(C("SET/" + first));
  // The pause puts the removal a clock tick behind the next listing, so that listing is not taken
  // within the tick of a change.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const std::vector<std::string> after = SearchNames("C:\\SET\\*");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2], shown) << "the line of " << second << " changed its name when " << first
                             << " went";
  // A path typed from the old line must still pass through the folder to the file in it, not just
  // show the same text.
  EXPECT_EQ(dos::ExistingHostPath("C:\\SET\\" + shown + "\\PART.TXT").value_or(""),
            C("SET/" + second + "/part.txt").string())
      << "the name the line showed no longer leads to its folder";
}

TEST_F(NamesTest, NamesResolveWithoutRegardToCaseAndKeepTheirCase) {
  Write(C("Source/ReadMe.txt"), "hello");
  Write(C("caf\xc3\xa9.txt"), "accent");
  // Every part of the path is matched without regard to case, and both kinds of slash separate
  // parts. The result carries the case the host uses.
  EXPECT_EQ(dos::ExistingHostPath("SOURCE\\README.TXT").value_or(""),
            C("Source/ReadMe.txt").string());
  EXPECT_EQ(dos::ExistingHostPath("source/readme.txt").value_or(""),
            C("Source/ReadMe.txt").string());
  EXPECT_EQ(dos::ExistingHostPath("CAF\x90.TXT").value_or(""), C("caf\xc3\xa9.txt").string())
      << "an accented letter matches its upper case in code page 850";
  // The listed name comes back in code page 850, where é is the single byte 0x82, while the host
  // stores it as two bytes of UTF-8.
  EXPECT_EQ(ListedName("caf\xc3\xa9.txt"), "caf\x82.txt");
  EXPECT_FALSE(dos::ExistingHostPath("Source\\Missing.txt").has_value());
}

// Lets the folder's last change fall a clock tick behind, so that its next listing is
// kept (a listing taken in the same tick as a change is taken again at the next use).
void LetTheFolderRest() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

struct TwinCase {
  const char* what;
  const char* typed;
  dos::Resolve how;
  APIRET rc;
};

TEST_F(NamesTest, ANameThatFitsTwoTwinsNamesNeither) {
  Write(C("report.txt"), "lower");
  Write(C("REPORT.TXT"), "upper");
  Write(C("Sub/a.txt"));
  Write(C("SUB/b.txt"));
  // An ambiguous last part gives "file not found" and an ambiguous folder on the way gives "path
  // not found". The rows with kMayBeNew matter most: if twins counted as a free name, a copy to
  // Report.Txt would create a third file that differs in case alone.
  const TwinCase cases[] = {
      {"the lower-case twin by its own name", "report.txt", dos::Resolve::kExisting,
       ERROR_FILE_NOT_FOUND},
      {"the upper-case twin by its own name", "C:\\REPORT.TXT", dos::Resolve::kExisting,
       ERROR_FILE_NOT_FOUND},
      {"a twin as the target of a copy", "Report.Txt", dos::Resolve::kMayBeNew,
       ERROR_FILE_NOT_FOUND},
      {"a twin folder on the way", "SUB\\A.TXT", dos::Resolve::kExisting, ERROR_PATH_NOT_FOUND},
      {"a twin folder on the way to a new name", "sub\\new.txt", dos::Resolve::kMayBeNew,
       ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    auto resolved = dos::ResolveName(c.typed, c.how);
    // Success and failure are both turned into text, so a row that wrongly resolves reports which
    // file it would have opened.
    EXPECT_EQ(resolved.ok() ? std::string("the file ") + resolved->hostPath
                            : "error " + std::to_string(resolved.error()),
              "error " + std::to_string(c.rc))
        << c.what << ": \"" << c.typed << "\"";
  }
  for (const char* host : {"report.txt", "REPORT.TXT"}) {
    std::string alias = ListedName(host);
    EXPECT_EQ(dos::ExistingHostPath(alias).value_or("(none)"), C(host).string())
        << "the line " << alias << " must open " << host;
  }
}

TEST_F(NamesTest, EraseOfALineWhoseNameGainedATwinErasesNothing) {
  Write(C("report.txt"), "seen");
  ASSERT_EQ(ListedName("report.txt"), "report.txt");
  // The twin comes after the name was listed, so a table kept from that listing would still take
  // report.txt for a clear name. The delete has to notice the change by itself.
  Write(C("REPORT.TXT"), "unseen");
  EXPECT_EQ(DosDelete("report.txt"), ERROR_FILE_NOT_FOUND)
      << "the pane's line report.txt must not erase a file the user never saw";
  EXPECT_EQ(Read(C("report.txt")), "seen");
  EXPECT_EQ(Read(C("REPORT.TXT")), "unseen");
  // The alias is the way to erase one particular twin; afterwards the survivor is no longer
  // ambiguous and shows its own name again.
  EXPECT_EQ(DosDelete(ListedName("REPORT.TXT").c_str()), NO_ERROR);
  EXPECT_EQ(HostNames(C()), std::vector<std::string>{"report.txt"});
  EXPECT_EQ(ListedName("report.txt"), "report.txt") << "the twin left shows its name again";
}

TEST_F(NamesTest, ALineThatShowsALongNameNeverOpensATwinsRealName) {
  // Entries as a fuzzer found them: the long name's alias is the name of twin files.
  const std::string alias = dos::AliasFor("longname1", 1);
  Write(C("longname1"), "long");
  Write(C(alias), "upper twin");
  Write(C(Lower(alias)), "lower twin");
  std::string line = ListedName("longname1");
  // The comparison is folded because typing the line in either case must not reach one of the twin
  // files.
  EXPECT_NE(dos::Cp850UpperText(line), alias);
  EXPECT_EQ(DosDelete(line.c_str()), NO_ERROR);
  // HostNames returns the names in byte order, so the upper-case twin comes before the lower-case
  // one.
  EXPECT_EQ(HostNames(C()), (std::vector<std::string>{alias, Lower(alias)}))
      << "erasing the line " << line << " must erase longname1 and nothing else";
}

TEST_F(NamesTest, AChangeFromOutsideIsSeenAtTheNextUse) {
  Write(C("a.txt"), "first");
  LetTheFolderRest();
  // This lookup leaves a table that may be kept, so the next one fails unless the outside change
  // is noticed from the folder itself.
  ASSERT_EQ(dos::ExistingHostPath("A.TXT").value_or(""), C("a.txt").string());
  Write(C("A.TXT"), "second");
  EXPECT_FALSE(dos::ExistingHostPath("a.txt").has_value())
      << "a twin made by another program must be seen by the next lookup";
  fs::remove(C("A.TXT"));
  LetTheFolderRest();
  ASSERT_EQ(ListedName("a.txt"), "a.txt");
  Write(C("b c.txt"));
  EXPECT_EQ(dos::ExistingHostPath("B C.TXT").value_or(""), C("b c.txt").string());
  // Changed in the same tick as the listing before it.
  ASSERT_EQ(ListedName("b c.txt"), dos::AliasFor("b c.txt", 1));
  // There is no pause here, so the folder's time stamp may be the same before and after this
  // write. The twin is found only if a listing taken in the tick of a change is not relied upon.
  Write(C("B C.TXT"));
  EXPECT_FALSE(dos::ExistingHostPath("b c.txt").has_value());
}

// The I/O threads match a selected name in the source folder they hold open: that must
// answer as the folder's path does, also once another program changed the folder.
TEST_F(NamesTest, AFolderHeldOpenMatchesANameAsItsPathDoes) {
  Write(C("Report.txt"), "r");
  Write(C("long name.txt"), "l");
  LetTheFolderRest();
  const std::string dir = (root_ / "c").string();
  // The open descriptor stays tied to this folder while its entries change, and O_DIRECTORY makes
  // the call fail for anything that is not a folder.
  const int held = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  auto& tables = dos::NameTables::Instance();
  auto expectSame = [&](const std::string& name, const char* when) {
    // First in the folder held, which must not take a table the change left behind.
    const dos::ComponentMatch inHeld = tables.MatchIn(held, dir, name);
    const dos::ComponentMatch byPath = tables.Match(dir, name);
    EXPECT_EQ(inHeld.kind, byPath.kind) << name << " " << when;
    EXPECT_EQ(inHeld.host, byPath.host) << name << " " << when;
    // Both answers must agree on having a status before either is read; after that the equal inode
    // shows that they mean the same file.
    ASSERT_EQ(inHeld.status.has_value(), byPath.status.has_value()) << name << " " << when;
    if (byPath.status) {
      EXPECT_EQ(inHeld.status->st_ino, byPath.status->st_ino) << name;
    }
  };
  const std::string alias = ListedName("long name.txt");
  for (const std::string& name : {std::string("REPORT.TXT"), alias, std::string("NONE.TXT")}) {
    expectSame(name, "as listed");
  }
  // The change is not noted to the library, so the lookup through the descriptor must find out by
  // itself that its table is out of date.
  Write(C("REPORT.TXT"), "a twin made from outside");
  expectSame("REPORT.TXT", "with a twin");
  fs::remove(C("Report.txt"));
  expectSame("REPORT.TXT", "once the twin took its place");
  // The comparison above would also pass if both ways gave the same wrong answer, so the expected
  // host is stated once outright.
  EXPECT_EQ(tables.MatchIn(held, dir, "REPORT.TXT").host, "REPORT.TXT");
  close(held);
}

TEST_F(NamesTest, NotedChangesKeepEveryNameAsAListingShowsIt) {
  for (const char* name : {"alpha beta", "Makefile", "README.TXT", "x.tar.gz"}) Write(C(name));
  fs::create_directories(C("Sub"));
  Write(C("Sub/inner file.txt"));
  LetTheFolderRest();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other: gamma delta must exist before a real file takes its alias, and
  // each one changes the disk first and notes it afterwards.
  const Step steps[] = {
      {"a long name made", [&] { dos::NoteCreated(Write(C("gamma delta")).string()); }},
      {"a plain name made", [&] { dos::NoteCreated(Write(C("NEW.TXT")).string()); }},
      {"a twin made", [&] { dos::NoteCreated(Write(C("readme.txt")).string()); }},
      {"a real name taking an alias",
       [&] { dos::NoteCreated(Write(C(dos::AliasFor("gamma delta", 1))).string()); }},
      {"a plain name removed",
       [&] {
         fs::remove(C("Makefile"));
         dos::NoteRemoved(C("Makefile").string());
       }},
      {"a long name renamed",
       [&] {
         fs::rename(C("alpha beta"), C("Alpha Beta 2"));
         dos::NoteRenamed(C("alpha beta").string(), C("Alpha Beta 2").string());
       }},
      {"a folder renamed",
       [&] {
         fs::rename(C("Sub"), C("Other Sub"));
         dos::NoteRenamed(C("Sub").string(), C("Other Sub").string());
       }},
  };
  // Listing Sub before the steps lets a table be kept for it, so the later rename has to deal with
  // a folder that already has one.
  ASSERT_TRUE(dos::ListNamedEntries(C("Sub").string()).ok());
  for (const auto& step : steps) {
    // The root is listed before every step so that the note meets an existing table; without one
    // the next listing would simply read the disk.
    ASSERT_TRUE(dos::ListNamedEntries(C().string()).ok());
    step.change();
    for (const fs::path& folder : {C(), C("Other Sub")}) {
      if (!fs::exists(folder)) continue;
      auto listed = dos::ListNamedEntries(folder.string());
      ASSERT_TRUE(listed.ok()) << step.what;
      // The reference is built from the names on disk and knows nothing of the notes, so a
      // forgotten or doubled entry shows up here.
      EXPECT_EQ(*listed, dos::NameTable::From(HostNames(folder)).Entries())
          << "after " << step.what << ", " << folder << " shows other names than it holds";
      // Equal lists are not enough: each shown name must also open the entry on its own line,
      // which could fail if the lookup still used an old alias.
      for (const auto& entry : *listed) {
        auto match = dos::MatchComponent(folder.string(), entry.program);
        EXPECT_EQ(match.host, entry.host) << "after " << step.what << ", the line "
                                          << entry.program << " opens another entry";
      }
    }
  }
}

// The base services note what they change: the folder's kept table goes on showing
// what a listing shows, twins and aliases that move included.
TEST_F(NamesTest, ChangesThroughTheBaseServicesKeepEveryNameAsAListingShowsIt) {
  for (const char* name : {"alpha beta", "Makefile", "README.TXT", "notes.txt"}) Write(C(name));
  fs::create_directories(C("Sub"));
  Write(C("Sub/inner file.txt"));
  LetTheFolderRest();
  // The alias is taken before the first step, as a program holding a listed line would do, and is
  // used for the move some steps later.
  const std::string alphaAlias = ListedName("alpha beta");
  struct Step {
    const char* what;
    std::function<APIRET()> change;
  };
  // The order matters: COPY.MK is made, then replaced, then deleted, and NEW DIR is removed
  // through the alias it is listed under at that moment.
  const Step steps[] = {
      {"a copy under a plain name", [] { return DosCopy("MAKEFILE", "COPY.MK", 0); }},
      {"a copy that replaces", [] { return DosCopy("README.TXT", "COPY.MK", DCPY_EXISTING); }},
      {"a copy onto another case of a name",
       [] { return DosCopy("README.TXT", "NOTES.TXT", DCPY_EXISTING); }},
      {"a long name moved", [&] { return DosMove(alphaAlias.c_str(), "gamma delta"); }},
      {"a folder made", [] { return DosCreateDir("NEW DIR", nullptr); }},
      {"a file made",
       [] {
         // Both returns below are cast because a lambda without a declared return type needs the
         // same type in each of them.
         FILE* file = DosFopen("made file.txt", "w");
         if (file == nullptr) return static_cast<APIRET>(ERROR_ACCESS_DENIED);
         std::fclose(file);
         return static_cast<APIRET>(NO_ERROR);
       }},
      {"a file deleted", [] { return DosDelete("COPY.MK"); }},
      {"a folder moved", [] { return DosMove("SUB", "OTHER"); }},
      {"a folder removed", [] { return DosDeleteDir(ListedName("NEW DIR").c_str()); }},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(dos::ListNamedEntries(C().string()).ok());
    // A step that failed would leave the folder unchanged and the comparison below would pass for
    // nothing, so success is required first.
    ASSERT_EQ(step.change(), static_cast<APIRET>(NO_ERROR)) << step.what;
    auto listed = dos::ListNamedEntries(C().string());
    ASSERT_TRUE(listed.ok()) << step.what;
    EXPECT_EQ(*listed, dos::NameTable::From(HostNames(C())).Entries())
        << "after " << step.what << ", C:\\ shows other names than it holds";
  }
}

// A copy's target folder keeps its own names while it fills; a table kept for the folder
// (a pane's) is kept up to date, and a folder without one shows the copies when listed.
TEST_F(NamesTest, CopiesIntoATargetFolderShowAsAListingShowsThem) {
  for (const char* name : {"long name one.txt", "Makefile", "readme.txt", "x y.gz"}) {
    Write(C(name), name);
  }
  // Each round starts with an emptied D: drive. In one a listing exists that the copies must keep
  // up to date, in the other the first listing comes after them.
  for (bool listedBefore : {true, false}) {
    SCOPED_TRACE(listedBefore ? "a folder listed before" : "a folder not listed before");
    fs::remove_all(D());
    fs::create_directories(D());
    Write(D("README.TXT"), "twin of the copy");
    Write(D("kept file.txt"), "kept");
    LetTheFolderRest();
    if (listedBefore) {
      ASSERT_TRUE(dos::ListNamedEntries(D().string()).ok());
    }
    auto folder = dos::TargetFolder::Open("D:\\");
    ASSERT_NE(folder, nullptr);
    for (const char* name : {"long name one.txt", "Makefile", "readme.txt", "x y.gz"}) {
      // The source is named by its listed name, an alias for the long ones, so the copy has to
      // find the host name behind it.
      const std::string program = ListedName(name);
      ASSERT_EQ(dos::CopyInto(("C:\\" + program).c_str(), folder.get()), NO_ERROR) << name;
    }
    auto listed = dos::ListNamedEntries(D().string());
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(*listed, dos::NameTable::From(HostNames(D())).Entries())
        << "D:\\ shows other names than it holds after the copies";
  }
}

// A file another program makes in a copy's target folder while the copy fills it is
// shown by the next listing, though the folder's kept table followed every copy.
TEST_F(NamesTest, AFileMadeFromOutsideDuringACopyIsListedAfterIt) {
  for (int i = 0; i < 5; ++i) Write(C("F" + std::to_string(i) + ".TXT"), std::string(100, 'x'));
  Write(D("OLD.TXT"), "old");
  LetTheFolderRest();
  ASSERT_TRUE(dos::ListNamedEntries(D().string()).ok());
  auto folder = dos::TargetFolder::Open("D:\\");
  ASSERT_NE(folder, nullptr);
  for (int i = 0; i < 5; ++i) {
    // The outside file comes between two copies, a tick after the last one.
    if (i == 2) {
      // The pauses on both sides give the outside file a time stamp of its own. The next copy then
      // stamps the folder later still, so a table that took the newest stamp as its own work would
      // miss the file.
      LetTheFolderRest();
      Write(D("outside.txt"), "made elsewhere");
      LetTheFolderRest();
    }
    const std::string name = "C:\\F" + std::to_string(i) + ".TXT";
    ASSERT_EQ(dos::CopyInto(name.c_str(), folder.get()), NO_ERROR) << name;
  }
  // The target is released before the folder is listed, so whatever it does at its end is included
  // in the check.
  folder.reset();
  auto listed = dos::ListNamedEntries(D().string());
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(*listed, dos::NameTable::From(HostNames(D())).Entries())
      << "the pane of D:\\ would not show the file made there during the copy";
}

TEST_F(NamesTest, ManyFoldersAndTwoThreadsKeepTheirNames) {
  for (int i = 0; i < 80; ++i) Write(C("Folder " + std::to_string(i) + "/long file name.txt"));
  for (int i = 0; i < 80; ++i) {
    std::string folder = C("Folder " + std::to_string(i)).string();
    // The file is alone in its folder, so its first choice is known without asking for a listing.
    EXPECT_EQ(dos::MatchComponent(folder, dos::AliasFor("long file name.txt", 1)).host,
              "long file name.txt")
        << "in " << folder;
  }
  for (int i = 0; i < 100; ++i) Write(C("Folder 0/kept " + std::to_string(i) + ".txt"));
  LetTheFolderRest();
  const fs::path busy = C("Folder 0");
  // The worker makes 300 files and after every third removes the one numbered i / 3: at 0 it
  // removes made 0, at 297 made 99. That file exists each time because i / 3 is not above i. In
  // the end 200 remain.
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      dos::NoteCreated(Write(busy / ("made " + std::to_string(i) + ".txt")).string());
      if (i % 3 == 0) {
        fs::path gone = busy / ("made " + std::to_string(i / 3) + ".txt");
        fs::remove(gone);
        dos::NoteRemoved(gone.string());
      }
    }
  });
  // The files looked up here are not touched by the worker, so each answer must be right whatever
  // state the folder is in. The checks do not return early, since leaving with the thread still
  // joinable would end the program.
  for (int round = 0; round < 100; ++round) {
    int kept = round % 100;
    EXPECT_EQ(dos::ExistingHostPath("C:\\FOLDER 0\\KEPT " + std::to_string(kept) + ".TXT")
                  .value_or("(none)"),
              (busy / ("kept " + std::to_string(kept) + ".txt")).string());
    EXPECT_TRUE(dos::ListNamedEntries(busy.string()).ok());
  }
  worker.join();
  // Compared after the join, when the folder no longer changes: one long name, 100 kept files and
  // 200 made ones, 301 names in all.
  EXPECT_EQ(*dos::ListNamedEntries(busy.string()),
            dos::NameTable::From(HostNames(busy)).Entries());
}

TEST(CodePage, ConvertsBothWaysAndMarksWhatItCannotShow) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter e would become part of it.
  EXPECT_EQ(dos::Utf8ToCp850("Gr\xc3\xbc\xc3\x9f"
                             "e \xe2\x94\x82"),
            "Gr\x81\xe1"
            "e \xb3");
  EXPECT_EQ(dos::Cp850ToUtf8("Gr\x81\xe1"
                             "e \xb3"),
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x94\x82");
  // One question mark stands for a whole character: the three bytes of the first letter give one,
  // and so does the stray byte at the end.
  EXPECT_EQ(dos::Utf8ToCp850("\xe4\xb8\xad"
                             "x\xff"),
            "?x?");
  std::string all;
  // The counter is an int because an unsigned char could not reach 0x100 and the loop would not
  // end. The 224 bytes from 0x20 up must each survive the way to UTF-8 and back, so no two may
  // share a character.
  for (int b = 0x20; b < 0x100; ++b) all += static_cast<char>(b);
  EXPECT_EQ(dos::Utf8ToCp850(dos::Cp850ToUtf8(all)), all);
}

}  // namespace

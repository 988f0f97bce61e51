// SPDX-License-Identifier: GPL-3.0-or-later
// tests/dos/name_table_test.cpp: the alias generator and the per-folder name table, built
// from lists of host names without touching the disk.
#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>
#include <random>
#include <regex>
#include <set>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/name_table.h"
#include "platform/dos/core/short_names.h"
#include "support/case_name.h"

namespace {

// Runs dos::AliasFor and dos::NameTable on fixed lists of names and checks three things: the form
// of an alias, the way back from a shown name to its host entry, and the upkeep of a table after a
// change. Insert and Erase answer false when the table cannot follow a change in place, and the
// caller then has to build a new one. Most upkeep tests therefore take a freshly built table as
// the reference for a changed one. The AliasMemory tests hand one memory to successive calls, so
// their order matters. The pattern here is shared by several tests and allows at most eight
// characters, not starting with a tilde, plus an optional extension of one to three.
const std::regex kValidAlias("[A-Z0-9_][A-Z0-9_~]{0,7}(\\.[A-Z0-9_]{1,3})?");

// The shape is regex text that has to fit the alias from end to end, so the dot before an
// extension must be escaped in it.
struct AliasCase {
  const char* what;
  const char* host;   // UTF-8
  const char* shape;  // what its first-choice alias must look like
};

// GoogleTest finds this overload through the argument's namespace and prints the label; without it
// a failing row would be shown as the raw bytes of the struct.
void PrintTo(const AliasCase& c, std::ostream* out) { *out << c.what; }

class AliasShapeTest : public testing::TestWithParam<AliasCase> {};

TEST_P(AliasShapeTest, AnAliasKeepsTheNameRecognisable) {
  const AliasCase& c = GetParam();
  // Clash number 1 asks for the first choice, the alias a name gets when nothing else in its
  // folder competes for it.
  std::string alias = dos::AliasFor(c.host, 1);
  EXPECT_TRUE(std::regex_match(alias, std::regex(c.shape)))
      << "\"" << c.host << "\" is listed as " << alias << ", expected the shape " << c.shape;
  EXPECT_EQ(alias, dos::AliasFor(c.host, 1)) << "the alias must not change between listings";
}

// In each row the part before the dot comes to eight characters: up to four kept letters, a tilde,
// and hash characters for the rest. "Documents" keeps four and gets three, while "x y" keeps two
// and gets five. In "-a_b-c d" the dashes and the blank drop out, which leaves a_bcd and so A_BC.
INSTANTIATE_TEST_SUITE_P(
    All, AliasShapeTest,
    testing::Values(
        AliasCase{"a folder name", "Documents", "DOCU~[A-Z0-9]{3}"},
        AliasCase{"blanks and accents", "Projets \xc3\xa9t\xc3\xa9 2024", "PROJ~[A-Z0-9]{3}"},
        AliasCase{"an accented first letter", "\xc3\x89t\xc3\xa9 2024.txt",
                  "ETE2~[A-Z0-9]{3}\\.TXT"},
        AliasCase{"numbered tracks", "Piste 12 - \xc3\x89t\xc3\xa9.mp3",
                  "PIST~[A-Z0-9]{3}\\.MP3"},
        AliasCase{"the last extension counts", "report 2024.final.pdf",
                  "REPO~[A-Z0-9]{3}\\.PDF"},
        AliasCase{"a dot-name without extension", ".bashrc", "BASH~[A-Z0-9]{3}"},
        AliasCase{"a dot-name with an extension", ".config.bak", "CONF~[A-Z0-9]{3}\\.BAK"},
        AliasCase{"a short stem gets more hash", "x y.gz", "XY~[A-Z0-9]{5}\\.GZ"},
        AliasCase{"a long extension is cut", "notes.markdown", "NOTE~[A-Z0-9]{3}\\.MAR"},
        AliasCase{"punctuation is left out", "-a_b-c d", "A_BC~[A-Z0-9]{3}"},
        AliasCase{"a device name with an extension", "con.txt", "CON~[A-Z0-9]{4}\\.TXT"},
        AliasCase{"no legal character at all", "\xe4\xb8\xad\xe6\x96\x87.doc",
                  "[A-Z0-9]{4}~[A-Z0-9]{3}\\.DOC"},
        AliasCase{"bytes that are no UTF-8",
                  "\xff\xfe"
                  "ab\xc3",
                  "AB~[A-Z0-9]{5}"},
        AliasCase{"only dots", "...", "[A-Z0-9]{4}~[A-Z0-9]{3}"}),
    case_name::ByWhat());

// The shape rows would still pass if the hash itself changed, because they accept any letters and
// digits after the tilde. Exact texts are needed to notice that.
TEST(AliasShape, AliasesStayTheSameFromOneVersionToTheNext) {
  // Users type them and keep them in scripts and configuration files.
  const std::pair<const char*, const char*> known[] = {
      {"Documents", "DOCU~16L"},
      {"Piste 1 - \xc3\x89t\xc3\xa9.mp3", "PIST~309.MP3"},
      {".bashrc", "BASH~CU6"},
      {"My Documents", "MYDO~FBU"}};
  for (const auto& [host, alias] : known) {
    EXPECT_EQ(dos::AliasFor(host, 1), alias)
        << "\"" << host << "\" is listed under another name";
  }
}

TEST(AliasNumbers, EveryClashNumberGivesAValidDistinctAlias) {
  // The four hosts cover a long stem, a name with two dots, a stem without one legal character and
  // a stem of a single letter.
  for (const char* host : {"Documents", "x y.tar.gz", "\xe4\xb8\xad.doc", "a"}) {
    std::set<std::string> seen;
    // Numbers 1 to 3000 must all give different aliases for one host, since a table settles a
    // clash by moving to another number. The assertions stop the test at the first bad number
    // instead of reporting thousands.
    for (unsigned number = 1; number <= 3000; ++number) {
      std::string alias = dos::AliasFor(host, number);
      ASSERT_TRUE(std::regex_match(alias, kValidAlias))
          << "clash number " << number << " of \"" << host << "\" gives " << alias;
      ASSERT_TRUE(seen.insert(alias).second)
          << "clash number " << number << " of \"" << host << "\" repeats " << alias;
    }
    // Far larger numbers are checked for form but not for distinctness. Written in decimal,
    // 1,000,000 has seven digits, which with the tilde would fill all eight places and leave none
    // for the leading character the pattern demands.
    for (unsigned number : {999'999u, 1'000'000u, 123'456'789u, 4'294'967'295u}) {
      std::string alias = dos::AliasFor(host, number);
      EXPECT_TRUE(std::regex_match(alias, kValidAlias))
          << "clash number " << number << " of \"" << host << "\" gives " << alias;
    }
  }
}

// The fallback text contains blanks and parentheses, so it can't equal a valid alias, and an entry
// missing from the table shows up plainly in the failure message.
std::string ProgramName(const dos::NameTable& table, const std::string& host) {
  return table.ProgramName(host).value_or("(not listed)");
}

// The long name would like the alias that is also the name of a real file. That file has a twin in
// lower case, so neither twin is shown under its own name and the text looks free. Giving it to
// the long name would make one line carry the name of another file.
TEST(NameTable, ARealNameAndEveryTwinsFoldedNameAreKeptFromAliases) {
  // A third entry whose alias would be a twin's own name.
  const std::string alias = dos::AliasFor("longname1", 1);
  std::string lower = alias;
  // The cast matters because std::tolower is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto table = dos::NameTable::From({"longname1", alias, lower});
  std::set<std::string> folded;
  for (const auto& entry : table.Entries()) {
    EXPECT_TRUE(std::regex_match(entry.program, kValidAlias)) << entry.host;
    // Uniqueness is tested on folded names because lookups ignore case: two lines that differ in
    // case alone would be the same name when typed.
    std::string upper = entry.program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(upper).second) << "two lines read " << entry.program;
    EXPECT_NE(upper, alias) << "the line " << entry.program << " (for " << entry.host
                            << ") would open the file " << alias;
    // Every shown name has to lead back to the entry it was made for, which is stricter than the
    // names merely being different.
    auto match = table.Match(entry.program);
    EXPECT_EQ(match.kind, dos::ComponentMatch::kFound) << entry.program;
    EXPECT_EQ(match.host, entry.host) << "opening the line " << entry.program;
  }

  // The file that really bears an alias keeps it; the long name takes its next choice.
  auto clash =
      dos::NameTable::From({"long name here.txt", dos::AliasFor("long name here.txt", 1)});
  // The real file is a plain name without a twin and so holds the text of choice 1; the long name
  // is expected to end up with exactly choice 2.
  EXPECT_EQ(ProgramName(clash, "long name here.txt"), dos::AliasFor("long name here.txt", 2));
}

// Each name contains a blank and needs an alias, and all of them share PIST and MP3. Three
// characters out of 36 give 46,656 endings, fewer than the 50,000 names, so the table can't get by
// on first choices of that form.
TEST(NameTable, ClashesInABigFolderAreSettledWithValidUniqueNames) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 50000; ++i) hosts.push_back("Piste " + std::to_string(i) + ".mp3");
  auto table = dos::NameTable::From(hosts);
  std::set<std::string> seen;
  for (const auto& entry : table.Entries()) {
    ASSERT_TRUE(std::regex_match(entry.program, kValidAlias)) << entry.host;
    ASSERT_TRUE(seen.insert(entry.program).second) << "two lines read " << entry.program;
  }
  // Without the count, a table that dropped entries would still pass the checks for validity and
  // uniqueness.
  EXPECT_EQ(seen.size(), hosts.size());
}

// For twins and for a missing name the expected host is empty, so a match that is not kFound must
// not hint at an entry either.
struct MatchCase {
  const char* what;
  const char* typed;  // code page 850
  dos::ComponentMatch::Kind kind;
  const char* host;  // the entry found; an alias is named by its host's "@host"
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what; }

class TableMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(TableMatchTest, ANameFindsTheEntryItShows) {
  // The list mixes a plain name, a long one, a pair of twins, an accented name that code page 850
  // can show and one that it can't.
  const std::vector<std::string> hosts = {"Makefile",  "My Documents",    "notes.txt",
                                          "NOTES.TXT", "caf\xc3\xa9.txt", "\xe4\xb8\xad.doc"};
  auto table = dos::NameTable::From(hosts);
  const MatchCase& c = GetParam();
  std::string typed = c.typed;
  // The alias is asked from the table just built rather than from AliasFor, because the one a twin
  // ends up with depends on its neighbours. The table must therefore exist before the typed name
  // is worked out.
  if (typed[0] == '@') typed = ProgramName(table, typed.substr(1));
  auto match = table.Match(typed);
  EXPECT_EQ(match.kind, c.kind) << "typed \"" << typed << "\" (" << c.what << ")";
  EXPECT_EQ(match.host, c.host) << "typed \"" << typed << "\" (" << c.what << ")";
}

// Typed names are code page 850 bytes and hosts are UTF-8: 0x90 is the capital É, which must find
// the host's small é. Either twin's exact name is refused as ambiguous, and its alias is the way
// to reach it.
INSTANTIATE_TEST_SUITE_P(
    All, TableMatchTest,
    testing::Values(
        MatchCase{"a plain name in its own case", "Makefile", dos::ComponentMatch::kFound,
                  "Makefile"},
        MatchCase{"a plain name in another case", "MAKEFILE", dos::ComponentMatch::kFound,
                  "Makefile"},
        MatchCase{"a long host name in another case", "my documents",
                  dos::ComponentMatch::kFound, "My Documents"},
        MatchCase{"an alias", "@My Documents", dos::ComponentMatch::kFound, "My Documents"},
        MatchCase{"an accented name in upper case", "CAF\x90.TXT", dos::ComponentMatch::kFound,
                  "caf\xc3\xa9.txt"},
        MatchCase{"an alias of a name code page 850 lacks", "@\xe4\xb8\xad.doc",
                  dos::ComponentMatch::kFound, "\xe4\xb8\xad.doc"},
        MatchCase{"a twin by its exact name", "notes.txt", dos::ComponentMatch::kTwins, ""},
        MatchCase{"the other twin by its exact name", "NOTES.TXT", dos::ComponentMatch::kTwins,
                  ""},
        MatchCase{"a twin by its alias", "@NOTES.TXT", dos::ComponentMatch::kFound,
                  "NOTES.TXT"},
        MatchCase{"the other twin by its alias", "@notes.txt", dos::ComponentMatch::kFound,
                  "notes.txt"},
        MatchCase{"a name the folder lacks", "README", dos::ComponentMatch::kMissing, ""}),
    case_name::ByWhat());

// The last field is the expected return value of Insert or Erase, so a row fails both when the
// table refuses a change it could follow and when it accepts one it could not.
struct ChangeCase {
  const char* what;
  std::vector<std::string> before;
  bool insert;       // else erase
  std::string host;  // "@name" stands for the first-choice alias of name
  bool inPlace;      // the table can follow the change without being built again
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.what; }

// A leading @ gives a real file whose own name equals another name's first-choice alias. Unlike
// the @ of the match cases, it is worked out from the name alone, without a table.
std::string Expand(const std::string& host) {
  return host[0] == '@' ? dos::AliasFor(host.substr(1), 1) : host;
}

class TableChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(TableChangeTest, AChangeInPlaceShowsWhatANewListingWould) {
  const ChangeCase& c = GetParam();
  std::vector<std::string> before;
  for (const auto& host : c.before) before.push_back(Expand(host));
  const std::string host = Expand(c.host);
  std::vector<std::string> after = before;
  if (c.insert) {
    after.push_back(host);
  } else {
    // An erase row must name a host from its own list, since erasing at end() is undefined.
    after.erase(std::find(after.begin(), after.end(), host));
  }
  auto table = dos::NameTable::From(before);
  bool kept = c.insert ? table.Insert(host) : table.Erase(host);
  EXPECT_EQ(kept, c.inPlace) << c.what;
  // A refused change must leave the table as it was, so it is then compared with a listing of the
  // old names, not the new ones.
  const auto& expected = kept ? after : before;
  EXPECT_EQ(table.Entries(), dos::NameTable::From(expected).Entries())
      << c.what << ": the table would show other names than a listing of the folder";
}

// A change is refused where another entry's shown name would have to move. When one of three long
// twins goes, the other two are still twins and keep their aliases; when one of two goes, the
// survivor stops being a twin. Likewise, erasing a real name that held an alias frees that alias
// for the long name.
INSTANTIATE_TEST_SUITE_P(
    All, TableChangeTest,
    testing::Values(
        ChangeCase{"a long name comes", {"alpha beta", "Makefile"}, true, "gamma delta", true},
        ChangeCase{"a plain name comes", {"alpha beta"}, true, "README.TXT", true},
        ChangeCase{"a twin comes", {"readme.txt", "alpha beta"}, true, "README.TXT", false},
        ChangeCase{"a real name takes an alias", {"alpha beta"}, true, "@alpha beta", false},
        ChangeCase{"a long name whose alias a real name holds",
                   {"@alpha beta"},
                   true,
                   "alpha beta",
                   false},
        ChangeCase{
            "a long name goes", {"alpha beta", "gamma delta"}, false, "alpha beta", true},
        ChangeCase{"a plain name goes", {"alpha beta", "Makefile"}, false, "Makefile", true},
        ChangeCase{"a twin goes", {"readme.txt", "README.TXT"}, false, "README.TXT", false},
        ChangeCase{"the real name an alias gave way to goes",
                   {"alpha beta", "@alpha beta"},
                   false,
                   "@alpha beta",
                   false},
        ChangeCase{"an unrelated name goes while a clash stands",
                   {"alpha beta", "@alpha beta", "gamma delta"},
                   false,
                   "gamma delta",
                   true},
        ChangeCase{"one of three long twins goes",
                   {"My Docs", "my docs", "MY DOCS"},
                   false,
                   "my docs",
                   true},
        ChangeCase{
            "one of two long twins goes", {"My Docs", "my docs"}, false, "my docs", false}),
    case_name::ByWhat());

TEST(NameTable, ChangesInPlaceAlwaysMatchANewListing) {
  // Names that make twins, real names holding aliases and clashes.
  std::vector<std::string> pool = {"readme.txt", "README.TXT", "alpha beta", "Alpha Beta",
                                   "gamma",      "GAMMA",      "x.tar.gz",   ".profile"};
  for (const char* name : {"alpha beta", "Alpha Beta", "x.tar.gz"}) {
    // Files that bear the first and second choices of the long names push those names on to later
    // numbers, and removing them lets the names move back.
    pool.push_back(dos::AliasFor(name, 1));
    pool.push_back(dos::AliasFor(name, 2));
  }
  // The standard fixes the output of mt19937 for a given seed, and the plain remainder avoids a
  // distribution, whose results may differ between libraries. The step in a failure message can
  // thus be reached again.
  std::mt19937 random(12345);
  std::set<std::string> present;
  auto table = dos::NameTable::From({});
  int inPlace = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::string& host = pool[random() % pool.size()];
    // Each step toggles one name: a name that is absent is added, one that is present is removed.
    bool insert = present.count(host) == 0;
    bool kept = insert ? table.Insert(host) : table.Erase(host);
    if (insert) {
      present.insert(host);
    } else {
      present.erase(host);
    }
    std::vector<std::string> names(present.begin(), present.end());
    // After a refusal the table still describes the old folder, so it is replaced by one built
    // from the names now present. The set is updated in either case and stays the true picture of
    // the folder.
    if (!kept) {
      table = dos::NameTable::From(names);
      continue;
    }
    ++inPlace;
    ASSERT_EQ(table.Entries(), dos::NameTable::From(names).Entries())
        << "after " << (insert ? "adding " : "removing ") << host << " at step " << step;
  }
  // A table that refused everything would be rebuilt each time and pass every comparison, so at
  // least 1001 of the 3000 steps must have been followed in place.
  EXPECT_GT(inPlace, 1000) << "most changes must not need a new listing";
}

// A folder of plain names only is kept without the maps until it changes; it must answer
// every question as the same folder kept in the maps does (that one is made here by
// listing one more name, a long one, and removing it again).
TEST(NameTable, AFolderOfPlainNamesAnswersAsTheMapsWould) {
  // The folders range from empty to names with a dollar sign, a dash or an accent, and include
  // DOCU~16L, a real file that bears the alias of "Documents".
  const std::vector<std::vector<std::string>> folders = {
      {},
      {"Makefile"},
      {"README.TXT", "config.sys", "caf\xc3\xa9.txt", "$RECYCLE.BIN", "A", "x_y-z.c"},
      {"DOCU~16L", "Makefile", "b.dat", "Z.DAT"},
  };
  const std::string decoy = "a decoy long name.txt";
  struct Change {
    bool insert;
    std::string host;
  };
  // The changes build on each other: new.txt is added before it is removed, and the long name
  // forces a table of plain names to start giving aliases.
  const std::vector<Change> changes = {{true, "new.txt"},         {true, "MAKEFILE"},
                                       {true, "long name 1.doc"}, {false, "new.txt"},
                                       {true, "Readme.Txt"},      {false, "b.dat"}};
  for (const auto& hosts : folders) {
    SCOPED_TRACE(testing::PrintToString(hosts));
    auto plain = dos::NameTable::From(hosts);
    std::vector<std::string> withDecoy = hosts;
    withDecoy.push_back(decoy);
    auto maps = dos::NameTable::From(withDecoy);
    // The decoy has to go in place. If the table refused, it would still list one name more than
    // the plain one and the two could not be compared.
    ASSERT_TRUE(maps.Erase(decoy));
    // The lambda refers to both tables and so sees them as they are at each call. A failed
    // assertion inside it leaves the lambda, not the test.
    auto same = [&](const char* when) {
      ASSERT_EQ(plain.Size(), maps.Size()) << when;
      std::vector<unsigned char> plainTypes, mapTypes;
      auto entries = plain.Entries(&plainTypes);
      ASSERT_EQ(entries, maps.Entries(&mapTypes)) << when;
      EXPECT_EQ(plainTypes, mapTypes) << when;
      // The questions include a name neither table holds, the removed decoy, which must have left
      // no trace, and each entry's host and shown names in their own, upper and lower case.
      std::vector<std::string> asked = {"MISSING.TXT", decoy};
      for (const auto& entry : entries) {
        asked.push_back(entry.host);
        asked.push_back(entry.program);
        asked.push_back(dos::Cp850UpperText(entry.program));
        std::string lower = entry.program;
        for (char& c : lower)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        asked.push_back(lower);
      }
      for (const auto& name : asked) {
        EXPECT_EQ(plain.ProgramName(name), maps.ProgramName(name)) << when << ": " << name;
        auto a = plain.Match(name);
        auto b = maps.Match(name);
        EXPECT_EQ(a.kind, b.kind) << when << ": " << name;
        EXPECT_EQ(a.host, b.host) << when << ": " << name;
      }
    };
    same("as listed");
    for (const Change& change : changes) {
      const bool plainKept =
          change.insert ? plain.Insert(change.host) : plain.Erase(change.host);
      const bool mapsKept = change.insert ? maps.Insert(change.host) : maps.Erase(change.host);
      ASSERT_EQ(plainKept, mapsKept) << change.host;
      // Once refused, a change leaves both tables behind the folder, so later changes would
      // compare stale states. Adding MAKEFILE beside Makefile, for instance, makes twins.
      if (!plainKept) break;
      same(change.host.c_str());
    }
  }
}

// A listing read ahead takes its entries straight from the names when they are all
// plain, without a table: it must show what the table would, or leave the listing to one.
TEST(NameTable, PlainEntriesAreTheTablesOrNone) {
  struct Case {
    const char* name;
    std::vector<dos::NameTable::Listed> listed;
    bool plain;
  };
  // One unsuitable name turns down the whole listing. The accented name is refused here although a
  // full table can show it as it is, so the shortcut is stricter than the table. ZETA.TX comes
  // after ZETA.TXT in the input to check the sorting of a name that begins another.
  const Case cases[] = {
      {"Plain", {{"ZETA.TXT", 8}, {"A", 4}, {"b.dat", 8}, {"ZETA.TX", 0}}, true},
      {"Empty", {}, true},
      {"TwinsAlikeButForCase", {{"read.me", 8}, {"B", 4}, {"READ.ME", 8}}, false},
      {"LongName", {{"A.TXT", 8}, {"Documents", 4}}, false},
      {"Accented", {{"caf\xc3\xa9.txt", 8}}, false},
      {"DeviceName", {{"con", 8}}, false},
      {"DotName", {{".bashrc", 8}}, false},
  };
  for (const Case& c : cases) {
    // The names are handed over in a copy because PlainEntries may take them out of the list; the
    // original is needed below for the reference table.
    std::vector<dos::NameTable::Listed> listed = c.listed;
    std::vector<unsigned char> types;
    auto plain = dos::NameTable::PlainEntries(listed, &types);
    ASSERT_EQ(plain.has_value(), c.plain) << c.name;
    if (!plain) {
      // After a refusal the caller still needs the names to build a table, so none may have been
      // moved out before the refusal was certain.
      for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].host, c.listed[i].host) << c.name << ": a name was taken";
      }
      continue;
    }
    std::vector<unsigned char> tableTypes;
    auto table = dos::NameTable::FromListing(c.listed);
    EXPECT_EQ(*plain, table.Entries(&tableTypes)) << c.name;
    EXPECT_EQ(types, tableTypes) << c.name;
  }
}

// A search takes each entry's type from the table's listing instead of reading the
// folder again, so the table must give the type of the right entry, and none for an
// entry it did not list (one replaced since may be of another type).
TEST(NameTable, EachEntryKeepsItsListedTypeUntilReplaced) {
  auto table = dos::NameTable::FromListing(
      {{"zeta.txt", 8}, {"Alpha Folder", 4}, {"link", 10}, {"B.DAT", 0}});
  std::vector<unsigned char> types;
  auto entries = table.Entries(&types);
  ASSERT_EQ(types.size(), entries.size());
  // Sorting moves zeta.txt from first place to last, so its type must move with it; types left in
  // listing order would give 8 to Alpha Folder.
  const std::vector<std::pair<std::string, unsigned char>> listed = {
      {"Alpha Folder", 4}, {"B.DAT", 0}, {"link", 10}, {"zeta.txt", 8}};
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(entries[i].host, listed[i].first) << "entries come in host-name order";
    EXPECT_EQ(types[i], listed[i].second) << entries[i].host << " shows another entry's type";
  }
  // Inserting a name the table already holds is accepted in place, but its old type no longer
  // counts and must read 0.
  ASSERT_TRUE(table.Insert("link"));  // replaced by an entry put in under the same name
  ASSERT_TRUE(table.Insert("NEW.DAT"));
  entries = table.Entries(&types);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].host == "link" || entries[i].host == "NEW.DAT") {
      EXPECT_EQ(types[i], 0) << entries[i].host << " keeps a type no listing gave it";
    }
  }
}

struct TrustCase {
  const char* what;
  timespec listedAt;
  timespec changedAt;
  bool trusted;
};

void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.what; }

class ListingTrustTest : public testing::TestWithParam<TrustCase> {};

TEST_P(ListingTrustTest, AListingInTheTickOfAChangeIsTakenAgain) {
  const TrustCase& c = GetParam();
  EXPECT_EQ(dos::ListingTrusted(c.listedAt, c.changedAt), c.trusted) << c.what;
}

// The times are seconds and nanoseconds. From 1000.999 to 1001.001 is 2 milliseconds, too close
// although the seconds differ, while 899 milliseconds within one second is enough. A stamp with no
// nanoseconds may come from a file system that keeps whole seconds, so 1.5 seconds is still too
// close and 10 seconds is not.
INSTANTIATE_TEST_SUITE_P(
    All, ListingTrustTest,
    testing::Values(
        TrustCase{"long after the change", {1000, 500}, {900, 1}, true},
        TrustCase{"in the same tick", {1000, 2'000'000}, {1000, 1'000'000}, false},
        TrustCase{"a tick later", {1000, 900'000'000}, {1000, 1'000'000}, true},
        TrustCase{"at the same instant", {1000, 1'000'000}, {1000, 1'000'000}, false},
        TrustCase{"a change stamped after the listing", {1000, 0}, {1001, 5}, false},
        TrustCase{"across a second boundary", {1001, 1'000'000}, {1000, 999'000'000}, false},
        TrustCase{"a whole-second stamp a moment ago", {1001, 500'000'000}, {1000, 0}, false},
        TrustCase{"a whole-second stamp long ago", {1010, 0}, {1000, 0}, true}),
    case_name::ByWhat());

}  // namespace

// Names of one group whose first-choice aliases are alike: batch 000 and three more
// "batch N" (the first of them beside it in a folder takes a clash number).
struct Clashing {
  std::string first = "batch 000";
  std::string second;
  std::vector<std::string> others;
};

// Tries "batch 1", "batch 2" and so on, and keeps those with the same first choice as batch 000.
// The first hit becomes the second name, so two further hits mean that all are found. The upper
// limit ends the search if there are too few, and the caller has to check for that.
Clashing FindClashing() {
  Clashing c;
  const std::string taken = dos::AliasFor(c.first, 1);
  for (int i = 1; c.others.size() < 2 && i < 1000000; ++i) {
    std::string name = "batch " + std::to_string(i);
    if (dos::AliasFor(name, 1) != taken) continue;
    if (c.second.empty()) {
      c.second = name;
    } else {
      c.others.push_back(name);
    }
  }
  return c;
}

TEST(AliasMemory, AnAliasStaysWithItsEntryAndIsNeverGivenToAnother) {
  const Clashing c = FindClashing();
  ASSERT_EQ(c.others.size(), 2u) << "the test needs four names whose aliases clash";
  dos::AliasMemory memory;
  // The same memory goes into every later call of this test; that is how a newly built table can
  // know which alias an entry had before.
  auto table = dos::NameTable::FromListing({{c.first}, {c.second}}, &memory);
  const std::string firstAlias = ProgramName(table, c.first);
  const std::string secondAlias = ProgramName(table, c.second);
  ASSERT_NE(secondAlias, firstAlias);

  // batch 000 goes: the other keeps its line's name, in place and in a new listing.
  EXPECT_TRUE(table.Erase(c.first, &memory)) << "nothing else needs to move";
  EXPECT_EQ(ProgramName(table, c.second), secondAlias) << "the alias moved in place";
  // From its name alone the remaining entry would now get its first choice, the same text as that
  // of batch 000. The memory has to hold it to the alias it was shown under.
  table = dos::NameTable::FromListing({{c.second}}, &memory);
  EXPECT_EQ(ProgramName(table, c.second), secondAlias)
      << "listed again after its neighbour went, " << c.second
      << " is shown under another alias";
  EXPECT_EQ(table.Match(firstAlias).kind, dos::ComponentMatch::kMissing)
      << "the alias of the entry that went leads to another entry";

  // A new entry that wants the freed alias gets another, in place and listed anew.
  ASSERT_TRUE(table.Insert(c.others[0], &memory));
  EXPECT_NE(ProgramName(table, c.others[0]), firstAlias)
      << "a new entry was given the alias of an entry that went";
  // A newcomer is listed ahead of the others, so it has the first chance to claim the freed alias
  // and must still be denied it.
  table = dos::NameTable::FromListing({{c.others[1]}, {c.second}, {c.others[0]}}, &memory);
  for (const auto& entry : table.Entries()) {
    EXPECT_NE(entry.program, firstAlias) << entry.host << " took the alias of batch 000";
  }
  EXPECT_EQ(ProgramName(table, c.second), secondAlias);

  // The entry that went comes back under its own alias.
  ASSERT_TRUE(table.Insert(c.first, &memory));
  EXPECT_EQ(ProgramName(table, c.first), firstAlias);
}

TEST(AliasMemory, AFreshStartSettlesClashesFromTheNamesAlone) {
  const Clashing c = FindClashing();
  std::vector<dos::NameTable::Listed> listed = {{c.second}, {"Documents"}, {c.first}};
  std::vector<dos::NameTable::Listed> reversed(listed.rbegin(), listed.rend());
  // Each listing gets a memory of its own, since a shared one would carry the choices of the first
  // over to the second and hide any dependence on order.
  dos::AliasMemory one, other;
  EXPECT_EQ(dos::NameTable::FromListing(listed, &one).Entries(),
            dos::NameTable::FromListing(reversed, &other).Entries())
      << "two listings of one folder in another disk order show other aliases";
}

struct GroupCase {
  const char* what;
  int names;           // batch 000 .. of this many
  const char* prefix;  // every alias begins with it
  size_t mostClashed;  // entries under a clash number at most
};

void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.what; }

class AliasGroupTest : public testing::TestWithParam<GroupCase> {};

TEST_P(AliasGroupTest, ABigGroupGetsMoreHashAndKeepsItsPrefix) {
  const GroupCase& c = GetParam();
  std::vector<std::string> hosts;
  char name[32];
  for (int i = 0; i < c.names; ++i) {
    // The padding gives at least three digits, from "batch 000" to "batch 2999". The blank makes
    // every one of them need an alias.
    std::snprintf(name, sizeof name, "batch %03d", i);
    hosts.push_back(name);
  }
  auto table = dos::NameTable::From(hosts);
  size_t clashed = 0;
  for (const auto& entry : table.Entries()) {
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    EXPECT_EQ(entry.program.rfind(c.prefix, 0), 0u) << entry.host << " is " << entry.program;
    // An entry counts as clashed if its name is neither of the two number 1 aliases, the one with
    // the usual hash or the one with more.
    if (entry.program != dos::AliasMaker(entry.host).For(1, 0) &&
        entry.program != dos::AliasMaker(entry.host).For(1, 1)) {
      ++clashed;
    }
  }
  EXPECT_LE(clashed, c.mostClashed) << c.what << ": too many names under a clash number";
}

// If the hash spreads evenly over 36 characters, 600 names form 179,700 pairs, and with three hash
// characters about four pairs would clash; with four characters it is about 0.1. For 3000 names
// and four characters some 2.7 clashes are to be expected, hence the limit of 4.
INSTANTIATE_TEST_SUITE_P(All, AliasGroupTest,
                         testing::Values(GroupCase{"a few names keep today's aliases", 20,
                                                   "BATC~", 1},
                                         GroupCase{"600 names share more hash", 600, "BAT~", 1},
                                         GroupCase{"3000 names", 3000, "BAT~", 4}),
                         case_name::ByWhat());

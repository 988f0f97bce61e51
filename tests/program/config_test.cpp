// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/config_test.cpp: what a configuration file sets, as the menu, the panes
// and the message boxes show it, for start-up and for Re-read.
#include <gtest/gtest.h>

#include "program/program_run.h"
#include "support/case_name.h"
#include "support/window_ids.h"

namespace {

using program::MenuChecked;
using program::MenuText;

// Each case starts the program on a file and looks at what the user sees.
struct Shown {
  int menuItem;      // a menu item, or 0
  int checked;       // 1 checked, 0 not, -1 not looked at
  const char* text;  // the item's text, or nullptr
};

struct ConfigCase {
  const char* name;
  std::string ini;
  std::vector<Shown> shown;
  int boxes = 0;            // message boxes the reading shows
  const char* script = "";  // more steps before the menu is looked at
};

class ConfigFile : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFile, ShowsItsSettings) {
  const ConfigCase& c = GetParam();
  e2e::TempTree tree;
  std::string script;
  for (int i = 0; i < c.boxes; ++i) script += "answer OK\n";
  script += "wait\n";
  script += c.script;
  for (const Shown& s : c.shown) script += "dump menu " + std::to_string(s.menuItem) + "\n";
  const e2e::Result r = program::RunWithIni(tree, c.ini, script);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(program::Boxes(r.transcript).size(), (size_t)c.boxes) << r.transcript;
  for (const Shown& s : c.shown) {
    if (s.checked >= 0) {
      EXPECT_EQ(MenuChecked(r.transcript, s.menuItem), s.checked == 1)
          << "menu item " << s.menuItem << " with the file:\n"
          << c.ini;
    }
    if (s.text) {
      EXPECT_EQ(MenuText(r.transcript, s.menuItem), s.text)
          << "menu item " << s.menuItem << " with the file:\n"
          << c.ini;
    }
  }
}

std::string LongPieces() {
  // 127 characters make the first piece; the rest of the line is read as a line of its own.
  return "cn01: " + std::string(121, 'x') + "cn02: Second\n";
}

std::string Garbage() {
  std::string junk;
  unsigned seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    junk += (char)(seed >> 16);
  }
  junk += std::string(5000, 'y') + "\n";
  junk += std::string("cn\0\0: x\n", 8);
  return junk + "\ncn03: Survivor\n";
}

const ConfigCase kCases[] = {
    {"KeyInUpperCase", "DELE: Off\n", {{IDM_CHECKERASE, 0, nullptr}}},
    {"NoIsOn", "dele: off\ndele: no\n", {{IDM_CHECKERASE, 1, nullptr}}},
    {"ZeroIsOn", "dele: off\ndele: 0\n", {{IDM_CHECKERASE, 1, nullptr}}},
    {"EmptyIsOn", "dele: off\ndele:\n", {{IDM_CHECKERASE, 1, nullptr}}},
    {"OfflineIsOff", "upco: offline\n", {{IDM_UPDATECOMPARE, 0, nullptr}}},
    {"NoBlankAfterColon", "dele: off\ndele:off\n", {{IDM_CHECKERASE, 1, nullptr}}},
    {"ColonInColumnSix", "dele : off\n", {{IDM_CHECKERASE, 1, nullptr}}},
    {"PlusOffTurnsOn", "plus: off\n", {{IDM_SELECTSUBDIRS, 1, nullptr}}},
    {"PlusOnTurnsOff", "plus: off\nplus: on\n", {{IDM_SELECTSUBDIRS, 0, nullptr}}},
    {"EveryOptionOff",
     "dele: off\nupco: off\ninfo: off\nfils: off\nppro: on\npcom: off\nplus: off\n",
     {{IDM_CHECKERASE, 0, nullptr},
      {IDM_UPDATECOMPARE, 0, nullptr},
      {IDM_SELECTSUBDIRS, 1, nullptr},
      {IDM_FULLDRIVEINFO, 0, nullptr},
      {IDM_DISPLAYNAMES, 0, nullptr},
      {IDM_PAUSEPROGRAMS, 1, nullptr},
      {IDM_PAUSECOMMANDS, 0, nullptr}}},
    {"Defaults",
     "",
     {{IDM_UNSORTED, 0, nullptr},
      {IDM_SORTNAME, 0, nullptr},
      {IDM_SORTEXT, 1, nullptr},
      {IDM_SORTSIZE, 0, nullptr},
      {IDM_SORTDATE, 0, nullptr},
      {IDM_CHECKERASE, 1, nullptr},
      {IDM_UPDATECOMPARE, 1, nullptr},
      {IDM_SELECTSUBDIRS, 0, nullptr},
      {IDM_FULLDRIVEINFO, 1, nullptr},
      {IDM_DISPLAYNAMES, 1, nullptr},
      {IDM_PAUSEPROGRAMS, 0, nullptr},
      {IDM_PAUSECOMMANDS, 1, nullptr},
      {IDM_PROGRAM1, -1, "Program  1\tCtrl+F1"},
      {IDM_PROGRAM1 + 8, -1, "Program  9\tCtrl+F9"},
      {IDM_PROGRAM1 + 9, -1, "Program 10\tCtrl+F10"}}},
    {"LongTitleIsCut",
     "cn05: ABCDEFGHIJKLMNOPQRSTUVWXYZ\n",
     {{IDM_PROGRAM1 + 4, -1, "ABCDEFGHIJKLMNOPQRST\tCtrl+F5"}}},
    {"TitleOfTwelve", "cn12: Last\n", {{IDM_PROGRAM12, -1, "Last\tCtrl+F12"}}},
    {"TrailingBlanksAndHighBytes",
     "cn01: Tool\x82s  \x82\xff\t \r\n",
     {{IDM_PROGRAM1, -1, "Tool\u00e9s\tCtrl+F1"}}},
    {"LongLineIsReadInPieces",
     LongPieces(),
     {{IDM_PROGRAM1, -1, "xxxxxxxxxxxxxxxxxxxx\tCtrl+F1"},
      {IDM_PROGRAM1 + 1, -1, "Second\tCtrl+F2"}}},
    {"BinaryBytesAndEndlessLines", Garbage(), {{IDM_PROGRAM1 + 2, -1, "Survivor\tCtrl+F3"}}},
    {"SortWordIgnoresCase",
     "sort: SIZE\n",
     {{IDM_SORTEXT, 0, nullptr}, {IDM_SORTSIZE, 1, nullptr}}},
    {"SortWordMayGoOn", "sort: sized\n", {{IDM_SORTSIZE, 1, nullptr}}},
    {"SortNamesIsName",
     "sort: Names\n",
     {{IDM_SORTNAME, 1, nullptr}, {IDM_SORTEXT, 0, nullptr}}},
    {"SortDatetime", "sort: datetime\n", {{IDM_SORTDATE, 1, nullptr}}},
    {"SortUnsorted", "sort: unsorted\n", {{IDM_UNSORTED, 1, nullptr}}},
    {"LastSortWins",
     "sort: size\nsort: name\n",
     {{IDM_SORTNAME, 1, nullptr}, {IDM_SORTSIZE, 0, nullptr}}},
    {"InvalidSortKeepsTheLastValid",
     "sort: size\nsort: random\n",
     {{IDM_SORTEXT, 0, nullptr}, {IDM_SORTSIZE, 1, nullptr}},
     1},
    {"EachInvalidSortHasItsBox", "sort: random\nsort: dates\n", {{IDM_SORTEXT, 1, nullptr}}, 2},
    {"TwiceTheSameKey",
     "cn02: First\ncn02: Again\n",
     {{IDM_PROGRAM1 + 1, -1, "Again\tCtrl+F2"}}},
    {"ReReadKeepsMenuChoice",
     "cn01: Only\n",
     {{IDM_CHECKERASE, 0, nullptr}},
     0,
     "menu " ID(IDM_CHECKERASE) "\nwait\nkey Ctrl+r\nwait\n"},
    {"ReReadRestoresConfiguredSort",
     "cn01: Only\n",
     {{IDM_SORTNAME, 0, nullptr}, {IDM_SORTEXT, 1, nullptr}},
     0,
     "menu " ID(IDM_SORTNAME) "\nwait\nkey Ctrl+R\nwait\n"},
    {"ToggleTwice",
     "",
     {{IDM_CHECKERASE, 1, nullptr}},
     0,
     "menu " ID(IDM_CHECKERASE) "\nwait\nmenu " ID(IDM_CHECKERASE) "\nwait\n"},
    {"ToggleOnce",
     "",
     {{IDM_CHECKERASE, 0, nullptr}, {IDM_PAUSEPROGRAMS, 1, nullptr}},
     0,
     "menu " ID(IDM_CHECKERASE) "\nwait\nmenu " ID(IDM_PAUSEPROGRAMS) "\nwait\n"},
    {"SortFromMenuMovesTheMark",
     "sort: extension\n",
     {{IDM_SORTNAME, 1, nullptr}, {IDM_SORTEXT, 0, nullptr}},
     0,
     "menu " ID(IDM_SORTNAME) "\nwait\n"},
};

INSTANTIATE_TEST_SUITE_P(All, ConfigFile, testing::ValuesIn(kCases), case_name::ByName());

TEST(ConfigFile, InvalidSortNamesTheFileNotTheValue) {
  e2e::TempTree tree;
  const e2e::Result r = program::RunWithIni(tree, "sort: random\n", "answer OK\nwait\n");
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), 1u) << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"),
            "invalid sort choice in configuration file: " + tree.path("k.ini").string());
}

// Associations go to the hidden list box 108 in file order, and a Re-read rebuilds it.
TEST(ConfigFile, AssociationsAreKeptInFileOrderAndRebuilt) {
  e2e::TempTree tree;
  const e2e::Result r = program::RunWithIni(
      tree, ".txt: editor.exe\nnote: ignored\n.c  : cc.exe  \n",
      "wait\ndump " ID(ID_ASSOCLIST) "\nkey Ctrl+r\nwait\ndump " ID(ID_ASSOCLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<program::Dump> dumps = program::DumpsOf(r.transcript, ID_ASSOCLIST);
  ASSERT_EQ(dumps.size(), 2u) << r.transcript;
  for (const program::Dump& d : dumps) {
    ASSERT_EQ(d.items.size(), 2u) << "the association list after a read: " << d.head;
    EXPECT_EQ(d.items[0].text, ".txt: editor.exe");
    EXPECT_EQ(d.items[1].text, ".c  : cc.exe");
  }
}

// Start directories are found whatever their case; the panes show the names as the file
// system keeps them.
TEST(ConfigFile, DirectoriesAreOpenedWhateverTheirCase) {
  e2e::TempTree tree;
  tree.dir("c/temp");
  tree.dir("d/work");
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\Temp\ndirr: d:\\work\\\n",
      "wait\ndump " ID(ID_LEFTPATH) "\ndump " ID(ID_RIGHTPATH) "\ndump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  EXPECT_EQ(program::LastDump(r.transcript, ID_LEFTPATH).text(), "C:\\temp");
  EXPECT_EQ(program::LastDump(r.transcript, ID_RIGHTPATH).text(), "D:\\work");
  EXPECT_EQ(program::LastDump(r.transcript, ID_CURDIR).text(), "[C:\\temp]");
}

}  // namespace

namespace {

// Re-read with a file from which a title's line was removed: the item keeps its title.
// The file is replaced by copying a new version over it with the program itself.
TEST(ConfigFile, ReReadKeepsWhatTheFileNoLongerSays) {
  e2e::TempTree tree;
  tree.file("d/k.ini", "cn03: Tools\ndirl: c:\\\ndirr: d:\\\n");
  tree.file("c/k.ini", "cn04: Other\ndirl: c:\\\ndirr: d:\\\n");
  e2e::Options options;
  options.args = {"D:\\K.INI"};
  options.script = std::string("wait\nkey F5\nawait " ID(IDD_PROMPT) "\npush " ID(
                       IDC_PROMPTOK) "\nwait\nkey Ctrl+r\nwait\ndump menu ") +
                   std::to_string(IDM_PROGRAM1 + 2) + "\ndump menu " +
                   std::to_string(IDM_PROGRAM1 + 3) + "\n";
  const e2e::Result r = program::Run(tree, options);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(MenuText(r.transcript, IDM_PROGRAM1 + 3), "Other\tCtrl+F4")
      << "the new file was not read";
  EXPECT_EQ(MenuText(r.transcript, IDM_PROGRAM1 + 2), "Tools\tCtrl+F3");
}

// A Re-read that cannot open the file gives no start folders: the panes stay where the user
// took them, and do not go back to the folders an earlier read gave. The program erases its
// own configuration file first.
TEST(ConfigFile, AFailedReReadLeavesThePanesWhereTheyAre) {
  e2e::TempTree tree;
  tree.dir("c/SUB");
  tree.file("c/k.ini", "dirl: c:\\\ndirr: d:\\\ndele: off\n");
  e2e::Options options;
  options.args = {"C:\\K.INI"};
  options.script =
      "wait\nclick " ID(ID_LEFTLIST) " 1\nkey F8\nwait\nclick " ID(ID_LEFTLIST) " 0\nkey Enter\nwait\ndump " ID(ID_LEFTPATH) "\n"
      "key Ctrl+r\nanswer OK\nwait\ndump " ID(ID_LEFTPATH) "\n";
  const e2e::Result r = program::Run(tree, options);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_FALSE(e2e::fs::exists(tree.path("c/k.ini"))) << "the file was not erased";
  const std::vector<program::Dump> paths = program::DumpsOf(r.transcript, ID_LEFTPATH);
  ASSERT_EQ(paths.size(), 2u) << r.transcript;
  ASSERT_EQ(paths[0].text(), "C:\\SUB") << "the left pane did not enter SUB";
  EXPECT_EQ(paths[1].text(), "C:\\SUB") << "a failed Re-read sent the left pane back to C:\\";
}

}  // namespace

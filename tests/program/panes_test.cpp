// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/panes_test.cpp: the two panes: their labels and summaries, refreshing and
// sorting, the start directories, and moving the focus between the panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "program/program_run.h"
#include "program/screen_pixels.h"
#include "support/case_name.h"
#include "support/window_ids.h"

namespace {

using program::Dump;
using program::LastDump;
using program::Summary;

// The summary counts every line, the parent line included, and the allocated bytes.
TEST(PaneSummary, CountsLinesAndAllocatedBytes) {
  e2e::TempTree tree;
  tree.dir("c/empty");
  tree.file("d/one/only.txt", std::string(5000, 'a'));
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\empty\ndirr: d:\\one\n",
                          "wait\ndump " ID(ID_LEFTSUM) "\ndump " ID(ID_RIGHTSUM) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const unsigned long long one = program::AllocatedBytes(tree.path("d/one/only.txt"));
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTSUM).text(), Summary("1 file uses 0 bytes"))
      << "a subdirectory that holds nothing shows its parent line";
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTSUM).text(),
            Summary("2 files use " + std::to_string(one) + " bytes"));
}

TEST(PaneSummary, RootsShowNoParentLine) {
  e2e::TempTree tree;
  tree.file("d/top.txt", std::string(100, 'b'));
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\\ndirr: d:\n",
                          "wait\ndump " ID(ID_LEFTSUM) "\ndump " ID(ID_RIGHTSUM) "\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_LEFTPATH) "\ndump " ID(ID_RIGHTPATH) "\ndump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const unsigned long long top = program::AllocatedBytes(tree.path("d/top.txt"));
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTSUM).text(), Summary("0 files use 0 bytes"));
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTSUM).text(),
            Summary("1 file uses " + std::to_string(top) + " bytes"));
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTLIST).field("count"), 0);
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTPATH).text(), "C:\\");
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTPATH).text(), "D:\\");
  EXPECT_EQ(LastDump(r.transcript, ID_CURDIR).text(), "[C:\\]");
}

// Reading tens of thousands of entries takes a sanitizer build longer than a script step's
// usual ten seconds.
e2e::Options BigFolderOptions() {
  e2e::Options options;
  options.env["KESTRAND_SCRIPT_TIMEOUT"] = "120";
  options.timeoutSeconds = 240;
  return options;
}

// A directory with more entries than a pane holds (the list box's 32,767 items) says how
// many it does not show.
TEST(PaneSummary, SaysHowManyEntriesAreNotShown) {
  e2e::TempTree tree;
  for (int i = 0; i < 32819; ++i) tree.file("c/many/f" + std::to_string(i) + ".txt");
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\many\ndirr: d:\\\n",
                          "wait\ndump " ID(ID_LEFTSUM) "\n", BigFolderOptions());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTSUM).text(),
            Summary("32767 files use 0 bytes (53 more not shown)"))
      << "32,819 files and the parent line";
}

// Every entry of a folder of 10,000 is shown, selected by Select all and compared.
TEST(PaneSummary, ShowsAndSelectsEveryEntryOfABigFolder) {
  e2e::TempTree tree;
  for (int i = 0; i < 10000; ++i) tree.file("c/many/f" + std::to_string(i) + ".txt");
  tree.file("d/f9999.txt");
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\many\ndirr: d:\\\nsort: name\n",
                          "wait\ndump " ID(ID_LEFTSUM) "\nkey Ctrl+s\nwait\ndump " ID(
                              ID_LEFTLIST) "\nkey Ctrl+c\nwait\ndump " ID(ID_LEFTLIST) "\n",
                          BigFolderOptions());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(program::DumpsOf(r.transcript, ID_LEFTSUM).front().text(),
            Summary("10001 files use 0 bytes"));
  const std::vector<Dump> left = program::DumpsOf(r.transcript, ID_LEFTLIST);
  ASSERT_EQ(left.size(), 2u) << "the pane was not dumped twice";
  EXPECT_EQ(left[0].field("count"), 10001);
  EXPECT_EQ(left[0].selected().size(), 10000u) << "Select all left lines unselected";
  EXPECT_EQ(left[0].names().back(), "f9999.txt");
  const std::vector<int> compared = left[1].selected();
  EXPECT_EQ(compared.size(), 9999u) << "compare missed lines beyond the first ones";
  EXPECT_EQ(left[1].names()[static_cast<size_t>(compared.back())], "f9998.txt");
}

// Update reads only the active pane again: both panes show C:\, a new directory made
// there appears in the other pane only after its own Update.
TEST(PaneRefresh, UpdateRereadsOnlyTheActivePane) {
  e2e::TempTree tree;
  tree.file("c/a.txt");
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: c:\\\n",
      "wait\nkey F7\nawait " ID(IDD_PROMPT) "\ntype NEW\nkey Enter\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n"
      "key Tab\nwait\nkey F2\nwait\ndump " ID(ID_RIGHTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<Dump> right = program::DumpsOf(r.transcript, ID_RIGHTLIST);
  ASSERT_EQ(right.size(), 2u) << r.transcript;
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTLIST).names(),
            (std::vector<std::string>{"NEW", "a.txt"}));
  EXPECT_EQ(right[0].names(), (std::vector<std::string>{"a.txt"}))
      << "the inactive pane was read again";
  EXPECT_EQ(right[1].names(), (std::vector<std::string>{"NEW", "a.txt"}))
      << "Update did not read the active pane";
}

// A sort order chosen from the menu re-sorts the active pane only.
TEST(PaneRefresh, SortChoiceResortsTheActivePane) {
  e2e::TempTree tree;
  tree.file("c/a.zz");
  tree.file("c/b.aa");
  const e2e::Result r = program::RunWithIni(tree, "dirl: c:\\\ndirr: c:\\\n",
                                            "wait\nmenu " ID(IDM_SORTNAME) "\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n"
                                            "dump menu " ID(IDM_SORTNAME) "\ndump menu " ID(IDM_SORTEXT) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTLIST).names(),
            (std::vector<std::string>{"a.zz", "b.aa"}));
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTLIST).names(),
            (std::vector<std::string>{"b.aa", "a.zz"}))
      << "the inactive pane was re-sorted";
  EXPECT_TRUE(program::MenuChecked(r.transcript, IDM_SORTNAME));
  EXPECT_FALSE(program::MenuChecked(r.transcript, IDM_SORTEXT));
}

// The user chooses name order, then Re-read with a file that names the size order: the
// check mark and the panes go back to size.
TEST(PaneRefresh, ReReadSortsByTheConfiguredOrder) {
  e2e::TempTree tree;
  tree.file("c/big.aa", std::string(300, 'x'));
  tree.file("c/small.bb", "x");
  const e2e::Result r =
      program::RunWithIni(tree, "sort: size\ndirl: c:\\\ndirr: c:\\\n",
                          "wait\nmenu " ID(IDM_SORTNAME) "\nwait\ndump " ID(ID_LEFTLIST) "\nkey Ctrl+r\nwait\n"
                          "dump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\ndump menu " ID(IDM_SORTNAME) "\ndump menu " ID(IDM_SORTSIZE) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<Dump> left = program::DumpsOf(r.transcript, ID_LEFTLIST);
  ASSERT_EQ(left.size(), 2u) << r.transcript;
  EXPECT_EQ(left[0].names(), (std::vector<std::string>{"big.aa", "small.bb"}));
  EXPECT_EQ(left[1].names(), (std::vector<std::string>{"small.bb", "big.aa"}));
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTLIST).names(),
            (std::vector<std::string>{"small.bb", "big.aa"}));
  EXPECT_TRUE(program::MenuChecked(r.transcript, IDM_SORTSIZE));
  EXPECT_FALSE(program::MenuChecked(r.transcript, IDM_SORTNAME));
}

// Choosing the sort order already in force keeps its check mark and reads the active pane
// again: a directory made on D:\ while the left pane was active shows on the right only
// after the choice, and the left pane is not read again.
TEST(PaneRefresh, SortOrderInForceRereadsTheActivePane) {
  e2e::TempTree tree;
  tree.file("c/a.txt");
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\n",
      "wait\nkey F7\nawait " ID(IDD_PROMPT) "\ntype D:\\NEW\nkey Enter\nwait\ndump " ID(ID_RIGHTLIST) "\nkey Tab\nwait\n"
      "menu " ID(IDM_SORTEXT) "\nwait\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_LEFTLIST) "\ndump menu " ID(IDM_SORTNAME) "\ndump menu " ID(IDM_SORTEXT) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  const std::vector<Dump> right = program::DumpsOf(r.transcript, ID_RIGHTLIST);
  ASSERT_EQ(right.size(), 2u) << r.transcript;
  EXPECT_TRUE(right[0].names().empty()) << "the inactive pane was read by Make directory";
  EXPECT_EQ(right[1].names(), (std::vector<std::string>{"NEW"}))
      << "choosing the sort order in force did not read the active pane again";
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTLIST).names(), (std::vector<std::string>{"a.txt"}));
  EXPECT_TRUE(program::MenuChecked(r.transcript, IDM_SORTEXT)) << "the check mark went";
  EXPECT_FALSE(program::MenuChecked(r.transcript, IDM_SORTNAME));
}

// Hidden entries (host names that begin with a dot) are listed, with the h attribute.
TEST(PaneRefresh, HiddenEntriesAreListed) {
  e2e::TempTree tree;
  tree.file("c/.profile");
  tree.dir("c/.cache");
  tree.file("c/plain.txt");
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\\ndirr: c:\\\n", "wait\ndump " ID(ID_LEFTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Dump d = LastDump(r.transcript, ID_LEFTLIST);
  ASSERT_EQ(d.items.size(), 3u) << d.head;
  std::vector<std::string> attributes;
  for (const program::Item& item : d.items) {
    attributes.push_back(item.text.substr(item.text.size() - 4));
  }
  EXPECT_EQ(attributes, (std::vector<std::string>{"--H-", "a-h-", "a---"}))
      << "the hidden directory, the hidden file and the plain file";
}

// A current directory of more than 79 characters does not fit the pane's directory
// buffer: the pane says so with the platform's code and keeps what it showed, while the
// current-directory label shows the whole pane path.
TEST(PaneRefresh, DirectoryTooDeepForThePaneIsReported) {
  e2e::TempTree tree;
  std::string deep;
  for (int i = 0; i < 9; ++i) deep += (deep.empty() ? "" : "\\") + std::string(8, 'A' + i);
  std::string host;
  for (char c : deep) host += c == '\\' ? '/' : c;
  tree.dir("c/" + host);
  ASSERT_GT(deep.size(), 79u);
  const e2e::Result r =
      program::RunWithIni(tree, "dirl: c:\\" + deep + "\ndirr: d:\\\n",
                          "answer OK\nwait\ndump " ID(ID_LEFTPATH) "\ndump " ID(
                              ID_RIGHTPATH) "\ndump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), 1u) << r.transcript;
  EXPECT_EQ(program::QuotedOf(boxes[0], "text"), "directory error = SYS0111");
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTPATH).text(), "c:\\left\\directory\\files")
      << "the left pane changed although it could not be read";
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTPATH).text(), "D:\\");
  EXPECT_EQ(LastDump(r.transcript, ID_CURDIR).text(), "[C:\\" + deep + "]");
}

struct IniDirectoriesCase {
  const char* name;
  const char* ini;
  const char* left;  // the path labels afterwards
  const char* right;
  const char* current;
  int boxes;
};

class IniDirectories : public testing::TestWithParam<IniDirectoriesCase> {};

TEST_P(IniDirectories, OpenInBothPanes) {
  const IniDirectoriesCase& c = GetParam();
  e2e::TempTree tree;
  tree.dir("c/OS2");
  tree.dir("c/WORK");
  e2e::Options options;
  options.workingDirectory = tree.path("c/WORK");
  std::string script;
  for (int i = 0; i < c.boxes; ++i) script += "answer OK\n";
  const e2e::Result r = program::RunWithIni(
      tree, c.ini,
      script +
          "wait\ndump " ID(ID_LEFTPATH) "\ndump " ID(ID_RIGHTPATH) "\ndump " ID(ID_CURDIR) "\n",
      options);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  ASSERT_EQ(boxes.size(), (size_t)c.boxes) << r.transcript;
  if (c.boxes) {
    EXPECT_EQ(program::QuotedOf(boxes[0], "text"),
              "one or both directories in ini file invalid");
  }
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTPATH).text(), c.left);
  EXPECT_EQ(LastDump(r.transcript, ID_RIGHTPATH).text(), c.right);
  EXPECT_EQ(LastDump(r.transcript, ID_CURDIR).text(), c.current);
}

INSTANTIATE_TEST_SUITE_P(
    All, IniDirectories,
    testing::Values(IniDirectoriesCase{"TrailingBackslashAndBareDrive",
                                       "dirl: c:\\os2\\\ndirr: d:\n", "C:\\OS2", "D:\\",
                                       "[C:\\OS2]", 0},
                    IniDirectoriesCase{"MissingDirectory", "dirl: c:\\gone\ndirr: d:\\\n",
                                       "C:\\WORK", "C:\\WORK", "[C:\\WORK]", 1},
                    IniDirectoriesCase{"MissingDrive", "dirl: c:\\os2\ndirr: q:\\\n", "C:\\OS2",
                                       "C:\\OS2", "[C:\\OS2]", 1},
                    IniDirectoriesCase{"OnlyOneGiven", "dirl: c:\\os2\n", "C:\\WORK",
                                       "C:\\WORK", "[C:\\WORK]", 0},
                    IniDirectoriesCase{"LoneBackslashIsNoDirectory", "dirl: \\\ndirr: d:\n",
                                       "C:\\WORK", "C:\\WORK", "[C:\\WORK]", 0}),
    case_name::ByName());

// Tab moves between the panes, Esc between the panes and the command line box; the pane
// that gets the focus becomes the active one.
TEST(PaneFocus, TabAndEscMoveTheFocus) {
  e2e::TempTree tree;
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\n",
      "wait\ndump " ID(ID_LEFTLIST) "\nkey Tab\nwait\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_CURDIR) "\nkey Esc\nwait\ndump " ID(ID_RIGHTLIST) "\n"
      "dump windows\nkey Tab\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\nkey Esc\nwait\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_CURDIR) "\n"
      "key Tab\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<Dump> left = program::DumpsOf(r.transcript, ID_LEFTLIST);
  const std::vector<Dump> right = program::DumpsOf(r.transcript, ID_RIGHTLIST);
  const std::vector<Dump> current = program::DumpsOf(r.transcript, ID_CURDIR);
  ASSERT_EQ(left.size(), 3u) << r.transcript;
  ASSERT_EQ(right.size(), 4u) << r.transcript;
  ASSERT_EQ(current.size(), 3u) << r.transcript;
  EXPECT_TRUE(left[0].has("focus")) << "start-up leaves the focus on the left pane";
  EXPECT_TRUE(right[0].has("focus")) << "Tab did not move to the right pane";
  EXPECT_EQ(current[0].text(), "[D:\\]") << "the right pane did not become active";
  EXPECT_FALSE(right[1].has("focus")) << "Esc did not leave the pane";
  EXPECT_FALSE(left[1].has("focus") || right[2].has("focus"))
      << "Tab in the command line box moved the focus";
  EXPECT_TRUE(right[3].has("focus")) << "Esc did not return to the active (right) pane";
  EXPECT_EQ(current[1].text(), "[D:\\]");
  EXPECT_TRUE(left[2].has("focus")) << "Tab did not return to the left pane";
  EXPECT_EQ(current[2].text(), "[C:\\]");
}

}  // namespace

namespace {

// While the active-pane and inactive-pane colours are equal, activating the other pane
// leaves both backgrounds as they are.
TEST(PaneColours, AtTheirDefaultStayPutOnActivation) {
  e2e::TempTree tree;
  const std::string before = tree.path("before.png").string();
  const std::string after = tree.path("after.png").string();
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\n",
      "wait\nscreenshot " + before + "\nkey Tab\nwait\nscreenshot " + after +
          "\ndump windows\ndump " ID(FID_CLIENT) "\ndump " ID(ID_LEFTLIST) "\ndump " ID(
              ID_RIGHTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  for (int id : {ID_LEFTLIST, ID_RIGHTLIST}) {
    const std::optional<uint32_t> shown = program::ColourInside(before, r.transcript, id);
    ASSERT_TRUE(shown) << r.transcript;
    EXPECT_EQ(program::ColourInside(after, r.transcript, id), shown)
        << "pane " << id << " changed its background when the right pane became active";
  }
}

// A colour dropped on the inactive pane becomes the inactive-pane colour and moves with
// that role; the next start restores both, and the client's colour, from the saved state.
TEST(PaneColours, FollowTheRoleAndComeBackRestored) {
  e2e::TempTree tree;
  const std::string before = tree.path("before.png").string();
  const std::string after = tree.path("after.png").string();
  const std::string restored = tree.path("restored.png").string();
  const char kDumps[] = "dump windows\ndump " ID(FID_CLIENT) "\ndump " ID(
      ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n";
  const e2e::Result first =
      program::RunWithIni(tree, "dirl: c:\\\ndirr: d:\\\n",
                          std::string("wait\ndrop " ID(ID_RIGHTLIST) " color 00FF00\ndrop " ID(
                              FID_CLIENT) " color 336699\nwait\nscreenshot ") +
                              before + "\nkey Tab\nwait\nscreenshot " + after + "\n" + kDumps);
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(program::ColourInside(before, first.transcript, ID_RIGHTLIST), 0x00FF00u)
      << "the dropped colour is not shown on the right pane";
  EXPECT_EQ(program::ColourInside(after, first.transcript, ID_RIGHTLIST), 0xFFFFCCu)
      << "after Tab the active right pane must show the active-pane colour";
  EXPECT_EQ(program::ColourInside(after, first.transcript, ID_LEFTLIST), 0x00FF00u)
      << "after Tab the inactive left pane must show the dropped colour";
  EXPECT_EQ(program::ColourInside(after, first.transcript, FID_CLIENT), 0x336699u)
      << "the client does not show the colour dropped on it";

  const e2e::Result second = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\n", "wait\nscreenshot " + restored + "\n" + kDumps);
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(program::ColourInside(restored, second.transcript, FID_CLIENT), 0x336699u)
      << "the client colour did not come back";
  // Leaving gave the left pane the focus, so it was stored as the active pane.
  EXPECT_EQ(program::ColourInside(restored, second.transcript, ID_LEFTLIST), 0xFFFFCCu);
  EXPECT_EQ(program::ColourInside(restored, second.transcript, ID_RIGHTLIST), 0x00FF00u);
}

}  // namespace

namespace {

// The colours along the middle of item 0 of a pane, across the pane (its frame and scroll
// bar left out), from a screenshot and the run's dumps and "where" lines.
std::vector<uint32_t> FirstRow(const std::string& png, const std::string& transcript, int id) {
  const std::optional<program::Rect> frame = program::FrameRect(transcript);
  const std::vector<Dump> clients = program::DumpsOf(transcript, FID_CLIENT);
  const std::vector<Dump> lists = program::DumpsOf(transcript, id);
  const auto where = e2e::LinesStartingWith(transcript, "where " + std::to_string(id) + " 0 ");
  if (!frame || clients.empty() || lists.empty() || where.empty()) return {};
  const long left = frame->x + clients.back().field("x") + lists.back().field("x") + 4;
  const long y = frame->y + frame->cy - 1 - program::FieldOf(where[0], "y");
  return program::PixelRow(png, left, y, lists.back().field("cx") - 24);
}

uint32_t MostCommon(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, int> counts;
  for (uint32_t p : pixels) ++counts[p];
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// Both panes have their first line selected; only the pane with the keyboard shows it as
// the solid selection bar, and the bar follows Tab to the other pane.
TEST(PaneSelection, OnlyThePaneWithTheFocusShowsTheSolidBar) {
  e2e::TempTree tree;
  for (const char* file : {"c/a.txt", "c/b.txt", "d/a.txt", "d/b.txt"}) tree.file(file, "x");
  const std::string left = tree.path("left.png").string();
  const std::string right = tree.path("right.png").string();
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\nsort: name\n",
      "wait\nwhere " ID(ID_LEFTLIST) " 0\nwhere " ID(ID_RIGHTLIST) " 0\nscreenshot " + left +
          "\nkey Tab\nwait\nscreenshot " + right +
          "\ndump windows\ndump " ID(FID_CLIENT) "\ndump " ID(ID_LEFTLIST) "\ndump " ID(
              ID_RIGHTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_FALSE(LastDump(r.transcript, ID_LEFTLIST).selected().empty()) << r.transcript;
  ASSERT_FALSE(LastDump(r.transcript, ID_RIGHTLIST).selected().empty()) << r.transcript;
  struct Shot {
    const std::string& png;
    int focused, other;
  };
  for (const Shot& shot :
       {Shot{left, ID_LEFTLIST, ID_RIGHTLIST}, Shot{right, ID_RIGHTLIST, ID_LEFTLIST}}) {
    const std::vector<uint32_t> active = FirstRow(shot.png, r.transcript, shot.focused);
    const std::vector<uint32_t> inactive = FirstRow(shot.png, r.transcript, shot.other);
    ASSERT_GT(active.size(), 100u) << r.transcript;
    ASSERT_EQ(inactive.size(), active.size());
    const uint32_t bar = MostCommon(active);
    const long inBar = std::count(inactive.begin(), inactive.end(), bar);
    EXPECT_LT(inBar, static_cast<long>(inactive.size()) / 10)
        << "with the focus on pane " << shot.focused << ", pane " << shot.other
        << " shows its selection in the same bar (colour " << std::hex << bar << std::dec
        << " on " << inBar << " of " << inactive.size() << " pixels): which pane is active "
        << "cannot be seen";
    const std::optional<uint32_t> background =
        program::ColourInside(shot.png, r.transcript, shot.other);
    ASSERT_TRUE(background);
    EXPECT_NE(MostCommon(inactive), *background)
        << "pane " << shot.other << " does not show its selection at all without the focus";
  }
}

}  // namespace

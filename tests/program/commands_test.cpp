// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/commands_test.cpp: Select all, Unselect all, Compare, the drive dialog,
// Make directory, Create new file, and the lock while a worker command runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "program/program_run.h"
#include "support/case_name.h"
#include "support/window_ids.h"

namespace {

using program::Dump;
using program::LastDump;

// A drive list item without volume information.
std::string NoInformation(char letter) {
  // The letter and 21 blanks fill 22 places: letter, blank, label of 11, blank, and 8 of the nine
  // size columns. The 0 ends the size, and with the free space the line has 40 characters.
  return letter + std::string(21, ' ') + "0 (" + std::string(8, ' ') + "0 free)";
}

// The left pane starts below the root, so its list has a parent line that the selection has to
// leave out.
const char kSelectionIni[] = "dirl: c:\\sub\ndirr: d:\\\n";

void MakeSelectionTree(const e2e::TempTree& tree) {
  tree.dir("c/sub/d1");
  tree.dir("c/sub/d2");
  tree.file("c/sub/f1.txt");
  tree.file("c/sub/f2.txt");
  tree.file("c/sub/f3.txt");
}

struct SelectCase {
  const char* name;
  const char* options;  // more configuration lines
  const char* keys;     // what the user does after clicking the first directory
  // Positions in the left list, counted from 0 at the parent line.
  std::vector<int> selected;
};

class Selection : public testing::TestWithParam<SelectCase> {};

// Lines: 0 parent, 1 D1, 2 D2, 3 f1.txt, 4 f2.txt, 5 f3.txt.
TEST_P(Selection, SelectsWhatTheOptionSays) {
  const SelectCase& c = GetParam();
  e2e::TempTree tree;
  MakeSelectionTree(tree);
  // D1 is clicked before the keys of the case are sent, so the files-only cases also show that the
  // clicked directory does not stay selected.
  const e2e::Result r =
      program::RunWithIni(tree, std::string(kSelectionIni) + c.options,
                          std::string("wait\nclick " ID(ID_LEFTLIST) " 1\nwait\n") + c.keys +
                              "wait\ndump " ID(ID_LEFTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Dump d = LastDump(r.transcript, ID_LEFTLIST);
  // The expected selection is given by position, so the order of the lines has to be certain
  // first.
  ASSERT_EQ(d.names(),
            (std::vector<std::string>{"..", "D1", "D2", "f1.txt", "f2.txt", "f3.txt"}));
  EXPECT_EQ(d.selected(), c.selected) << d.head;
}

// Without an option Ctrl+s takes files only, with or without Shift; "plus: off" adds the
// directories. The parent line, 0, is in no result. The last case unselects twice with no
// selection made before, which must be harmless.
INSTANTIATE_TEST_SUITE_P(
    All, Selection,
    testing::Values(SelectCase{"FilesOnly", "", "key Ctrl+s\n", {3, 4, 5}},
                    SelectCase{"FilesOnlyWithShift", "", "key Ctrl+S\n", {3, 4, 5}},
                    SelectCase{
                        "WithDirectories", "plus: off\n", "key Ctrl+s\n", {1, 2, 3, 4, 5}},
                    SelectCase{"UnselectAll", "", "key Ctrl+s\nwait\nkey Ctrl+u\n", {}},
                    SelectCase{"UnselectNothing", "", "key Ctrl+u\nwait\nkey Ctrl+u\n", {}}),
    case_name::ByName());

// Compare: C:\L against D:\R. Each file is given with its last-write time and size.
struct FileSpec {
  const char* path;  // below the tree, "c/l/..." or "d/r/..."; a trailing / makes a folder
                     // (made older when it has a stamp)
  const char* stamp;
  int size;
};

struct CompareCase {
  const char* name;
  std::vector<FileSpec> files;
  std::vector<std::string> left;  // the names selected afterwards
  std::vector<std::string> right;
  // Cases may leave this out; only SameDirectory replaces it, to show C:\L in both panes.
  const char* ini = "dirl: c:\\l\ndirr: d:\\r\n";
};

// Turns selected positions into names, so a case can state its result without knowing how the list
// is sorted.
std::vector<std::string> SelectedNames(const Dump& d) {
  std::vector<std::string> names;
  const std::vector<std::string> all = d.names();
  for (int i : d.selected()) names.push_back(all[(size_t)i]);
  return names;
}

class Compare : public testing::TestWithParam<CompareCase> {};

TEST_P(Compare, SelectsWhatDiffers) {
  const CompareCase& c = GetParam();
  e2e::TempTree tree;
  tree.dir("c/l");
  tree.dir("d/r");
  for (const FileSpec& f : c.files) {
    const std::string p = f.path;
    // The trailing slash decides between folder and file; for a folder the size is not used.
    if (p.back() == '/') {
      tree.dir(p);
      // A folder given a time is made two days older than now.
      if (f.stamp[0]) {
        // The text of a folder's stamp is only tested for being empty, so "older" is a mark and
        // not a date. The folder "c/" lies above C:\L, and its changed time must not count as a
        // difference.
        e2e::fs::last_write_time(
            tree.path(p), e2e::fs::file_time_type::clock::now() - std::chrono::hours(48));
      }
    } else {
      tree.file(p, std::string((size_t)f.size, 'x'), f.stamp);
    }
  }
  // When no name is expected on either side, the program reports identical directories in a box.
  // The script must then answer it before it can go on to the dumps.
  const bool identical = c.left.empty() && c.right.empty();
  const e2e::Result r =
      program::RunWithIni(tree, c.ini,
                          std::string("wait\nkey Ctrl+c\n") + (identical ? "answer OK\n" : "") +
                              "wait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  if (identical) {
    ASSERT_EQ(boxes.size(), 1u) << r.transcript;
    EXPECT_EQ(program::QuotedOf(boxes[0], "text"), "the directories appear to be identical");
    EXPECT_NE(boxes[0].find("MB_INFORMATION"), std::string::npos) << boxes[0];
  } else {
    EXPECT_TRUE(boxes.empty()) << r.transcript;
  }
  EXPECT_EQ(SelectedNames(LastDump(r.transcript, ID_LEFTLIST)), c.left);
  EXPECT_EQ(SelectedNames(LastDump(r.transcript, ID_RIGHTLIST)), c.right);
}

// A minute apart, so the difference does not depend on how finely seconds are kept.
const char kOld[] = "2001-02-03 04:05:00";
const char kNew[] = "2001-02-03 04:06:00";

// The years 2085 and 1985, and 2107 and 2007, agree in their last two digits and in the rest of
// the stamp, so only the full year shows which file is newer. With equal names and times, sizes 1
// and 9 still count as the same. A file and a directory of one name are selected on both sides,
// the directory listed in capitals.
INSTANTIATE_TEST_SUITE_P(
    All, Compare,
    testing::Values(
        CompareCase{"SameFiles", {{"c/l/a.txt", kOld, 1}, {"d/r/a.txt", kOld, 1}}, {}, {}},
        CompareCase{"YearsAfter2079",
                    {{"c/l/a.txt", "2085-06-01 10:00:00", 1},
                     {"d/r/a.txt", "1985-06-01 10:00:00", 1},
                     {"c/l/b.txt", "2007-06-01 10:00:00", 1},
                     {"d/r/b.txt", "2107-06-01 10:00:00", 1}},
                    {"a.txt"},
                    {"b.txt"}},
        CompareCase{"ParentLinesDiffer",
                    {{"c/l/a.txt", kOld, 1}, {"d/r/a.txt", kOld, 1}, {"c/", "older", 0}},
                    {},
                    {}},
        CompareCase{
            "SizesAreNotCompared", {{"c/l/a.txt", kOld, 1}, {"d/r/a.txt", kOld, 9}}, {}, {}},
        CompareCase{"NewerOnTheLeft",
                    {{"c/l/a.txt", kNew, 1},
                     {"d/r/a.txt", kOld, 1},
                     {"c/l/b.txt", kOld, 1},
                     {"d/r/b.txt", kOld, 1}},
                    {"a.txt"},
                    {}},
        CompareCase{
            "NewerOnTheRight", {{"c/l/a.txt", kOld, 1}, {"d/r/a.txt", kNew, 1}}, {}, {"a.txt"}},
        CompareCase{"FileAgainstDirectory",
                    {{"c/l/same", kOld, 1}, {"d/r/same/", "", 0}},
                    {"same"},
                    {"SAME"}},
        CompareCase{"EmptyAgainstFull",
                    {{"d/r/a.txt", kOld, 1}, {"d/r/b.txt", kOld, 1}},
                    {},
                    {"a.txt", "b.txt"}},
        CompareCase{"OnlyOnOneSide",
                    {{"c/l/a.txt", kOld, 1}, {"d/r/b.txt", kOld, 1}},
                    {"a.txt"},
                    {"b.txt"}},
        CompareCase{"SameDirectory",
                    {{"c/l/a.txt", kOld, 1}, {"c/l/sub/", "", 0}},
                    {},
                    {},
                    "dirl: c:\\l\ndirr: c:\\l\n"}),
    case_name::ByName());

// A directory made on the right side while the left pane is active shows in the compare
// only when both panes are read again first.
TEST(Compare, UpdatesBothPanesFirstWhenAsked) {
  // Without the update both panes still list only a.txt, so the compare finds them identical,
  // shows its box and selects nothing. With it the right pane is read again and NEW is selected.
  for (const bool update : {true, false}) {
    e2e::TempTree tree;
    tree.file("c/l/a.txt", "x", kOld);
    tree.file("d/r/a.txt", "x", kOld);
    const std::string ini =
        std::string("dirl: c:\\l\ndirr: d:\\r\n") + (update ? "" : "upco: off\n");
    // F7 is pressed with the left pane active, but the typed path lies in the right pane's
    // directory, so that pane is out of date when Ctrl+c follows.
    const e2e::Result r = program::RunWithIni(
        tree, ini,
        std::string("wait\nkey F7\nawait " ID(
            IDD_PROMPT) "\ntype D:\\R\\NEW\nkey Enter\nwait\nkey Ctrl+c\n") +
            (update ? "" : "answer OK\n") + "wait\ndump " ID(ID_RIGHTLIST) "\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(SelectedNames(LastDump(r.transcript, ID_RIGHTLIST)),
              update ? std::vector<std::string>{"NEW"} : std::vector<std::string>{})
        << (update ? "with" : "without") << " update before compare:\n"
        << r.transcript;
  }
}

// The drive dialog lists every drive; Enter on one makes it the active pane's drive.
TEST(DriveDialog, WithoutFullInformationTouchesNoDrive) {
  e2e::TempTree tree;
  // The list is dumped while the dialog is open; Esc then closes it, and the path dump shows
  // whether the pane stayed where it was.
  const e2e::Result r =
      program::RunWithIni(tree, "info: off\n",
                          "wait\nkey F12\nawait " ID(IDD_DRIVE) "\ndump " ID(
                              IDC_DRIVELIST) "\nkey Esc\nwait\ndump " ID(ID_LEFTPATH) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const Dump list = LastDump(r.transcript, IDC_DRIVELIST);
  ASSERT_EQ(list.items.size(), 2u) << list.head;
  EXPECT_EQ(list.items[0].text, NoInformation('C'));
  EXPECT_EQ(list.items[1].text, NoInformation('D'));
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTPATH).text(), "C:\\") << "Esc changed the pane";
}

TEST(DriveDialog, FullInformationAndADriveWithoutMedium) {
  e2e::TempTree tree;
  e2e::Options options;
  // The label expected for drive C: below is the name of this folder.
  tree.dir("os2_system");
  // E: points to a folder that is not created, which plays the drive without a medium.
  options.env["KESTRAND_DRIVES"] = "C=" + tree.path("os2_system").string() +
                                   ";D=" + tree.path("d").string() +
                                   ";E=" + tree.path("gone").string();
  options.workingDirectory = tree.path("os2_system");
  // The first Down goes to the first line, so three of them reach E: and, in the second dialog,
  // two reach D:. The pane's path is dumped after each choice.
  const e2e::Result r = program::RunWithIni(
      tree, "",
      "wait\nkey F12\nawait " ID(IDD_DRIVE) "\nwait\ndump " ID(IDC_DRIVELIST) "\nkey Down\nkey Down\nkey Down\nkey Enter\nwait\n"
      "dump " ID(ID_LEFTPATH) "\ndump " ID(ID_CURDIR) "\nkey F12\nawait " ID(IDD_DRIVE) "\nkey Down\nkey Down\nkey Enter\nwait\n"
      "dump " ID(ID_LEFTPATH) "\ndump " ID(ID_CURDIR) "\n",
      options);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  const Dump list = LastDump(r.transcript, IDC_DRIVELIST);
  ASSERT_EQ(list.items.size(), 3u) << list.head;
  const std::string& c = list.items[0].text;
  // The substr calls below need at least 14 characters: letter, blank, label of 11 and the blank
  // after it.
  ASSERT_GE(c.size(), 14u);
  EXPECT_EQ(c.substr(0, 14), "C os2_system  ")
      << "the volume label OS2_SYSTEM is shown in lower case, padded to 11";
  // The number starts after place 14; stoull skips the blanks before it and stops at the blank
  // that follows.
  EXPECT_GT(std::stoull(c.substr(14)), 0u) << "drive C: shows no size: " << c;
  // Comparing with the 40 characters of an empty line shows that real numbers are padded to the
  // same columns.
  EXPECT_EQ(c.size(), NoInformation('C').size())
      << "the size and free space do not keep their nine columns: " << c;
  EXPECT_EQ(list.items[2].text, NoInformation('E'))
      << "a drive without a medium shows an empty label and zero sizes";
  // The first entry of each list was dumped after choosing E:, the second after choosing D:.
  const std::vector<Dump> paths = program::DumpsOf(r.transcript, ID_LEFTPATH);
  const std::vector<Dump> current = program::DumpsOf(r.transcript, ID_CURDIR);
  ASSERT_EQ(paths.size(), 2u);
  ASSERT_EQ(current.size(), 2u);
  EXPECT_EQ(paths[0].text(), "C:\\") << "choosing a drive without a medium changed the pane";
  EXPECT_EQ(current[0].text(), "[C:\\]");
  EXPECT_EQ(paths[1].text(), "D:\\") << "Enter on D did not change the active pane";
  EXPECT_EQ(current[1].text(), "[D:\\]");
}

// Choosing the drive that the active pane already shows reads the pane again: the left
// pane on C:\SUB does not show a directory made there while the right pane was active,
// until C is chosen in the drive dialog.
TEST(DriveDialog, ChoosingTheShownDriveRereadsThePane) {
  e2e::TempTree tree;
  tree.file("c/sub/a.txt");
  // Tab makes the right pane active before the directory is made in C:\SUB, and a second Tab goes
  // back. The first dump of the left list is taken there, the second after C: is chosen with one
  // Down and Enter.
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\sub\ndirr: d:\\\ninfo: off\n",
      "wait\nkey Tab\nwait\nkey F7\nawait " ID(IDD_PROMPT) "\ntype C:\\SUB\\NEW\nkey Enter\nwait\nkey Tab\n"
      "wait\ndump " ID(ID_LEFTLIST) "\nkey F12\nawait " ID(IDD_DRIVE) "\nkey Down\nkey Enter\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_LEFTPATH) "\n"
      "dump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  const std::vector<Dump> left = program::DumpsOf(r.transcript, ID_LEFTLIST);
  ASSERT_EQ(left.size(), 2u) << r.transcript;
  // NEW is missing here although it exists on the disk. Without this check the second list would
  // not prove that the choice of the drive read the pane again.
  EXPECT_EQ(left[0].names(), (std::vector<std::string>{"..", "a.txt"}));
  EXPECT_EQ(left[1].names(), (std::vector<std::string>{"..", "NEW", "a.txt"}))
      << "choosing the pane's own drive did not read the pane again";
  EXPECT_EQ(LastDump(r.transcript, ID_LEFTPATH).text(), "C:\\sub");
  EXPECT_EQ(LastDump(r.transcript, ID_CURDIR).text(), "[C:\\sub]");
}

// Make directory and Create new file ask for a name in the prompt dialog.
struct PromptCase {
  const char* name;
  const char* command;  // the step that starts it
  const char* answer;   // the steps in the dialog
  // Only the start is compared, so a case can leave out the part of a message that varies, such as
  // the error after "= ".
  const char* box;      // the start of the message shown, or ""
  const char* made;     // what exists afterwards below c/, or ""
};

class Prompt : public testing::TestWithParam<PromptCase> {};

TEST_P(Prompt, MakesWhatIsNamed) {
  const PromptCase& c = GetParam();
  e2e::TempTree tree;
  tree.dir("c/olddir");
  tree.file("c/old.txt", "keep", "2001-02-03 04:05:06");
  // Read back from the disk before the run, so that the later comparison uses the time just as the
  // file system stored it.
  const auto stamp = e2e::fs::last_write_time(tree.path("c/old.txt"));
  const bool boxed = c.box[0] != '\0';
  // Both panes show C:\, where a name typed without a path ends up. The prompt must appear before
  // the case's own steps are sent.
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: c:\\\n",
      std::string("wait\n") + c.command +
          "await " ID(IDD_PROMPT) "\ndump " ID(IDC_PROMPTTEXT) "\n" + c.answer +
          (boxed ? "answer OK\n" : "") + "wait\ndump " ID(ID_LEFTLIST) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> boxes = program::Boxes(r.transcript);
  if (boxed) {
    ASSERT_EQ(boxes.size(), 1u) << r.transcript;
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the expected words.
    EXPECT_EQ(program::QuotedOf(boxes[0], "text").rfind(c.box, 0), 0u) << boxes[0];
  } else {
    EXPECT_TRUE(boxes.empty()) << r.transcript;
  }
  // Looks at the real folder and not at the program's list, so an entry made by mistake is found
  // as well. Both lists are sorted because a directory iterator promises no order.
  std::vector<std::string> names;
  for (const auto& entry : e2e::fs::directory_iterator(tree.path("c"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected{"old.txt", "olddir"};
  if (c.made[0]) expected.push_back(c.made);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "what is in the folder after the command";
  // Content and time of the old file must survive every case, above all FileExists, which names
  // this very file.
  EXPECT_EQ(e2e::ReadFile(tree.path("c/old.txt")), "keep");
  EXPECT_EQ(e2e::fs::last_write_time(tree.path("c/old.txt")), stamp);
  if (c.made[0]) {
    const std::vector<std::string> shown = LastDump(r.transcript, ID_LEFTLIST).names();
    bool listed = false;
    for (const std::string& n : shown) listed = listed || n == c.made || n == "NEWDIR";
    EXPECT_TRUE(listed) << "the active pane does not list the new entry";
  }
}

// Cancel and an empty name end without a message and make nothing. One trailing backslash is
// dropped, so "new.txt\" makes new.txt, but a backslash alone is an error. OLDDIR and OLD.TXT meet
// entries stored in small letters, so existing names are found whatever their case.
INSTANTIATE_TEST_SUITE_P(
    All, Prompt,
    testing::Values(PromptCase{"DirectoryCancel", "key F7\n",
                               "type X\npush " ID(IDC_PROMPTCANCEL) "\n", "", ""},
                    PromptCase{"DirectoryEmpty", "key F7\n", "key Enter\n", "", ""},
                    PromptCase{"DirectoryTrailingBackslash", "key F7\n",
                               "type NEWDIR\\\nkey Enter\n", "", "NEWDIR"},
                    PromptCase{"DirectoryExists", "key F7\n", "type OLDDIR\nkey Enter\n",
                               "error creating subdirectory = ", ""},
                    PromptCase{"DirectoryBackslashOnly", "key F7\n", "type \\\nkey Enter\n",
                               "error creating subdirectory = ", ""},
                    PromptCase{"FileCancel", "menu " ID(IDM_NEWFILE) "\n",
                               "type X\npush " ID(IDC_PROMPTCANCEL) "\n", "", ""},
                    PromptCase{"FileEmpty", "menu " ID(IDM_NEWFILE) "\n",
                               "push " ID(IDC_PROMPTOK) "\n", "", ""},
                    PromptCase{"FileTrailingBackslash", "menu " ID(IDM_NEWFILE) "\n",
                               "type new.txt\\\nkey Enter\n", "", "new.txt"},
                    PromptCase{"FileExists", "menu " ID(IDM_NEWFILE) "\n",
                               "type OLD.TXT\nkey Enter\n", "file OLD.TXT already exists", ""},
                    PromptCase{"FileInMissingFolder", "menu " ID(IDM_NEWFILE) "\n",
                               "type NOPE\\NEW.TXT\nkey Enter\n",
                               "error creating file NOPE\\NEW.TXT", ""}),
    case_name::ByName());

// Both commands open the same dialog with different wording. The prompts are dumped in the order
// of the commands and each dialog is cancelled, so nothing is made.
TEST(Prompt, AsksForWhatItMakes) {
  e2e::TempTree tree;
  const e2e::Result r =
      program::RunWithIni(tree, "",
                          "wait\nkey F7\nawait " ID(IDD_PROMPT) "\ndump " ID(IDC_PROMPTTEXT) "\npush " ID(IDC_PROMPTCANCEL) "\nwait\nmenu " ID(IDM_NEWFILE) "\nawait "
                          "400\ndump " ID(IDC_PROMPTTEXT) "\npush " ID(IDC_PROMPTCANCEL) "\nwait\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<Dump> prompts = program::DumpsOf(r.transcript, IDC_PROMPTTEXT);
  ASSERT_EQ(prompts.size(), 2u) << r.transcript;
  EXPECT_EQ(prompts[0].text(), "enter name of subdirectory");
  EXPECT_EQ(prompts[1].text(), "enter name of new file");
}

// While the worker runs a command (here: Copy waiting in its prompt), the menu bar, the
// command line box and both panes are disabled; its end enables them again.
TEST(WorkerLock, DisablesTheWindowUntilTheWorkerEnds) {
  e2e::TempTree tree;
  tree.file("c/a.txt");
  // The three controls are dumped once while Copy waits in its prompt and once after Cancel has
  // ended it.
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: d:\\\n",
      "wait\nkey F5\nawait " ID(IDD_PROMPT) "\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_CMDLINE) "\npush " ID(IDC_PROMPTCANCEL) "\nwait\n"
      "dump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\ndump " ID(ID_CMDLINE) "\nkey F2\nwait\ndump " ID(ID_CURDIR) "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Each control has two dumps in script order: the first has to say disabled, the second enabled.
  for (int id : {ID_LEFTLIST, ID_RIGHTLIST, ID_CMDLINE}) {
    const std::vector<Dump> dumps = program::DumpsOf(r.transcript, id);
    ASSERT_EQ(dumps.size(), 2u) << r.transcript;
    EXPECT_TRUE(dumps[0].has("disabled")) << "control " << id << " while the worker runs";
    EXPECT_TRUE(dumps[1].has("enabled")) << "control " << id << " after the worker ended";
  }
}

}  // namespace

namespace {

// Set attributes turns read-only off and leaves the file's times exactly as they were.
TEST(SetAttributes, KeepsTheTimesToTheNanosecond) {
  e2e::TempTree tree;
  const e2e::fs::path file = tree.file("c/a.txt", "a");
  // Leaves the owner only the right to read, which is the state the dialog has to undo.
  e2e::fs::permissions(file, e2e::fs::perms::owner_read);
  // utimensat takes the last access first and the last write second. The seconds are odd and the
  // nanoseconds differ, so rounding, cutting or swapping the two times would show.
  const timespec times[2] = {{1500000001, 111111111}, {1600000001, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: c:\\\n",
      "wait\nmenu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\nclick " ID(
          IDC_READONLY) "\nwait\npush " ID(IDC_ATTROK) "\nwait\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // S_IWUSR is the owner's right to write, which was taken away above.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "read-only was not turned off";
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000001) << "Set attributes moved the last-write time";
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321) << "Set attributes cut the last-write time";
  EXPECT_EQ(st.st_atim.tv_sec, 1500000001) << "Set attributes moved the last-access time";
  EXPECT_EQ(st.st_atim.tv_nsec, 111111111);
}

// Set date & time with a new date and the time fields left blank: the time of day keeps
// its odd second and its nanoseconds, which the two-second stamp cannot show.
TEST(SetTimestamps, ANewDateKeepsTheTimeOfDayToTheNanosecond) {
  e2e::TempTree tree;
  const e2e::fs::path file = tree.file("c/a.txt", "a");
  // The time is built as local time, since it is checked again as local time below.
  struct tm local {};
  local.tm_year = 1996 - 1900;
  // Months count from 0, so 2 is March; the whole date is 1996-03-05 14:07:21.
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  local.tm_sec = 21;
  // Lets mktime find out whether summer time applied on that date.
  local.tm_isdst = -1;
  // Both times have the same second but different nanoseconds, 5 for the access and 987654321 for
  // the write, so it can be told which one was changed.
  const timespec times[2] = {{mktime(&local), 5}, {mktime(&local), 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  std::string fields;
  // The first three ids get day, month and year. The other three get an empty text, so they are
  // only cleared and stay blank.
  for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
           {701, "15"}, {702, "6"}, {703, "2024"}, {704, ""}, {705, ""}, {715, ""}}) {
    // Four Backspaces from the end clear a field of up to four characters, enough for a year.
    fields += "click " + std::to_string(id) +
              "\nwait\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n";
    if (!text.empty()) fields += "type " + text + "\n";
    fields += "wait\n";
  }
  const e2e::Result r = program::RunWithIni(
      tree, "dirl: c:\\\ndirr: c:\\\n",
      "wait\nmenu " ID(IDM_TIMESTAMPS) "\nawait " ID(IDD_TIMESTAMPS) "\nwait\n" + fields +
          "push " ID(IDC_TIMEOK) "\nwait\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(program::Boxes(r.transcript).empty()) << r.transcript;
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  struct tm written {};
  // The new date may fall under summer time where the old one did not, so the clock time is
  // compared and not the distance in seconds.
  localtime_r(&st.st_mtim.tv_sec, &written);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &written);
  // Day, month and year come from the dialog and 14:07:21 from the old time. A stamp in steps of
  // two seconds could not hold the 21.
  EXPECT_EQ(std::string(text), "2024-06-15 14:07:21") << "the new date lost the odd second";
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321) << "the new date cut the time to whole seconds";
  EXPECT_EQ(st.st_atim.tv_nsec, 5) << "the last-access time was rewritten";
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The walks under Erase, Copy, Size and Find on real folders, with the window system
// replaced by a recorder: the pane's selection, the progress posts, and the message
// boxes with the answers the user gives.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "platform/dos/test_hooks.h"
#include "shell/shell.h"
#include "support/case_name.h"
#include "support/e2e.h"

namespace {

struct Recorder {
  std::vector<SHORT> selection;  // ascending list-box indexes
  std::vector<std::string> events;
  std::deque<ULONG> answers;  // to the boxes in turn; OK when none is left
};
Recorder g_rec;

// Common end of ShowMessage and ShowError: it records the formatted box, then plays the user. A
// null title is written as "-", while an empty one leaves two spaces in a row, which is why the
// expected totals begin "box  total". The "okcancel" mark appears only when that style bit is set.
ULONG Box(PCSZ title, ULONG style, PCSZ format, va_list args) {
  char text[MSG_BUFFER_SIZE];
  vsnprintf(text, sizeof text, format, args);
  g_rec.events.push_back(std::string("box ") + (title == nullptr ? "-" : title) + " " +
                         ((style & MB_OKCANCEL) != 0 ? "okcancel " : "") + text);
  // With no answer queued the box returns OK, so a test queues only the answers that matter to it.
  // In the Find test two YES answers serve the two hits and the total box after them gets OK.
  if (g_rec.answers.empty()) return MBID_OK;
  ULONG answer = g_rec.answers.front();
  g_rec.answers.pop_front();
  return answer;
}

}  // namespace

// What the walks use of the rest of the program and of the window system.
ULONG g_displayNames = 1;
ULONG g_eraseToTrash = 0;
ULONG g_verifyCopies = 0;
PANE g_panes[2];
BYTE g_activePane;

ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  ULONG answer = Box(title, style, format, args);
  va_end(args);
  return answer;
}

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  ULONG answer = Box(nullptr, MB_OK | MB_ERROR, format, args);
  va_end(args);
  return answer;
}

// The text arrives already formatted, so it is recorded as it stands and a percent sign in it has
// no effect. This box takes nothing from the answer queue.
ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG) {
  g_rec.events.push_back(std::string("box ") + (title == nullptr ? "-" : title) + " " + text);
  return MBID_OK;
}

MRESULT WinSendMsg(HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == LM_QUERYSELECTIONS) {
    auto* out = static_cast<SHORT*>(PVOIDFROMMP(mp1));
    const size_t room = LONGFROMMP(mp2);
    for (size_t i = 0; i < g_rec.selection.size() && i < room; ++i) out[i] = g_rec.selection[i];
    return MRFROMLONG(g_rec.selection.size());
  }
  if (msg != LM_QUERYSELECTION) return 0;
  SHORT after = (SHORT)SHORT1FROMMP(mp1);
  for (SHORT item : g_rec.selection) {
    if (item > after) return MRFROMSHORT(item);
  }
  return MRFROMSHORT(LIT_NONE);
}

// Only the two Abort codes are recorded. Any other code is dropped, so tests that compare the
// whole event list do not depend on it.
void PostProgress(ULONG code) {
  if (code == PRG_ABORT_OFF) g_rec.events.push_back("abort off");
  if (code == PRG_ABORT_ON) g_rec.events.push_back("abort on");
}

void PostProgressText(ULONG line, PCSZ text) {
  g_rec.events.push_back("line " + std::to_string(line - PRG_LINE1 + 1) + " " + text);
}

namespace {

namespace fs = std::filesystem;

// Gives each test two real folders, c and d, that stand for drives C: and D:. A test first builds
// files through host paths, then calls Show to list and select them, then runs one of the walks
// and reads g_rec. A file that is to be missing during the walk must be removed after Show,
// because Show looks each name up on disk.
class WalkTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.dir("c");
    tree_.dir("d");
    setenv("KESTRAND_DRIVES",
           ("C=" + tree_.path("c").string() + ";D=" + tree_.path("d").string()).c_str(), 1);
    ASSERT_EQ(chdir(tree_.path("c").c_str()), 0);
    // The reload has to follow setenv, since it is meant to pick up the folders of this test, and
    // it has to come before the first call that uses a drive letter.
    dos::ReloadDriveMapForTests();
    // Drives count from 1 for A:, so 3 is C:. CurrentDir asks about the same number.
    ASSERT_EQ(DosSetDefaultDisk(3), NO_ERROR);
    // The recorder, the option and the panes are globals that outlive a fixture, so they are reset
    // here or one test would see the events and selection of the one before.
    g_rec = Recorder();
    g_displayNames = 1;
    g_activePane = 0;
    snprintf(g_panes[0].path, sizeof g_panes[0].path, "C:\\");
    g_panes[0].table.count = 0;
  }

  // Shows the named entries of C:\ in the pane, in the order given, and selects them.
  void Show(std::initializer_list<const char*> names) {
    // The names given are bare, so they are looked up in the current folder, which must be the
    // root of C: for that. It is also where the walks are expected to end, as the tests check with
    // CurrentDir.
    ASSERT_EQ(DosSetCurrentDir("C:\\"), NO_ERROR);
    LINETABLE* table = &g_panes[0].table;
    for (const char* name : names) {
      FILEFINDBUF3 found;
      HDIR hdir = HDIR_CREATE;
      ULONG count = 1;
      // A failed assertion here leaves only Show, not the test that called it, so the names after
      // the failing one are neither listed nor selected.
      ASSERT_EQ(DosFindFirst(name, &hdir, 0x37, &found, sizeof found, &count, FIL_STANDARD),
                NO_ERROR)
          << name;
      DosFindClose(hdir);
      FormatLine(table->lines[table->count], &found, FALSE);
      // The old count is both the index of the line just filled and the item pushed, so table
      // lines and selection stay in step. Three names in a fresh pane select 0, 1 and 2, the
      // ascending order WinSendMsg relies on.
      g_rec.selection.push_back((SHORT)table->count++);
    }
  }

  // The path comes back without drive letter or leading backslash, so the root of C: reads as an
  // empty string and C:\SUB as "SUB".
  std::string CurrentDir() {
    BYTE dir[CCHMAXPATH] = {};
    ULONG size = sizeof dir;
    DosQueryCurrentDir(3, dir, &size);
    return reinterpret_cast<char*>(dir);
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& e : g_rec.events) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // that does not scan the rest of the line.
      if (e.rfind("box ", 0) == 0) boxes.push_back(e);
    }
    return boxes;
  }

  // The platform hands out the lowest free search handle, so a search opened after the
  // walk gets the same handle as one opened before it unless the walk left one open.
  static HDIR FirstFreeSearchHandle() {
    FILEFINDBUF3 found;
    HDIR hdir = HDIR_CREATE;
    ULONG count = 1;
    if (DosFindFirst("*.*", &hdir, 0x37, &found, sizeof found, &count, FIL_STANDARD) !=
        NO_ERROR) {
      return 0;
    }
    // The probe gives back the handle it measured. If it stayed open, the second call of a test
    // would get a higher handle even when the walk had closed everything.
    DosFindClose(hdir);
    return hdir;
  }

  // Every box comes between Abort off and Abort on.
  void ExpectBracketedBoxes() const {
    // Checks direct neighbours in the event list, so each box needs its own off and on around it;
    // one pair around two boxes fails. With no box at all it passes, so tests that expect boxes
    // check them separately.
    const auto& e = g_rec.events;
    for (size_t i = 0; i < e.size(); ++i) {
      if (e[i].rfind("box ", 0) != 0) continue;
      ASSERT_TRUE(i > 0 && e[i - 1] == "abort off") << "Abort stays on during: " << e[i];
      ASSERT_TRUE(i + 1 < e.size() && e[i + 1] == "abort on")
          << "Abort stays off after: " << e[i];
    }
  }

  // Takes a host path under the temporary root, beginning with c/ or d/, so tests can create names
  // that the drive paths could not express.
  void File(const std::string& relative, const std::string& content = "x") {
    tree_.file(relative, content);
  }
  fs::path Path(const std::string& relative) const { return tree_.path(relative); }

  e2e::TempTree tree_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

struct AnswerCase {
  const char* name;
  ULONG answer;
};

// The test library calls this when it prints a parameter; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "answer " << c.name; }

class EraseWalkTest : public WalkTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(EraseWalkTest, ReadOnlyFileStopsOrSkipsAndTheWalkComesBackUp) {
  const bool goOn = GetParam().answer == MBID_OK;
  File("c/TREE/A/B/C/RO.TXT", "ro");
  File("d/OUT/KEEP.TXT", "kept");
  fs::create_directory_symlink(Path("d/OUT"), Path("c/TREE/A/LINK"));
  fs::permissions(Path("c/TREE/A/B/C/RO.TXT"), fs::perms::owner_read);
  Show({"TREE"});
  // One answer is queued, for the file itself. After OK, the boxes for the folders find the queue
  // empty and get OK as well.
  g_rec.answers = {GetParam().answer};
  const HDIR firstFree = FirstFreeSearchHandle();
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  EXPECT_EQ(FirstFreeSearchHandle(), firstFree) << "the walk left a directory search open";

  std::vector<std::string> boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "box - okcancel delete C:\\TREE\\A\\B\\C\\RO.TXT error = SYS0005");
  // After OK there are five boxes: one for RO.TXT, then one each for C, B, A and TREE, which are
  // not empty. TREE comes last because a folder can be removed only after its contents have been
  // tried.
  if (goOn) {
    // Each directory above the file that stayed cannot be removed; the link went.
    EXPECT_EQ(boxes.size(), 5u) << Joined(boxes);
    EXPECT_EQ(boxes.back(), "box - remove C:\\TREE error = SYS0145") << Joined(boxes);
  } else {
    EXPECT_EQ(boxes.size(), 1u) << "the walk went on after Cancel:\n" << Joined(boxes);
  }
  ExpectBracketedBoxes();
  EXPECT_EQ(CurrentDir(), "") << "the walk did not come back to C:\\";
  EXPECT_TRUE(fs::exists(Path("d/OUT/KEEP.TXT"))) << "Erase went through a link";
  fs::permissions(Path("c/TREE/A/B/C/RO.TXT"), fs::perms::owner_write, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(Answer, EraseWalkTest,
                         testing::Values(AnswerCase{"OK", MBID_OK},
                                         AnswerCase{"Cancel", MBID_CANCEL}),
                         case_name::ByName());

TEST_F(WalkTest, EraseOfASelectedLinkRemovesTheLinkOnly) {
  File("d/OUT/KEEP.TXT", "kept");
  fs::create_directory_symlink(Path("d/OUT"), Path("c/LINK"));
  Show({"LINK"});
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  EXPECT_TRUE(Boxes().empty()) << Joined(Boxes());
  // is_symlink looks at the link itself. A check that follows links would say something about
  // D:\OUT instead.
  EXPECT_FALSE(fs::is_symlink(Path("c/LINK"))) << "the erased link is still listed";
  EXPECT_TRUE(fs::exists(Path("d/OUT/KEEP.TXT")))
      << "erasing the link erased what it points to";
}

// The big file takes 5368709120 bytes. Kept in 32 bits that would shrink to 1073741824, so the
// total box would visibly differ. The 100000 bytes behind the link must not show up in the total
// either.
TEST_F(WalkTest, SizeIsNotWrappedAt32BitsAndCountsALinkItself) {
  File("c/TREE/SMALL.TXT", "s");
  int fd = open(Path("c/TREE/BIG.BIN").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // posix_fallocate reserves real blocks, where merely setting the length could leave a sparse
  // file with almost none. The walk reports allocated space, so the blocks have to exist. The call
  // returns its error code directly, hence the comparison with 0.
  ASSERT_EQ(posix_fallocate(fd, 0, 5LL << 30), 0);
  close(fd);
  File("d/OUT/ELSEWHERE.BIN", std::string(100000, 'e'));
  fs::create_directory_symlink(Path("d/OUT"), Path("c/TREE/LINK"));
  unsigned long long expected = 0;
  for (const char* file : {"c/TREE/SMALL.TXT", "c/TREE/BIG.BIN", "c/TREE/LINK"}) {
    struct stat st {};
    lstat(Path(file).c_str(), &st);
    // st_blocks counts units of 512 bytes whatever block size the file system uses. lstat is
    // needed so that LINK adds its own blocks and not those of the folder it points to.
    expected += (unsigned long long)st.st_blocks * 512;
  }
  Show({"TREE"});
  SizeSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  char total[80];
  // The precision of 9 pads with zeros to at least nine digits, so 0 becomes 000000000, while
  // larger totals such as the 5 GB here keep all their digits.
  snprintf(total, sizeof total, "box  total file space allocated = %.9llu", expected);
  ASSERT_EQ(Boxes().size(), 1u) << Joined(Boxes());
  EXPECT_EQ(Boxes()[0], total);
  ExpectBracketedBoxes();
}

// Selected files are counted one by one: each file's space, a link itself, and a file
// gone since the pane was read gets its box while the rest still count.
TEST_F(WalkTest, SizeOfSelectedFilesCountsEachAndReportsOneThatWent) {
  File("c/A.TXT", std::string(5000, 'a'));
  File("c/B.BIN", std::string(70000, 'b'));
  File("c/GONE.TXT", "g");
  fs::create_symlink("B.BIN", Path("c/LINK.BIN"));
  unsigned long long expected = 0;
  for (const char* file : {"c/A.TXT", "c/B.BIN", "c/LINK.BIN"}) {
    struct stat st {};
    ASSERT_EQ(lstat(Path(file).c_str(), &st), 0);
    expected += (unsigned long long)st.st_blocks * 512;
  }
  Show({"A.TXT", "B.BIN", "GONE.TXT", "LINK.BIN"});
  // The file goes only after Show, so the pane still lists and selects it and the walk meets a
  // name that is no longer on disk.
  fs::remove(Path("c/GONE.TXT"));
  SizeSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  char total[80];
  snprintf(total, sizeof total, "box  total file space allocated = %.9llu", expected);
  // Comparing the whole list also fixes the order: the box for the missing file, answered OK by
  // default, and then one total that includes LINK.BIN, which stands after the missing file in the
  // selection.
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                "box - okcancel invalid file info in C:\\GONE.TXT error = SYS0002", total}))
      << Joined(Boxes());
}

TEST_F(WalkTest, CopyOfATreeKeepsFolderNamesAndLinks) {
  File("c/TREE/.git/config", "dot");
  File("c/TREE/My Folder/Notes.md", "notes");
  File("c/TREE/src/main.c", "int main;");
  fs::create_directory_symlink(Path("d"), Path("c/TREE/LINK"));
  fs::create_symlink("main.c", Path("c/TREE/src/main.link"));
  Show({"TREE"});
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
  EXPECT_TRUE(Boxes().empty()) << Joined(Boxes());
  EXPECT_TRUE(fs::exists(Path("d/NEW/TREE/.git/config"))) << "the dot folder was left out";
  EXPECT_TRUE(fs::exists(Path("d/NEW/TREE/My Folder/Notes.md")))
      << "the folder with a long name came out under its alias";
  EXPECT_TRUE(fs::exists(Path("d/NEW/TREE/src/main.c"))) << "src came out as SRC";
  EXPECT_TRUE(fs::is_symlink(Path("d/NEW/TREE/LINK"))) << "the link was copied through";
  EXPECT_TRUE(fs::is_symlink(Path("d/NEW/TREE/src/main.link")) &&
              fs::read_symlink(Path("d/NEW/TREE/src/main.link")) == "main.c")
      << "the link in a folder of files was not made again as it was";
  EXPECT_EQ(CurrentDir(), "") << "the walk did not come back to C:\\";
}

// The walk goes down the source tree, so a relative target must keep pointing where it
// did when the copy began.
TEST_F(WalkTest, RelativeTargetsReceiveTheWholeTree) {
  File("c/TREE/SUB/F.TXT", "f");
  File("d/PLACE/.keep", "");
  // Each drive has its own current folder, so D: stands in PLACE while C: stays the default drive.
  // From there BACKUP means C:\BACKUP, D:NEAR means D:\PLACE\NEAR, and \ROOTED means C:\ROOTED.
  ASSERT_EQ(DosSetCurrentDir("D:\\PLACE"), NO_ERROR);
  Show({"TREE"});
  for (const char* target : {"BACKUP", "D:NEAR", "\\ROOTED"}) {
    // Only the events are cleared between rounds. The pane lines and the selection stay, so each
    // target gets the same TREE again.
    g_rec.events.clear();
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, target);
    EXPECT_TRUE(Boxes().empty()) << target << "\n" << Joined(Boxes());
  }
  EXPECT_TRUE(fs::exists(Path("c/BACKUP/TREE/SUB/F.TXT"))) << "copy to BACKUP is incomplete";
  EXPECT_TRUE(fs::exists(Path("d/PLACE/NEAR/TREE/SUB/F.TXT")))
      << "copy to D:NEAR is incomplete";
  EXPECT_TRUE(fs::exists(Path("c/ROOTED/TREE/SUB/F.TXT"))) << "copy to \\ROOTED is incomplete";
}

// The target is told by where it lies, not by the names on its way: a link from outside
// into the tree leads into it, a link inside the tree that leads out of it does not.
TEST_F(WalkTest, CopyIntoItsOwnTreeIsRefused) {
  File("c/TREE/SUB/F.TXT", "f");
  fs::create_directory_symlink(Path("c/TREE"), Path("c/LINK"));
  fs::create_directory_symlink(Path("d"), Path("c/TREE/OUT"));
  Show({"TREE"});
  for (const char* target : {"C:\\TREE", "C:\\TREE\\SUB\\NEW", "tree\\sub", "C:\\X\\..\\TREE",
                             "\\TREE\\.\\SUB", "C:\\LINK\\SUB", "C:\\LINK\\SUB\\NEW\\DEEPER"}) {
    g_rec.events.clear();
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, target);
    ASSERT_EQ(Boxes().size(), 1u) << target << "\n" << Joined(Boxes());
    EXPECT_EQ(Boxes()[0], "box - cannot copy C:\\TREE into itself") << target;
    EXPECT_FALSE(fs::exists(Path("c/TREE/SUB/NEW")))
        << "refused copy to " << target << " wrote";
    EXPECT_FALSE(fs::exists(Path("c/TREE/SUB/TREE")))
        << "refused copy to " << target << " wrote";
  }
  // A sibling whose name begins with the same letters is no part of the tree, nor is the
  // folder a link inside the tree leads to.
  for (const char* target : {"C:\\TREE2", "C:\\TREE\\OUT\\NEW"}) {
    g_rec.events.clear();
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, target);
    EXPECT_TRUE(Boxes().empty()) << target << "\n" << Joined(Boxes());
  }
  EXPECT_TRUE(fs::exists(Path("c/TREE2/TREE/SUB/F.TXT"))) << "copy to C:\\TREE2 is incomplete";
  EXPECT_TRUE(fs::exists(Path("d/NEW/TREE/SUB/F.TXT")))
      << "copy to C:\\TREE\\OUT\\NEW (a link out of the tree) is incomplete";
  EXPECT_EQ(CurrentDir(), "") << "the walk did not come back to C:\\";
}

// A folder that went away after the pane was read: the operation stops at it with the
// platform's code, Size still shows what it had counted, and nothing after it is touched.
TEST_F(WalkTest, VanishedFolderStopsTheOperation) {
  File("c/GONE/F.TXT", "f");
  File("c/KEEP.TXT", "k");
  Show({"GONE", "KEEP.TXT"});
  fs::remove_all(Path("c/GONE"));
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  // KEEP.TXT stands after GONE in the selection, so its survival shows that the operation stopped
  // and did not merely skip the folder. The box carries no "okcancel" mark: the user is not asked
  // whether to go on.
  ASSERT_EQ(Boxes(), std::vector<std::string>{"box - invalid subdirectory = SYS0003"})
      << Joined(Boxes());
  EXPECT_TRUE(fs::exists(Path("c/KEEP.TXT"))) << "Erase went on past the missing folder";
  ExpectBracketedBoxes();
  g_rec.events.clear();
  SizeSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  // The total is zero because the missing folder comes first and KEEP.TXT is not reached. It still
  // appears, padded to nine digits.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"box - invalid subdirectory = SYS0003",
                                               "box  total file space allocated = 000000000"}))
      << Joined(Boxes());
  EXPECT_EQ(CurrentDir(), "") << "the walk did not stay in C:\\";
}

TEST_F(WalkTest, PathsLongerThanAProgramPathAreWalkedWhole) {
  std::string deep = "c/TREE";
  for (int i = 0; i < 15; ++i) deep += "/LEVEL" + std::to_string(10 + i);
  File(deep + "/F.TXT", "deep");
  File("c/TREE/NEAR.TXT", "near");
  Show({"TREE"});
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:");
  EXPECT_TRUE(Boxes().empty()) << Joined(Boxes());
  EXPECT_EQ(e2e::ReadFile(Path("d/" + deep.substr(2) + "/F.TXT")), "deep")
      << "the copy left out the file whose path is longer than 127 characters";
  EXPECT_TRUE(fs::exists(Path("d/TREE/NEAR.TXT"))) << "the copy stopped at the long path";
  EXPECT_EQ(CurrentDir(), "") << "the walk did not come back to C:\\";
}

TEST_F(WalkTest, ProgressTextsFollowTheOption) {
  File("c/A.TXT", "a");
  Show({"A.TXT"});
  for (ULONG names : {1u, 0u}) {
    g_displayNames = names;
    g_rec.events.clear();
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
    std::vector<std::string> expected;
    if (names == 1) expected = {"line 2 C:\\A.TXT", "line 4 D:\\NEW"};
    // The whole event list is compared, so apart from the two lines nothing may be recorded,
    // neither a box nor an Abort post. With the option off the expected list stays empty.
    EXPECT_EQ(g_rec.events, expected) << "display names " << names;
  }
}

// A selected file replaced since the pane showed it fails for its line alone, and before
// any progress text names it (its copy was planned ahead); the next line is copied.
TEST_F(WalkTest, AReplacedFileFailsBeforeItShowsAsCopied) {
  File("c/A.TXT", "shown");
  File("c/B.TXT", "b");
  Show({"A.TXT", "B.TXT"});
  for (ULONG i = 0; i < 2; ++i) {
    FILEID id;
    ASSERT_EQ(DosQueryFileId(i == 0 ? "A.TXT" : "B.TXT", &id), NO_ERROR);
    SetSlotId(g_panes[0].table.lines[i], &id);
  }
  File("c/NEW.TMP", "unseen");
  fs::rename(Path("c/NEW.TMP"), Path("c/A.TXT"));
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
  EXPECT_EQ(g_rec.events, (std::vector<std::string>{
                              "abort off", "box - okcancel copy C:\\A.TXT error = SYS0002",
                              "abort on", "line 2 C:\\B.TXT", "line 4 D:\\NEW"}))
      << Joined(g_rec.events);
  EXPECT_FALSE(fs::exists(Path("d/NEW/A.TXT"))) << "the file the pane never showed was copied";
  EXPECT_EQ(e2e::ReadFile(Path("d/NEW/B.TXT")), "b");
}

TEST_F(WalkTest, FindIgnoresCaseAndReturnsToThePane) {
  File("c/SUB/readme.txt", "r");
  File("c/SUB/.hid/README.TXT", "r");
  File("c/READ.ME", "r");
  // The pane stands in a subfolder here, so a Find that ended in the root would be told apart from
  // one that returned to the pane.
  snprintf(g_panes[0].path, sizeof g_panes[0].path, "C:\\SUB");
  ASSERT_EQ(DosSetCurrentDir("C:\\SUB"), NO_ERROR);
  // YES after each hit keeps the search going, so both files are reported before the total.
  g_rec.answers = {MBID_YES, MBID_YES};
  const HDIR firstFree = FirstFreeSearchHandle();
  FindOnDrive("README.TXT");
  EXPECT_EQ(FirstFreeSearchHandle(), firstFree) << "Find left a directory search open";
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u) << Joined(boxes);
  // The file stored in lower case, and the one in a dot folder (listed by its alias).
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(),
                       "box \\SUB\\readme.txt do you wish to continue searching?"),
            1)
      << Joined(boxes);
  // The exact alias of the dot folder is not spelled out. It is enough that the path starts in
  // SUB, contains a tilde and ends in README.TXT.
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::string& b) {
                            return b.rfind("box \\SUB\\", 0) == 0 &&
                                   b.find("~") != std::string::npos &&
                                   b.find("\\README.TXT do you") != std::string::npos;
                          }),
            1)
      << Joined(boxes);
  EXPECT_EQ(boxes.back(), "box  total number of file(s) found = 2");
  ExpectBracketedBoxes();
  EXPECT_EQ(CurrentDir(), "SUB") << "Find did not return to the pane's folder C:\\SUB";
}

// Names only the host can hold: a folder and a file inside it under each, copied and
// moved as a tree, must arrive under exactly those bytes and never as an alias.
class KeepNamesTest : public WalkTest, public testing::WithParamInterface<bool> {};

// Each name is used both for a folder and for the file in it, so both ways of carrying a name
// across are covered. The names hold a line break, a backslash, a colon, bytes outside ASCII,
// lower case and a length of 255. The copy goes to D:, the move stays on C:.
TEST_P(KeepNamesTest, EveryFolderAndFileKeepsItsHostName) {
  const bool move = GetParam();
  const std::vector<std::string> names = {"dir\nline",
                                          "back\\slash",
                                          "dir:co",
                                          "bad\xff\xfe name",
                                          "\xe4\xb8\xad\xe6\x96\x87",
                                          "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt",
                                          "src",
                                          std::string(255, 'n')};
  // The content repeats the name, so a file that arrived under the name of another one is noticed,
  // not only a missing one.
  for (const auto& name : names) File("c/TREE/" + name + "/" + name, "content of " + name);
  Show({"TREE"});
  if (move) {
    MoveSelection(NULLHANDLE, "C:\\", &g_panes[0].table, "C:\\NEW");
  } else {
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
  }
  EXPECT_TRUE(Boxes().empty()) << Joined(Boxes());
  const fs::path target = Path(move ? "c/NEW/TREE" : "d/NEW/TREE");
  std::set<std::string> arrived;
  // Listing a folder that does not exist would throw. With this check the set stays empty and the
  // comparison below reports the failure.
  if (fs::is_directory(target)) {
    for (const auto& entry : fs::directory_iterator(target)) {
      arrived.insert(entry.path().filename().string());
    }
  }
  EXPECT_EQ(arrived, std::set<std::string>(names.begin(), names.end()))
      << (move ? "Move" : "Copy") << " gave folders other names than they had";
  for (const auto& name : names) {
    // A file that cannot be opened reads as empty, so a lost name fails the comparison of the
    // content.
    std::ifstream in(target / name / name);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "content of " + name) << "the file inside a folder lost its name";
  }
  EXPECT_EQ(fs::exists(Path("c/TREE")), !move) << "the source tree after the operation";
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, KeepNamesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Move" : "Copy");
                         });

// Runs a test body in a child process after a setup (a mount namespace of its own, or
// an unprivileged user). The child's exit status: 0 passed, 77 the machine cannot make
// the fault, else failed; the child writes what the user would have seen to the pipe.
std::pair<int, std::string> InChild(const std::function<bool()>& setup,
                                    const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return {1, "no pipe"};
  // The child starts with a copy of the fixture, the pane and the recorder, and what it changes in
  // memory does not reach the parent. That is why the body returns its findings as a string
  // instead of using the test macros.
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // _exit ends the child without destructors or exit handlers, so the fixture and the test run
    // it shares with the parent are not wound up twice.
    if (!setup()) _exit(77);
    std::string failure = body();
    if (write(out[1], failure.data(), failure.size()) < 0) _exit(1);
    _exit(failure == "skip" ? 77 : failure.empty() ? 0 : 1);
  }
  // The parent must give up its own writing end first, or the reading loop below would wait
  // forever for an end of file.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // The pipe is emptied before the wait. A child with more text than the pipe holds would block in
  // write, and a parent already waiting would never read it.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, (size_t)n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and gives -1, so it counts as neither passed nor
  // skipped.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// A.TXT and Z.TXT lie beside the mounted folder, and the total must hold both, so the walk has to
// go on after the box. INSIDE.BIN would raise the total by its 100000 bytes, or be found, if the
// walk crossed over.
TEST_F(WalkTest, MountPointIsNamedAndNotCrossed) {
  File("c/TREE/A.TXT", std::string(5000, 'a'));
  File("c/TREE/Z.TXT", std::string(5000, 'z'));
  tree_.dir("c/TREE/MNT");
  Show({"TREE"});
  auto ownMounts = [] {
    // The mounts are made private after the namespace is split off. Otherwise the new mount could
    // spread back to the rest of the machine; as it is, it disappears with the child.
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  };
  auto [status, text] = InChild(ownMounts, [this]() -> std::string {
    // Mounting can be refused even after the setup succeeded. The word "skip" makes InChild exit
    // with 77, the same as a failed setup.
    if (mount("kestrand-test", Path("c/TREE/MNT").c_str(), "tmpfs", 0, "size=1m") != 0) {
      return "skip";
    }
    File("c/TREE/MNT/INSIDE.BIN", std::string(100000, 'i'));
    unsigned long long expected = 0;
    for (const char* file : {"c/TREE/A.TXT", "c/TREE/Z.TXT"}) {
      struct stat st {};
      lstat(Path(file).c_str(), &st);
      expected += (unsigned long long)st.st_blocks * 512;
    }
    SizeSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
    char total[80];
    snprintf(total, sizeof total, "box  total file space allocated = %.9llu", expected);
    std::vector<std::string> wanted = {"box C:\\TREE\\MNT invalid subdirectory = SYS0017",
                                       total};
    if (Boxes() != wanted)
      return "Size of a tree with a mount point showed:\n" + Joined(Boxes());
    // Find does not look inside either.
    g_rec.events.clear();
    FindOnDrive("INSIDE.BIN");
    // Find titles its boxes with the path without a drive letter, while Size puts C: in front, so
    // the same folder is expected in two spellings.
    wanted = {"box \\TREE\\MNT invalid subdirectory = SYS0017",
              "box  total number of file(s) found = 0"};
    return Boxes() == wanted ? "" : "Find across a mount point showed:\n" + Joined(Boxes());
  });
  if (status == 77) GTEST_SKIP() << "this machine cannot mount a file system for the test";
  EXPECT_EQ(status, 0) << text;
}

// A folder the user may not enter or not list is named in the box the walk shows for
// it, and the walk goes on with the entries after it: a copy the user trusts holds
// everything else, and Size adds up the rest.
struct LockedCase {
  const char* name;
  fs::perms perms;  // of the locked folder B
  const char* box;
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LockedFolderTest : public WalkTest, public testing::WithParamInterface<LockedCase> {};

TEST_P(LockedFolderTest, IsNamedAndTheWalkGoesOn) {
  const LockedCase& c = GetParam();
  File("c/TREE/A.TXT", "a");
  File("c/TREE/B/F.TXT", "f");
  File("c/TREE/C.TXT", "c");
  Show({"TREE"});
  // Everything is first opened to everyone, so that after the change of user only B stands in the
  // way. The root gets its own call because the iterator yields only what is below it, and B is
  // locked last or the loop would open it again.
  for (auto it = fs::recursive_directory_iterator(tree_.root());
       it != fs::recursive_directory_iterator(); ++it) {
    fs::permissions(it->path(), fs::perms::all);
  }
  fs::permissions(tree_.root(), fs::perms::all);
  fs::permissions(Path("c/TREE/B"), c.perms);
  auto unprivileged = [] {
    // Root is not held back by permission bits, so the child gives up that identity. The group
    // goes first, since after setuid the process would no longer be allowed to change it.
    return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
  };
  auto [status, text] = InChild(unprivileged, [&]() -> std::string {
    std::string seen;
    CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
    std::vector<std::string> wanted = {std::string("box C:\\TREE\\B ") + c.box};
    if (Boxes() != wanted) seen += "Copy showed:\n" + Joined(Boxes());
    if (!fs::exists(Path("d/NEW/TREE/C.TXT"))) seen += "the copy left out C.TXT after B\n";
    if (CurrentDir() != "") seen += "the walk did not come back to C:\\\n";
    g_rec.events.clear();
    SizeSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
    // Size must show the same box as Copy and then a second one. The figure in that second box is
    // not compared here.
    if (Boxes().size() != 2 || Boxes()[0] != wanted[0])
      seen += "Size showed:\n" + Joined(Boxes());
    return seen;
  });
  // Runs before the assertions, so that the folder is open again even when one of them ends the
  // test.
  fs::permissions(Path("c/TREE/B"), fs::perms::all);
  ASSERT_NE(status, 77) << "cannot run as an unprivileged user";
  EXPECT_EQ(status, 0) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Locked, LockedFolderTest,
    testing::Values(LockedCase{"NoEntry", fs::perms::none, "invalid subdirectory = SYS0005"},
                    LockedCase{
                        "NoListing",
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        "error opening directory search = SYS0005"}),
    case_name::ByName());

// Find looks at the real name behind an alias as well, without regard to case, and
// names each hit by the path the program shows.
struct RealNameCase {
  const char* pattern;
  size_t hits;
};

class FindRealNameTest : public WalkTest, public testing::WithParamInterface<RealNameCase> {};

TEST_P(FindRealNameTest, MatchesTheRealNameBehindTheAlias) {
  const RealNameCase& c = GetParam();
  File("c/Piste 1 - \xc3\x89t\xc3\xa9.mp3", "1");
  File("c/Albums/piste 2.mp3", "2");
  File("c/Albums/other.mp3", "o");
  // One YES for each expected hit keeps the search going to the end. With 2 hits that makes three
  // boxes, and with 0 hits only the total.
  g_rec.answers = std::deque<ULONG>(c.hits, MBID_YES);
  FindOnDrive(c.pattern);
  std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), c.hits + 1) << "Find " << c.pattern << " showed:\n" << Joined(boxes);
  for (size_t i = 0; i < c.hits; ++i) {
    EXPECT_NE(boxes[i].find("~"), std::string::npos)
        << "a hit is not named by its alias: " << boxes[i];
  }
  EXPECT_EQ(boxes.back(), "box  total number of file(s) found = " + std::to_string(c.hits));
}

// Two patterns find both files in different case, and one finds a single file by its long name.
// The third is written in other bytes than the name on disk, so a plain byte comparison would give
// 0 instead of 1.
INSTANTIATE_TEST_SUITE_P(Patterns, FindRealNameTest,
                         testing::Values(RealNameCase{"piste*", 2},
                                         RealNameCase{"PISTE*.MP3", 2},
                                         RealNameCase{"*\x90T\x82*", 1},
                                         RealNameCase{"piste 2.mp3", 1},
                                         RealNameCase{"nothing*", 0}));

// Copying a tree over an older copy replaces each file the program name stands for
// there, in whatever case or under whatever alias it is stored, and never makes a twin.
TEST_F(WalkTest, CopyOverAnOlderTreeReplacesFilesInTheirStoredCase) {
  File("c/TREE/README.TXT", "new readme");
  File("c/TREE/Notes for me.txt", "new notes");
  File("c/TREE/SUB/a.c", "new a");
  File("d/TREE/readme.txt", "old readme");
  File("d/TREE/Notes for me.txt", "old notes");
  File("d/TREE/sub/A.C", "old a");
  File("d/TREE/KEEP.TXT", "kept");
  Show({"TREE"});
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\");
  EXPECT_TRUE(Boxes().empty()) << Joined(Boxes());
  std::map<std::string, std::string> files;
  // Files are collected under their host path, where README.TXT and readme.txt are two different
  // keys. A twin therefore shows up as a fifth entry, and a renamed file as a wrong key.
  for (const auto& entry : fs::recursive_directory_iterator(Path("d/TREE"))) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path());
      files[fs::relative(entry.path(), Path("d/TREE")).string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  const std::map<std::string, std::string> expected = {{"readme.txt", "new readme"},
                                                       {"Notes for me.txt", "new notes"},
                                                       {"sub/A.C", "new a"},
                                                       {"KEEP.TXT", "kept"}};
  EXPECT_EQ(files, expected) << "the copy over an older tree made twins or left old files";
}

// With verified copies on, a copy that does not read back as its source was is Copy's
// failure with a read fault, and nothing is put into the target folder; off, Copy does
// not read back.
TEST_F(WalkTest, AVerifiedCopyThatReadsBackWrongIsACopyFailure) {
  File("c/BAD.BIN", std::string(10000, 'b'));
  File("c/TREE/BAD.BIN", std::string(10000, 'b'));
  dos::SetCopyWrittenHookForTests([](int copy) { (void)!pwrite(copy, "X", 1, 100); });
  g_verifyCopies = 1;
  Show({"BAD.BIN", "TREE"});
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\");
  g_verifyCopies = 0;
  EXPECT_EQ(Joined(Boxes()),
            "box - okcancel copy C:\\BAD.BIN error = SYS0030\n"
            "box - okcancel copy C:\\TREE\\BAD.BIN error = SYS0030\n");
  EXPECT_FALSE(fs::exists(Path("d/BAD.BIN"))) << "a copy that differs was put in place";
  EXPECT_TRUE(fs::is_empty(Path("d/TREE"))) << "a copy that differs was put in place";

  g_rec.events.clear();
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\");
  dos::SetCopyWrittenHookForTests(nullptr);
  EXPECT_TRUE(Boxes().empty()) << "Copy read back with the option off:\n" << Joined(Boxes());
}

// Erase with the trash on: every selected entry is moved into the trash of its own file
// system, laid out so that other desktop tools list and restore it, and nothing is ever
// deleted.
class TrashTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    tree_.dir("data");
    setenv("XDG_DATA_HOME", Path("data").c_str(), 1);
    setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
    g_eraseToTrash = 1;
  }
  void TearDown() override {
    g_eraseToTrash = 0;
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_STATE_HOME");
  }

  // What is wrong with a trash's info file for an entry that was at original; "" when
  // it is right.
  static std::string InfoFault(const fs::path& info, const std::string& original) {
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(info));
    const std::regex date(R"(DeletionDate=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    if (lines.size() != 3 || lines[0] != "[Trash Info]" || lines[1] != "Path=" + original ||
        !std::regex_match(lines[2], date)) {
      return info.string() + " holds:\n" + Joined(lines);
    }
    return "";
  }

  // The bytes a folder takes on disk as du -B1 counts them.
  static unsigned long long DiskUsage(const fs::path& folder) {
    struct stat st {};
    lstat(folder.c_str(), &st);
    unsigned long long bytes = (unsigned long long)st.st_blocks * 512;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      lstat(entry.path().c_str(), &st);
      bytes += (unsigned long long)st.st_blocks * 512;
    }
    return bytes;
  }

  // What is wrong with a trash that should hold NOTE.TXT ("note") and the folder TREE
  // (A/B.TXT and a link) as they were at the top of folder, their info files giving
  // paths from prefix on; "" when all is right.
  static std::string LayoutFault(const fs::path& trash, const std::string& prefix) {
    if (e2e::ReadFile(trash / "files/NOTE.TXT") != "note")
      return "NOTE.TXT is not in the trash";
    if (e2e::ReadFile(trash / "files/TREE/A/B.TXT") != "b") return "TREE came in pieces";
    if (!fs::is_symlink(trash / "files/TREE/LINK")) return "the link in TREE is gone";
    for (const char* name : {"NOTE.TXT", "TREE"}) {
      std::string fault =
          InfoFault(trash / "info" / (std::string(name) + ".trashinfo"), prefix + name);
      if (!fault.empty()) return fault;
    }
    struct stat info {};
    lstat((trash / "info/TREE.trashinfo").c_str(), &info);
    const std::string sizes = std::to_string(DiskUsage(trash / "files/TREE")) + " " +
                              std::to_string(info.st_mtime) + " TREE";
    if (e2e::Lines(e2e::ReadFile(trash / "directorysizes")) != std::vector<std::string>{sizes})
      return "directorysizes holds:\n" + e2e::ReadFile(trash / "directorysizes") +
             "instead of " + sizes;
    return "";
  }

  void MakeNoteAndTree() {
    File("c/NOTE.TXT", "note");
    File("c/TREE/A/B.TXT", "b");
    fs::create_symlink("A/B.TXT", Path("c/TREE/LINK"));
  }

  // Erases the note and the tree; what the user saw go wrong, "" when nothing did.
  std::string EraseNoteAndTree() {
    Show({"NOTE.TXT", "TREE"});
    EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
    if (!Boxes().empty()) return "Erase to the trash showed:\n" + Joined(Boxes());
    // The progress names what goes, the folder as a whole.
    const std::vector<std::string> lines = {"line 3 C:\\NOTE.TXT", "line 3 C:\\TREE"};
    if (g_rec.events != lines) return "the progress showed:\n" + Joined(g_rec.events);
    if (fs::exists(fs::symlink_status(Path("c/NOTE.TXT"))) ||
        fs::exists(fs::symlink_status(Path("c/TREE")))) {
      return "an erased entry is still in its folder";
    }
    return "";
  }

  // What trash-cli makes of the trash: its listing must name both entries where they
  // were, and restoring in their folder puts them back. "" when it does; "skip" when
  // trash-cli is not installed.
  std::string TrashCliFault(const std::string& folder) {
    if (system("command -v trash-list >/dev/null 2>&1") != 0) return "skip";
    const std::string list = "cd '" + folder + "' && trash-list > '" + folder + "/../list'";
    if (system(list.c_str()) != 0) return "trash-list failed";
    const std::string listed = e2e::ReadFile(fs::path(folder) / "../list");
    for (const char* name : {"/NOTE.TXT", "/TREE"}) {
      if (listed.find(" " + folder + name + "\n") == std::string::npos)
        return "trash-list did not show " + folder + name + ":\n" + listed;
    }
    for (int i = 0; i < 2; ++i) {
      const std::string restore =
          "cd '" + folder + "' && echo 0 | trash-restore >/dev/null 2>&1";
      if (system(restore.c_str()) != 0) return "trash-restore failed";
    }
    if (e2e::ReadFile(fs::path(folder) / "NOTE.TXT") != "note" ||
        e2e::ReadFile(fs::path(folder) / "TREE/A/B.TXT") != "b") {
      return "trash-restore did not bring back what Erase put in the trash";
    }
    return "";
  }
};

TEST_F(TrashTest, HomeTrashTakesFilesAndFoldersWhole) {
  MakeNoteAndTree();
  const std::string folder = fs::canonical(Path("c")).string();
  ASSERT_EQ(EraseNoteAndTree(), "");
  EXPECT_EQ(LayoutFault(Path("data/Trash"), folder + "/"), "");
  EXPECT_EQ(e2e::Lines(e2e::ReadFile(Path("state/kestrand/last-erase"))).size(), 2u)
      << "the Erase was not recorded for UNDELETE";

  // A second file of the same name takes another name in the trash.
  File("c/NOTE.TXT", "second");
  g_rec = Recorder();
  Show({"NOTE.TXT"});
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  EXPECT_EQ(e2e::ReadFile(Path("data/Trash/files/NOTE.TXT")), "note") << "overwritten";
  EXPECT_EQ(e2e::ReadFile(Path("data/Trash/files/NOTE.TXT.2")), "second");
  EXPECT_EQ(InfoFault(Path("data/Trash/info/NOTE.TXT.2.trashinfo"), folder + "/NOTE.TXT"), "");
  EXPECT_EQ(e2e::Lines(e2e::ReadFile(Path("state/kestrand/last-erase"))).size(), 1u)
      << "the record still holds the Erase before";
}

TEST_F(TrashTest, OtherToolsListAndRestoreWhatEraseTrashed) {
  MakeNoteAndTree();
  ASSERT_EQ(EraseNoteAndTree(), "");
  const std::string fault = TrashCliFault(fs::canonical(Path("c")).string());
  if (fault == "skip") GTEST_SKIP() << "trash-cli is not installed (scripts/setup.sh adds it)";
  EXPECT_EQ(fault, "");
}

// A file the trash cannot take gets Erase's failure box, stays where it is, and Cancel
// ends the Erase.
TEST_F(TrashTest, AFileTheTrashCannotTakeIsReportedAndKept) {
  File("c/RO.TXT", "read-only");
  File("c/NOTE.TXT", "note");
  File("c/NEXT.TXT", "next");
  fs::permissions(Path("c/RO.TXT"), fs::perms::owner_read);
  Show({"RO.TXT"});
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  EXPECT_EQ(Joined(Boxes()), "box - okcancel delete C:\\RO.TXT error = SYS0005\n");
  EXPECT_EQ(e2e::ReadFile(Path("c/RO.TXT")), "read-only");

  // No trash can be made: the home trash's place is taken by a file.
  File("data/Trash", "not a folder");
  g_rec = Recorder();
  g_rec.answers = {MBID_CANCEL};
  Show({"NOTE.TXT", "NEXT.TXT"});
  EraseSelection(NULLHANDLE, "C:\\", &g_panes[0].table);
  EXPECT_EQ(Joined(Boxes()), "box - okcancel delete C:\\NOTE.TXT error = SYS0003\n");
  ExpectBracketedBoxes();
  EXPECT_EQ(e2e::ReadFile(Path("c/NOTE.TXT")), "note") << "a file that could not be trashed";
  EXPECT_EQ(e2e::ReadFile(Path("c/NEXT.TXT")), "next") << "Erase went on after Cancel";
  fs::permissions(Path("c/RO.TXT"), fs::perms::owner_write, fs::perm_options::add);
}

// On another file system the trash is at its top: .Trash/$uid where .Trash is a sticky
// folder and no link, else .Trash-$uid; the info files give paths from the top.
struct TopTrashCase {
  const char* name;
  const char* setup;  // shell commands run at the top first
  const char* trash;  // where the trash must be, from the top
};

void PrintTo(const TopTrashCase& c, std::ostream* os) { *os << c.name; }

class TopTrashTest : public TrashTest, public testing::WithParamInterface<TopTrashCase> {};

TEST_P(TopTrashTest, TrashIsAtTheTopOfTheFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system for the test needs root";
  auto ownMounts = [] {
    return unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  };
  auto [status, text] = InChild(ownMounts, [this]() -> std::string {
    if (mount("kestrand-test", Path("c").c_str(), "tmpfs", 0, "size=4m") != 0) return "skip";
    const std::string top = Path("c").string();
    const std::string setup = "cd '" + top + "' && " + GetParam().setup;
    if (system(setup.c_str()) != 0) return "the setup failed";
    MakeNoteAndTree();
    std::string fault = EraseNoteAndTree();
    if (fault.empty()) {
      std::string trash = GetParam().trash;
      trash.replace(trash.find("UID"), 3, std::to_string(getuid()));
      fault = LayoutFault(Path("c") / trash, "");
    }
    if (fault.empty() && fs::exists(Path("data/Trash"))) fault = "the home trash was used";
    if (fault.empty()) {
      fault = TrashCliFault(top);
      if (fault == "skip") fault = "";
    }
    return fault;
  });
  if (status == 77) GTEST_SKIP() << "this machine cannot mount a file system for the test";
  EXPECT_EQ(status, 0) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TopTrashTest,
    testing::Values(
        TopTrashCase{"SharedTrash", "mkdir .Trash && chmod 1777 .Trash", ".Trash/UID"},
        TopTrashCase{"NoSharedTrash", "true", ".Trash-UID"},
        TopTrashCase{"SharedTrashNotSticky", "mkdir .Trash && chmod 0777 .Trash", ".Trash-UID"},
        TopTrashCase{"SharedTrashALink",
                     "mkdir elsewhere && chmod 1777 elsewhere && "
                     "ln -s elsewhere .Trash",
                     ".Trash-UID"}),
    [](const testing::TestParamInfo<TopTrashCase>& info) { return info.param.name; });

// Files are copied ahead of the walk, but one after a failure the user cancelled at is
// never put in place: the target holds the files before the failing one and nothing
// else, no temporary file included. The failure is a read-only file in the target.
struct CancelCase {
  const char* name;
  bool tree;  // the files inside a selected folder, else the files selected themselves
};

class CancelAtFailureTest : public WalkTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAtFailureTest, LeavesNoFileAfterTheFailingOne) {
  const std::string source = GetParam().tree ? "c/TREE/" : "c/";
  const std::string target = GetParam().tree ? "d/NEW/TREE/" : "d/NEW/";
  constexpr int kFiles = 40;
  constexpr int kFailing = 3;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%02d.TXT", i);
    names.push_back(name);
    File(source + name, std::string(4096, static_cast<char>('a' + i % 26)));
  }
  File(target + names[kFailing], "old");
  ASSERT_EQ(chmod(Path(target + names[kFailing]).c_str(), 0444), 0);
  if (GetParam().tree) {
    Show({"TREE"});
  } else {
    for (const auto& name : names) Show({name.c_str()});
  }
  g_rec.answers = {MBID_CANCEL};
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
  ASSERT_EQ(Boxes().size(), 1u) << Joined(Boxes());
  EXPECT_NE(Boxes()[0].find(names[kFailing]), std::string::npos) << Boxes()[0];
  std::set<std::string> arrived;
  for (const auto& entry : fs::directory_iterator(Path(target))) {
    arrived.insert(entry.path().filename().string());
  }
  const std::set<std::string> expected(names.begin(), names.begin() + kFailing + 1);
  EXPECT_EQ(arrived, expected) << "files after the cancelled failure were put in place";
}

// Folders of plain files are copied whole ahead of the walk, each under a hidden name, and
// take their place only as the walk reaches them. A Cancel at a failure in one leaves
// exactly the files the walk reported before the failing one: nothing of the folders
// after it, and no hidden folder. The failure is a copy that reads back wrong.
TEST_F(WalkTest, ACancelInAFolderCopiedAheadLeavesOnlyWhatTheWalkReached) {
  constexpr int kFolders = 12;
  constexpr int kFiles = 20;
  const std::string failing = "SUB05\\F07.TXT";
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int file = 0; file < kFiles; ++file) {
      char name[32];
      snprintf(name, sizeof name, "SUB%02d/F%02d.TXT", folder, file);
      File(std::string("c/TREE/") + name, folder == 5 && file == 7 ? "X marks it" : "plain");
    }
  }
  dos::SetCopyWrittenHookForTests([](int copy) {
    char first = 0;
    if (pread(copy, &first, 1, 0) == 1 && first == 'X') (void)!pwrite(copy, "Y", 1, 1);
  });
  g_verifyCopies = 1;
  Show({"TREE"});
  g_rec.answers = {MBID_CANCEL};
  CopySelection(NULLHANDLE, "C:\\", &g_panes[0].table, "D:\\NEW");
  g_verifyCopies = 0;
  dos::SetCopyWrittenHookForTests(nullptr);
  ASSERT_EQ(Boxes().size(), 1u) << Joined(Boxes());
  EXPECT_NE(Boxes()[0].find(failing), std::string::npos) << Boxes()[0];

  // The walk's order is the order of its progress lines.
  std::set<std::string> reached;
  const std::string prefix = "line 2 C:\\TREE\\";
  for (const auto& event : g_rec.events) {
    if (event.rfind(prefix, 0) != 0) continue;
    std::string file = event.substr(prefix.size());
    if (file == failing) break;
    std::replace(file.begin(), file.end(), '\\', '/');
    reached.insert(file);
  }
  std::set<std::string> arrived;
  for (const auto& entry : fs::recursive_directory_iterator(Path("d/NEW/TREE"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.rfind(".kestrand-copy-", 0), std::string::npos)
        << "a hidden folder or file was left: " << entry.path();
    if (entry.is_regular_file()) {
      arrived.insert(fs::relative(entry.path(), Path("d/NEW/TREE")).string());
    }
  }
  EXPECT_GT(reached.size(), 0u);
  EXPECT_EQ(arrived, reached) << "the target does not hold exactly what the walk reached";
}

INSTANTIATE_TEST_SUITE_P(SelectedAndTree, CancelAtFailureTest,
                         testing::Values(CancelCase{"SelectedFiles", false},
                                         CancelCase{"FilesOfAFolder", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

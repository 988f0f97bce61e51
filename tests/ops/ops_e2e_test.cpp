// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations end to end: the program runs headless under a script on folders
// the test makes, and the test checks what the user saw and what is on disk after it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/e2e.h"
#include "support/window_ids.h"

namespace {

namespace fs = std::filesystem;

// A text as the transcript writes it: backslashes doubled.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A quote gets a backslash as well, so the quotes that close a field in the transcript stay
    // recognisable. "C:\A.TXT" comes out with two backslashes after the colon.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Answers the prompt dialog with a text in place of what it was pre-filled with.
std::string Prompt(const std::string& text) {
  // End, Shift+Home and Delete mark and remove the whole pre-filled text; without them the typed
  // text would be added to it. ID() has to give a string literal here, because it is joined with
  // its neighbours at compile time.
  std::string script = "await " ID(IDD_PROMPT) "\nwait\nkey End\nkey Shift+Home\nkey Delete\n";
  // An empty text leaves the type line out, so that OK is pushed on an emptied field.
  if (!text.empty()) script += "type " + text + "\n";
  return script + "wait\npush " ID(IDC_PROMPTOK) "\n";
}

// Selects pane items: the first alone, the others added.
std::string Select(int list, std::initializer_list<int> items) {
  // Select(101, {0, 1}) gives "click 101 0" and then "click 101 1 +ctrl". The order of the items
  // matters, because the first click has no +ctrl and so starts a new selection.
  std::string script;
  bool first = true;
  for (int item : items) {
    script += "click " + std::to_string(list) + " " + std::to_string(item) +
              (first ? "\n" : " +ctrl\n");
    first = false;
  }
  return script;
}

// Used for a number of answers known in advance. With 0 times it gives an empty script, as for a
// Find without hits.
std::string Repeat(const std::string& line, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += line;
  return script;
}

// Common ground of the tests here. A test fills tree_, whose folders c and d are the drives C: and
// D:, builds a script from the helpers above, runs it with Play() and then checks two things: the
// transcript, through Boxes() and Saw(), and the disk, through C(), D() and Contents(). googletest
// makes a new fixture for each test, so no test sees the files of another; several runs within one
// test share the same folders.
class OpsTest : public testing::Test {
 protected:
  // Runs the program with both panes sorted by name, C:\ on the left and D:\ on the right
  // unless the extra configuration says otherwise.
  e2e::Result Play(const std::string& script, const std::string& config = "",
                   const std::string& drives = "") {
    // The configuration is written again on each run. The additional lines come last, so a "dirl:"
    // or "dirr:" among them replaces the one above it. The unnamed stream is closed at the end of
    // its statement, so the file is complete before the program starts.
    const fs::path ini = tree_.path("test.ini");
    std::ofstream(ini) << "dirl: c:\\\ndirr: d:\\\nsort: name\npara: off\n" << config;
    e2e::Options options;
    // Left unset unless a test maps the drives itself, in the form "C=folder;D=folder".
    if (!drives.empty()) options.env["KESTRAND_DRIVES"] = drives;
    // The script is put between two waits, and its parts must end with a line break, or the last
    // command would run into the closing wait.
    options.script = "wait\n" + script + "wait\n";
    options.args = {ini.string()};
    options.timeoutSeconds = 120;
    e2e::Result result = e2e::Run(tree_, options);
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a result.
    EXPECT_EQ(result.status, 0) << result.transcript << result.errors;
    // A script step that timed out leaves this mark in the transcript, which is checked apart from
    // the exit status.
    EXPECT_EQ(result.transcript.find("timeout:"), std::string::npos) << result.transcript;
    return result;
  }

  // The message boxes the user saw, in order.
  static std::vector<std::string> Boxes(const e2e::Result& result) {
    // A box takes one transcript line, with its text, title and style, and a line break in its
    // text written as \n. The number of lines is therefore the number of boxes.
    return e2e::LinesStartingWith(result.transcript, "box ");
  }
  // Joins lines for failure messages and for comparing two panes as one text.
  static std::string Texts(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
  }
  // Searches the raw transcript, so a path has to go through Shown() first.
  static bool Saw(const e2e::Result& result, const std::string& text) {
    return result.transcript.find(text) != std::string::npos;
  }

  // C() and D() take a path below the drive, with forward slashes and in the host's spelling.
  // File() and Dir() start one level higher and need the "c/" or "d/" in front.
  fs::path C(const std::string& relative = "") const { return tree_.path("c") / relative; }
  fs::path D(const std::string& relative = "") const { return tree_.path("d") / relative; }
  void File(const std::string& relative, const std::string& content = "x",
            const std::string& lastWrite = "") {
    tree_.file(relative, content, lastWrite);
  }
  void Dir(const std::string& relative) { tree_.dir(relative); }

  // C:\ holds TREE (two levels below it, an empty folder, a dot folder, a long name) and
  // the files A.TXT and Makefile. In name order the pane shows TREE, a.txt, makefile.
  void MakeSourceTree() {
    File("c/A.TXT", "alpha");
    File("c/Makefile", "all:");
    File("c/TREE/ONE.TXT", "one");
    File("c/TREE/ReadMe.md", "read me");
    File("c/TREE/a long name.txt", "long");
    File("c/TREE/.git/config", "dot folder");
    File("c/TREE/SUB/TWO.TXT", "two");
    File("c/TREE/SUB/DEEP/THREE.TXT", "three");
    Dir("c/TREE/EMPTY");
  }
  // Positions in the left pane after MakeSourceTree(), valid as long as the pane is sorted by name
  // and shows C:\. Another entry in that folder would shift them.
  static constexpr int kTree = 0, kA = 1, kMakefile = 2;

  // Every file below a folder, relative, with its content.
  static std::map<std::string, std::string> Contents(const fs::path& root) {
    // A map keeps the entries sorted, so two trees compare equal whatever order the host lists
    // them in.
    std::map<std::string, std::string> files;
    // Throws if the root does not exist, which fails the calling test.
    for (auto it = fs::recursive_directory_iterator(root);
         it != fs::recursive_directory_iterator(); ++it) {
      std::string relative = fs::relative(it->path(), root).string();
      // Links are looked at first, because is_directory() follows them and would take a link to a
      // folder for a folder. A link is recorded by where it points.
      if (it->is_symlink()) {
        files[relative] = "-> " + fs::read_symlink(it->path()).string();
        it.disable_recursion_pending();
      } else if (it->is_directory()) {
        // The slash at the end makes empty folders visible and keeps a folder apart from an empty
        // file of the same name.
        files[relative + "/"] = "";
      } else {
        files[relative] = e2e::ReadFile(it->path());
      }
    }
    return files;
  }

  e2e::TempTree tree_;
};

// ---------------------------------------------------------------------------------------
// Copy

struct CopyCase {
  // One way of typing a target and the folder where the files must be found. The folder is written
  // out as a host path, so the test does not have to work it out from the typed text.
  const char* name;
  const char* typed;    // the answer to "copy files to"
  const char* landsIn;  // host folder below the test tree
  // When true, the test makes the folder before the run. It is false for the drive root as well,
  // where the test adds nothing.
  bool targetExists;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << "the typed target lands in " << c.landsIn
      << (c.targetExists ? ", which is there already" : "");
}

// Joins the fixture with a parameter, so that the helpers of OpsTest can be used in a test with
// values. The other parameterised classes below do the same.
class CopyTargetTest : public OpsTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTargetTest, FilesAndTreeArriveComplete) {
  const CopyCase& c = GetParam();
  MakeSourceTree();
  // Has to come before the run, because the case is about a folder the program finds in place.
  if (c.targetExists) Dir(c.landsIn);
  e2e::Result r = Play(Select(101, {kTree, kA, kMakefile}) + "key F5\n" + Prompt(c.typed));
  // A copy that fails for a file reports it in a box, so the absence of boxes is checked first and
  // the failure message carries their texts.
  EXPECT_TRUE(Boxes(r).empty()) << "copying to " << c.typed << " showed:\n" << Texts(Boxes(r));

  const fs::path target = tree_.path(c.landsIn);
  EXPECT_EQ(e2e::ReadFile(target / "A.TXT"), "alpha") << "a.txt did not arrive for " << c.typed;
  // The host names come along, also in a tree rebuilt folder by folder.
  EXPECT_EQ(e2e::ReadFile(target / "Makefile"), "all:")
      << "the copy of Makefile to " << c.typed << " lost its name";
  auto expected = Contents(C("TREE"));
  EXPECT_EQ(Contents(target / "TREE"), expected) << "copy to " << c.typed << " is incomplete";
  // The source is untouched.
  EXPECT_EQ(e2e::ReadFile(C("A.TXT")), "alpha") << "copying changed the source a.txt";
  EXPECT_EQ(Contents(C("TREE")), expected) << "copying changed the source tree";
}

// "D:", "D:\" and "D:\NEW\" cover the ways a separator can end a target. "BACKUP" has neither
// drive nor backslash and must land in C:\BACKUP, below the folder of the source pane.
INSTANTIATE_TEST_SUITE_P(Targets, CopyTargetTest,
                         testing::Values(CopyCase{"NewFolder", "D:\\NEW", "d/NEW", false},
                                         CopyCase{"ExistingFolder", "D:\\OLD", "d/OLD", true},
                                         CopyCase{"TrailingBackslash", "D:\\NEW\\", "d/NEW",
                                                  false},
                                         CopyCase{"BareDrive", "D:", "d", false},
                                         CopyCase{"RootTyped", "D:\\", "d", false},
                                         CopyCase{"Relative", "BACKUP", "c/BACKUP", false}),
                         case_name::ByName());

// "new" and "old" have the same length, so that a replaced file is recognised by its content and
// not by its size. Two files are selected to show that the second is replaced like the first.
TEST_F(OpsTest, CopyReplacesExistingFilesWithoutAsking) {
  File("c/A.TXT", "new");
  File("c/B.TXT", "new b");
  File("d/A.TXT", "old");
  File("d/B.TXT", "old b");
  e2e::Result r = Play(Select(101, {0, 1}) + "key F5\n" + Prompt("D:"));
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_EQ(e2e::ReadFile(D("A.TXT")), "new") << "the old D:\\A.TXT was not replaced";
  EXPECT_EQ(e2e::ReadFile(D("B.TXT")), "new b") << "the old D:\\B.TXT was not replaced";
}

// A copy to a drive whose file system keeps no extended attributes goes through; the
// hidden and system attributes its copies lost are told in one box naming the drive, not
// a box per file.
TEST_F(OpsTest, CopyToADriveWithoutAttributesTellsTheLossOnce) {
  // Checked before anything is made, since without root the mount inside the run would fail.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file system without attributes";
  File("c/H1.TXT", "one");
  File("c/H2.TXT", "two");
  File("c/TREE/H3.TXT", "three");
  for (const char* name : {"c/H1.TXT", "c/H2.TXT", "c/TREE/H3.TXT", "c/TREE"}) {
    // The length 3 covers the characters of "0x2" without the closing zero. Three files and the
    // folder TREE carry the attribute, so there are four losses to be told in one box.
    ASSERT_EQ(setxattr(tree_.path(name).c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0) << name;
  }
  // The same base configuration as in Play(), which cannot be used here because the program has to
  // be started through unshare.
  const fs::path ini = tree_.path("test.ini");
  std::ofstream(ini) << "dirl: c:\\\ndirr: d:\\\nsort: name\npara: off\n";
  // The folder must exist, since the ramfs is mounted on it.
  tree_.dir("d");
  e2e::Options options;
  // D: is a ramfs in a mount namespace of the program's own, gone with it.
  options.program = "/usr/bin/unshare";
  // The second "sh" becomes $0 of the inner shell, so $1 is the mount point, $2 the program and $3
  // its configuration. exec puts the program in the place of the shell, so the exit status checked
  // below is the program's own. Private propagation keeps the mount from reaching the host.
  options.args = {"--mount",
                  "--propagation",
                  "private",
                  "sh",
                  "-c",
                  "mount -t ramfs none \"$1\" && exec \"$2\" \"$3\"",
                  "sh",
                  D().string(),
                  (e2e::BinDir() / "kestrand").string(),
                  ini.string()};
  // The right pane is dumped while the program runs. The ramfs vanishes with the program's mount
  // namespace, so the copies cannot be looked up on disk afterwards.
  options.script = "wait\n" + Select(101, {0, 1, 2}) + "key F5\n" + Prompt("D:") +
                   "answer OK\nwait\ndump " ID(ID_RIGHTLIST) "\n";
  options.timeoutSeconds = 120;
  e2e::Result r = e2e::Run(tree_, options);
  ASSERT_EQ(r.status, 0) << r.transcript << r.errors;
  const std::vector<std::string> boxes = Boxes(r);
  // Stops here if the number is wrong, because boxes[0] is read next.
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_NE(boxes[0].find("drive D: keeps no extended attributes: the copies there lost their "
                          "hidden and system attributes"),
            std::string::npos)
      << boxes[0];
  // The pane pads a file's base name to eight characters before the extension, so H1.TXT appears
  // as "h1      .txt". The opening quote ties the match to the start of the item.
  for (const char* line : {"\"TREE  ", "\"h1      .txt", "\"h2      .txt"}) {
    EXPECT_TRUE(Saw(r, line)) << line << " is not in the target pane\n" << r.transcript;
  }
}

// A copied tree's folders keep their extended attributes and their sticky bit, as cp -a
// keeps them.
TEST_F(OpsTest, CopiedFoldersKeepTheirAttributesAndStickyBit) {
  // The attribute and the mode are put on SUB, a folder inside the selected one, so the test
  // covers folders met on the way through the tree.
  File("c/TREE/SUB/F.TXT", "f");
  ASSERT_EQ(setxattr(C("TREE/SUB").c_str(), "user.comment", "kept", 4, 0), 0);
  // chmod sets the mode exactly, without the umask that applies when a folder is made, so 01777 is
  // what the copy must show.
  ASSERT_EQ(chmod(C("TREE/SUB").c_str(), 01777), 0);
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:"));
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  char value[16] = "";
  // getxattr returns a length and adds no closing zero, so the text is built from that length. On
  // failure it is -1, which becomes an empty text and fails the comparison.
  const ssize_t length = getxattr(D("TREE/SUB").c_str(), "user.comment", value, sizeof value);
  EXPECT_EQ(std::string(value, length > 0 ? static_cast<size_t>(length) : 0), "kept")
      << "the copied folder lost its comment";
  struct stat st {};
  ASSERT_EQ(stat(D("TREE/SUB").c_str(), &st), 0);
  // The mask 07777 keeps the permission bits together with the sticky bit and drops the file type.
  EXPECT_EQ(st.st_mode & 07777, 01777u) << "the copied folder lost its mode";
  EXPECT_EQ(e2e::ReadFile(D("TREE/SUB/F.TXT")), "f");
}

TEST_F(OpsTest, CopyRecreatesALinkInsteadOfGoingThroughIt) {
  // The link points out of the tree to a folder on D:. Going through it would make a real folder
  // NEW/TREE/LINK with K.TXT in it; is_symlink() looks at the entry itself and tells the two
  // apart.
  File("d/KEEP/K.TXT", "kept");
  File("c/TREE/F.TXT", "f");
  fs::create_directory_symlink(D("KEEP"), C("TREE/LINK"));
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:\\NEW"));
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_TRUE(fs::is_symlink(D("NEW/TREE/LINK"))) << "the link was not copied as a link";
  EXPECT_EQ(e2e::ReadFile(D("NEW/TREE/F.TXT")), "f")
      << "the file beside the link was not copied";
}

TEST_F(OpsTest, CopyIntoItsOwnTreeIsRefusedBeforeAnythingIsWritten) {
  File("c/TREE/SUB/F.TXT", "f");
  // An existing folder below TREE, a new one given by a relative path, and TREE itself. Since
  // nothing may be written, the same tree serves all three rounds.
  for (const char* typed : {"C:\\TREE\\SUB", "TREE\\NEW", "C:\\TREE"}) {
    e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt(typed) + "answer OK\n");
    ASSERT_EQ(Boxes(r).size(), 1u) << typed << "\n" << Texts(Boxes(r));
    EXPECT_NE(Boxes(r)[0].find(Shown("cannot copy C:\\TREE into itself")), std::string::npos)
        << Boxes(r)[0];
    // The exact comparison would also show an empty folder left behind, for example "NEW/" from
    // the second target.
    EXPECT_EQ(Contents(C("TREE")),
              (std::map<std::string, std::string>{{"SUB/", ""}, {"SUB/F.TXT", "f"}}))
        << "copying TREE to " << typed << " wrote into the tree";
  }
}

TEST_F(OpsTest, MissingParentOfTargetStopsBeforeCopying) {
  File("c/A.TXT", "a");
  // D:\NEW does not exist. The program makes the last folder of a target but not the ones above
  // it, so D:\NEW\SUB is refused.
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:\\NEW\\SUB") + "answer OK\n");
  ASSERT_EQ(Boxes(r).size(), 1u) << Texts(Boxes(r));
  EXPECT_NE(Boxes(r)[0].find("error creating subdirectory = 3"), std::string::npos)
      << Boxes(r)[0];
  EXPECT_FALSE(fs::exists(D("NEW"))) << "the refused target's parent was made";
}

TEST_F(OpsTest, TargetThatIsAFileIsReportedOnce) {
  File("c/A.TXT", "a");
  File("c/B.TXT", "b");
  File("d/NEW", "a file, not a folder");
  // Two files are selected but one OK is scripted: the target is made once, ahead of the files,
  // and its failure ends the command instead of coming back for each file.
  e2e::Result r = Play(Select(101, {0, 1}) + "key F5\n" + Prompt("D:\\NEW") + "answer OK\n");
  ASSERT_EQ(Boxes(r).size(), 1u) << Texts(Boxes(r));
  EXPECT_NE(Boxes(r)[0].find("error creating subdirectory = "), std::string::npos)
      << Boxes(r)[0];
  EXPECT_EQ(e2e::ReadFile(D("NEW")), "a file, not a folder")
      << "the file in the target's place changed";
}

TEST_F(OpsTest, PathLongerThanAProgramPathIsCopiedWhole) {
  // Fifteen levels of eight characters: the innermost file's path passes 127 characters.
  std::string deep = "c/TREE";
  // A level adds a separator and seven characters, LEVEL10 to LEVEL24. "C:\TREE" has 7 characters,
  // the levels add 15 * 8 = 120, and "\F.TXT" brings the path to 133.
  for (int i = 0; i < 15; ++i) deep += "/LEVEL" + std::to_string(10 + i);
  File(deep + "/F.TXT", "deep");
  // A short path in the same tree, to show that the long one does not keep its neighbour from
  // being copied.
  File("c/TREE/NEAR.TXT", "near");
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:") + "wait\n");
  std::vector<std::string> boxes = Boxes(r);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);
  // substr(2) cuts the leading "c/", so the same relative path can be looked up below D:.
  EXPECT_EQ(e2e::ReadFile(D(deep.substr(2) + "/F.TXT")), "deep")
      << "the copy left out the file whose path is longer than 127 characters";
  EXPECT_EQ(e2e::ReadFile(D("TREE/NEAR.TXT")), "near") << "the copy stopped at the long path";
}

// ---------------------------------------------------------------------------------------
// Move

TEST_F(OpsTest, MoveWithinTheDriveTakesFilesAndTrees) {
  MakeSourceTree();
  // Taken before the run, because afterwards the source tree is gone.
  auto expected = Contents(C("TREE"));
  e2e::Result r = Play(Select(101, {kTree, kA}) + "key F6\n" + Prompt("C:\\MOVED"));
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_EQ(Contents(C("MOVED/TREE")), expected) << "the moved tree is incomplete";
  EXPECT_EQ(e2e::ReadFile(C("MOVED/A.TXT")), "alpha") << "a.txt did not arrive";
  EXPECT_FALSE(fs::exists(C("TREE"))) << "the emptied source tree was not removed";
  EXPECT_FALSE(fs::exists(C("A.TXT"))) << "a.txt was copied, not moved";
  // Makefile was not selected, so it has to stay where it was.
  EXPECT_TRUE(fs::exists(C("Makefile"))) << "the unselected makefile was moved";
}

TEST_F(OpsTest, MoveToADriveOfTheSameFileSystemRenames) {
  File("c/A.TXT", "a");
  File("c/DIR/B.TXT", "b");
  // DIR, a.txt: C: and D: lie in one temporary folder.
  e2e::Result r = Play(Select(101, {0, 1}) + "key F6\n" + Prompt("D:\\X"));
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  // The target folder X does not exist before the run; the file and the folder must both arrive in
  // it.
  EXPECT_EQ(e2e::ReadFile(D("X/A.TXT")), "a") << "a.txt did not reach D:";
  EXPECT_EQ(e2e::ReadFile(D("X/DIR/B.TXT")), "b") << "b.txt did not reach D:";
  EXPECT_FALSE(fs::exists(C("A.TXT"))) << "a.txt was copied, not moved";
  EXPECT_FALSE(fs::exists(C("DIR"))) << "the emptied source folder was not removed";
}

// D: on /dev/shm, another file system than the work folder on most machines.
TEST_F(OpsTest, MoveToAnotherDriveFailsForEveryFileAndKeepsTheSources) {
  struct stat work {};
  struct stat shm {};
  // The test needs two different devices, because a rename across them fails. It is skipped if
  // either folder cannot be examined, if both lie on one device, or if /dev/shm cannot be written.
  if (stat(tree_.path("").c_str(), &work) != 0 || stat("/dev/shm", &shm) != 0 ||
      work.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system: /dev/shm is missing, read-only or on "
                    "the work folder's file system";
  }
  // An array and not a pointer to a literal, since mkdtemp writes the final name over the six X.
  char pattern[] = "/dev/shm/kestrand-ops-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path other = pattern;
  File("c/A.TXT", "a");
  File("c/DIR/B.TXT", "b");
  // DIR, a.txt
  e2e::Result r =
      Play(Select(101, {0, 1}) + "key F6\n" + Prompt("D:\\X") + Repeat("answer OK\n", 3), "",
           "C=" + C().string() + ";D=" + other.string());
  // Remembered before the folder outside the test tree is removed. The removal comes ahead of the
  // assertions, so a failing ASSERT does not leave the folder behind.
  const bool targetFolder = fs::is_directory(other / "X/DIR");
  fs::remove_all(other);
  std::vector<std::string> boxes = Boxes(r);
  // The boxes follow the walk: B.TXT cannot be moved, DIR cannot be removed because it still holds
  // B.TXT, and then A.TXT cannot be moved. This matches the three scripted OK answers.
  ASSERT_EQ(boxes.size(), 3u) << Texts(boxes);
  EXPECT_NE(boxes[0].find(Shown("move C:\\DIR\\B.TXT error = SYS0017")), std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[1].find(Shown("remove C:\\DIR error = SYS")), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find(Shown("move C:\\A.TXT error = SYS0017")), std::string::npos)
      << boxes[2];
  EXPECT_EQ(e2e::ReadFile(C("A.TXT")), "a") << "the source a.txt was lost";
  EXPECT_EQ(e2e::ReadFile(C("DIR/B.TXT")), "b") << "the source b.txt was lost";
  EXPECT_TRUE(targetFolder) << "the target folders are made before the moves";
}

TEST_F(OpsTest, MoveOntoAnExistingFileIsRefused) {
  File("c/A.TXT", "new");
  File("c/T/A.TXT", "old");
  // Folders come first in the pane, so item 0 is T and item 1 is a.txt. Copy replaces an existing
  // file, whereas move must refuse and leave both files as they are.
  e2e::Result r = Play(Select(101, {1}) + "key F6\n" + Prompt("C:\\T") + "answer OK\n");
  ASSERT_EQ(Boxes(r).size(), 1u) << Texts(Boxes(r));
  EXPECT_NE(Boxes(r)[0].find(Shown("move C:\\A.TXT error = SYS")), std::string::npos)
      << Boxes(r)[0];
  EXPECT_EQ(e2e::ReadFile(C("A.TXT")), "new") << "the refused move lost its source";
  EXPECT_EQ(e2e::ReadFile(C("T/A.TXT")), "old") << "the move replaced the file in the target";
}

TEST_F(OpsTest, CancelledOrEmptyPromptDoesNothing) {
  File("c/A.TXT", "a");
  // Two commands in one run: the copy prompt is cancelled, and then the move prompt is confirmed
  // with an empty field. Both must end before the progress dialog opens.
  e2e::Result r =
      Play(Select(101, {0}) +
           "key F5\nawait " ID(IDD_PROMPT) "\npush " ID(IDC_PROMPTCANCEL) "\nwait\n" +
           "key F6\n" + Prompt("") + "wait\ndump " ID(ID_LEFTLIST) "\n");
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_FALSE(Saw(r, "dialog open " ID(IDD_PROGRESS)))
      << "the progress dialog opened without a target";
  EXPECT_EQ(Contents(D()), (std::map<std::string, std::string>{}))
      << "a cancelled command wrote to D:";
  // The last line for list 101 is the dump at the end of the script. "disabled" does not contain
  // "enabled", so the search tells the two states apart.
  EXPECT_NE(e2e::LinesStartingWith(r.transcript, "101 ").back().find("enabled"),
            std::string::npos)
      << "the window stayed locked after the prompt was cancelled";
}

// ---------------------------------------------------------------------------------------
// The panes after an operation on selected files

// The item texts of the last dump of a list box, without the mark of the cursor line.
std::vector<std::string> PaneLines(const e2e::Result& result, int list) {
  // Reads the transcript line by line. A header such as "101 WC_LISTBOX" opens a dump, the lines
  // indented by two spaces are its items, and another line closes it.
  std::vector<std::string> lines;
  std::istringstream in(result.transcript);
  bool inDump = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(std::to_string(list) + " WC_LISTBOX", 0) == 0) {
      // A later dump of the same list replaces the earlier one, so the last one wins.
      lines.clear();
      inDump = true;
    } else if (inDump && line.rfind("  ", 0) == 0) {
      // Keeps the line from its first quote on, which drops the cursor mark in front. An indented
      // line of a dump has to contain a quote, since substr() throws when none is found.
      lines.push_back(line.substr(line.find('"')));
    } else {
      inDump = false;
    }
  }
  return lines;
}

// An operation on a group of files in C:\SRC, followed by the number of error boxes it causes. The
// script answers those boxes itself.
struct SelectedCase {
  const char* name;
  const char* script;  // run with C:\SRC on the left and D:\ on the right
  size_t boxes;        // the refusals it answers
};

void PrintTo(const SelectedCase& c, std::ostream* os) { *os << c.name << " selected files"; }

class SelectedFilesTest : public OpsTest, public testing::WithParamInterface<SelectedCase> {};

// Both panes show after the operation what a fresh start shows on the same folders: the
// same names, the same aliases, twins given their aliases and given back their names.
TEST_P(SelectedFilesTest, PanesShowWhatTheFoldersHold) {
  const SelectedCase& c = GetParam();
  // The names are chosen to get in each other's way: Notes.txt and NOTES.TXT differ only in case,
  // and LONGNA~1 is a real file with a name that looks like the short alias of a long one.
  for (const char* name : {"alpha beta.txt", "alpha better.txt", "Makefile", "README.TXT",
                           "x.tar.gz", "Notes.txt", "NOTES.TXT", "long name one", "LONGNA~1"}) {
    File(std::string("c/SRC/") + name, name);
  }
  // These names meet README.TXT and the two Notes files when case is ignored, so the copy and the
  // move run into files that are already there.
  File("d/readme.txt", "old");
  File("d/notes.txt", "old");
  File("d/long name two", "old");
  // Listings taken by the program at start are trusted: the folders' last change is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The second "dirl:" replaces the one Play() writes, and "dele: off" lets the erase case run
  // without a question.
  const std::string config = "dirl: c:\\SRC\ndele: off\n";
  e2e::Result r = Play(
      std::string(c.script) + "wait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n",
      config);
  EXPECT_EQ(Boxes(r).size(), c.boxes) << Texts(Boxes(r));
  // A second start on the folders as the operation left them supplies the expected lines. The test
  // needs no list of aliases of its own and finds what the refreshed panes got wrong.
  e2e::Result fresh = Play("dump " ID(ID_LEFTLIST) "\ndump " ID(ID_RIGHTLIST) "\n", config);
  for (int list : {101, 102}) {
    std::vector<std::string> shown = PaneLines(r, list);
    // Two empty panes would compare equal, so a dump that was not found has to fail here.
    EXPECT_FALSE(shown.empty()) << "pane " << list << " was not dumped";
    EXPECT_EQ(Texts(shown), Texts(PaneLines(fresh, list)))
        << "after " << c.name << ", pane " << list << " shows other lines than a fresh start";
  }
}

// Item numbers count the lines of the left pane, so they change if a file is added to C:\SRC. The
// copy replaces readme.txt on D: without a box, whereas the move onto it is refused, which is the
// one box of the second case.
INSTANTIATE_TEST_SUITE_P(
    Operations, SelectedFilesTest,
    testing::Values(
        SelectedCase{"Copy",
                     "click " ID(ID_LEFTLIST) " 0\nkey Ctrl+s\nkey F5\nawait " ID(
                         IDD_PROMPT) "\nwait\nkey End\n"
                                     "key Shift+Home\nkey Delete\ntype D:\\\nwait\npush " ID(
                                         IDC_PROMPTOK) "\n",
                     0},
        // All but one of the twins: the other takes back its plain name. The
        // move onto readme.txt is refused.
        SelectedCase{
            "Move",
            "click " ID(ID_LEFTLIST) " 0\nkey Ctrl+s\nclick " ID(
                ID_LEFTLIST) " 7 +ctrl\nkey F6\n"
                             "await " ID(IDD_PROMPT) "\nwait\nkey End\n"
                                                     "key Shift+Home\nkey Delete\ntype "
                                                     "D:\\\nwait\npush " ID(
                                                         IDC_PROMPTOK) "\n"
                                                                       "answer OK\n",
            1},
        // longna~1 and one of the twins.
        SelectedCase{"Erase",
                     "click " ID(ID_LEFTLIST) " 3\nclick " ID(ID_LEFTLIST) " 6 +ctrl\nkey F8\n",
                     0}),
    case_name::ByName());

// ---------------------------------------------------------------------------------------
// Erase

struct EraseCase {
  // The configuration, the answer to the question and what must follow from them.
  const char* name;
  const char* config;
  const char* answers;  // to the question, if any
  // The first flag says whether the question appears, the second whether the files are gone
  // afterwards.
  bool asked;
  bool erased;
};

void PrintTo(const EraseCase& c, std::ostream* os) {
  *os << (c.asked ? "asked" : "not asked") << (c.erased ? ", erased" : ", kept");
}

class EraseQuestionTest : public OpsTest, public testing::WithParamInterface<EraseCase> {};

TEST_P(EraseQuestionTest, EraseAsksOnlyWhenTheOptionIsOn) {
  const EraseCase& c = GetParam();
  File("c/A.TXT", "a");
  File("c/TREE/B.TXT", "b");
  // A folder with a dot name inside the selected tree: if erase passed over it, TREE would not be
  // empty and could not be removed.
  File("c/TREE/.hidden/C.TXT", "c");
  File("c/TREE/SUB/D.TXT", "d");
  e2e::Result r = Play(Select(101, {0, 1}) + "key F8\n" + c.answers, c.config);
  std::vector<std::string> boxes = Boxes(r);
  // Without the question the script holds no answer and no box may appear at all.
  ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u) << Texts(boxes);
  if (c.asked) {
    // The doubled backslash matches the two characters \n with which the transcript writes the
    // line break of the box.
    EXPECT_NE(boxes[0].find("you are about to erase data \\n  do you wish to continue?"),
              std::string::npos)
        << boxes[0];
  }
  EXPECT_EQ(fs::exists(C("A.TXT")), !c.erased) << (c.erased ? "a.txt stayed" : "a.txt went");
  EXPECT_EQ(fs::exists(C("TREE")), !c.erased)
      << (c.erased ? "the tree with a dot folder was not erased" : "the tree went");
  // The progress dialog must open exactly when something is erased, so after No it must not
  // appear.
  EXPECT_EQ(Saw(r, "dialog open " ID(IDD_PROGRESS)), c.erased)
      << (c.erased ? "no progress dialog" : "a progress dialog after No");
}

// The empty configuration asks, so the question is on unless "dele: off" is given.
INSTANTIATE_TEST_SUITE_P(Question, EraseQuestionTest,
                         testing::Values(EraseCase{"AskedYes", "", "answer Yes\n", true, true},
                                         EraseCase{"AskedNo", "", "answer No\n", true, false},
                                         EraseCase{"NotAsked", "dele: off\n", "", false, true}),
                         case_name::ByName());

TEST_F(OpsTest, EraseWithAReadOnlyFileGoesOnOrStops) {
  // Both answers get the same tree, which is built anew at the start of a round and cleared at its
  // end.
  for (const char* answer : {"OK", "Cancel"}) {
    File("c/TREE/SUB/RO.TXT", "read only");
    File("c/TREE/SUB/OTHER.TXT", "o");
    File("c/TREE/B.TXT", "b");
    File("d/KEEP/K.TXT", "kept");
    // A link inside the tree to a folder on D:. Erase may remove the link but not the file behind
    // it.
    fs::create_directory_symlink(D("KEEP"), C("TREE/LINK"));
    // On the host, deleting a file depends on the rights of its folder and not on those of the
    // file. The error expected below therefore has to come from the program itself.
    fs::permissions(C("TREE/SUB/RO.TXT"), fs::perms::owner_read | fs::perms::group_read);
    const bool goOn = std::string(answer) == "OK";
    // The first answer goes to the question, the second to the read-only file. After OK two more
    // boxes follow, because SUB still holds RO.TXT and TREE still holds SUB.
    e2e::Result r = Play(Select(101, {0}) + "key F8\nanswer Yes\nanswer " + answer + "\n" +
                         (goOn ? Repeat("answer OK\n", 2) : ""));
    std::vector<std::string> boxes = Boxes(r);
    // At least the question and the error must be there before boxes[1] is read; the exact number
    // depends on the answer and is checked below.
    ASSERT_GE(boxes.size(), 2u) << Texts(boxes);
    EXPECT_NE(boxes[1].find(Shown("delete C:\\TREE\\SUB\\RO.TXT error = SYS0005")),
              std::string::npos)
        << boxes[1];
    EXPECT_NE(boxes[1].find("MB_OKCANCEL"), std::string::npos) << boxes[1];
    EXPECT_TRUE(fs::exists(C("TREE/SUB/RO.TXT"))) << "the read-only file was erased";
    EXPECT_EQ(e2e::ReadFile(D("KEEP/K.TXT")), "kept") << "erase went through a link";
    if (goOn) {
      // The question, RO.TXT, the folder SUB and the folder TREE make four.
      ASSERT_EQ(boxes.size(), 4u) << Texts(boxes);
      EXPECT_NE(boxes[2].find(Shown("remove C:\\TREE\\SUB error = SYS")), std::string::npos)
          << boxes[2];
      EXPECT_NE(boxes[3].find(Shown("remove C:\\TREE error = SYS")), std::string::npos)
          << boxes[3];
      EXPECT_FALSE(fs::exists(C("TREE/SUB/OTHER.TXT"))) << "OK did not go on with other.txt";
      EXPECT_FALSE(fs::exists(C("TREE/B.TXT"))) << "OK did not go on with b.txt";
      // is_symlink() examines the link itself, so the result does not depend on its target, which
      // still exists.
      EXPECT_FALSE(fs::is_symlink(C("TREE/LINK"))) << "the link in the tree stayed";
    } else {
      // Cancel ends the walk at the file, so the attempts to remove SUB and TREE and their boxes
      // must not come.
      EXPECT_EQ(boxes.size(), 2u) << "the walk went on after Cancel:\n" << Texts(boxes);
    }
    // The write bit is given back and the rest of the tree removed, so the second round can write
    // its files afresh.
    fs::permissions(C("TREE/SUB/RO.TXT"), fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(C("TREE"));
  }
}

// ---------------------------------------------------------------------------------------
// Size

unsigned long long Allocated(const fs::path& path) {
  // st_blocks counts units of 512 bytes whatever the block size of the file system. lstat measures
  // a link itself, and a path that cannot be read counts as 0. Asking the host makes the expected
  // totals right on different file systems.
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (unsigned long long)st.st_blocks * 512 : 0;
}

std::string TotalBox(unsigned long long total) {
  char text[64];
  // %.9llu fills up with zeros to nine digits: 4096 is shown as 000004096. A larger number keeps
  // all its digits.
  snprintf(text, sizeof text, "total file space allocated = %.9llu", total);
  return text;
}

TEST_F(OpsTest, SizeAddsUpWhatIsSelected) {
  File("c/ONE.TXT", "1");
  File("c/TREE/A.TXT", std::string(10000, 'a'));
  File("c/TREE/.dot/B.TXT", std::string(5000, 'b'));
  File("c/TREE/SUB/C.TXT", "c");
  // The expected totals are put together from single files. Folders add nothing of their own, and
  // the file in the dot folder counts.
  const unsigned long long one = Allocated(C("ONE.TXT"));
  const unsigned long long tree = Allocated(C("TREE/A.TXT")) + Allocated(C("TREE/.dot/B.TXT")) +
                                  Allocated(C("TREE/SUB/C.TXT"));
  // TREE, one.txt
  struct {
    // The first case expects 0: a ctrl-click alone must leave nothing to be sized, and the total
    // box is shown all the same.
    std::string select;
    unsigned long long total;
  } cases[] = {{"click " ID(ID_LEFTLIST) " 0 +ctrl\n", 0},
               {Select(101, {1}), one},
               {Select(101, {0}), tree},
               {Select(101, {0, 1}), tree + one}};
  for (const auto& c : cases) {
    // The program is started again for each case, so a selection does not carry over to the next
    // one.
    e2e::Result r = Play(c.select + "key F4\nanswer OK\n");
    ASSERT_EQ(Boxes(r).size(), 1u) << Texts(Boxes(r));
    EXPECT_NE(Boxes(r)[0].find(TotalBox(c.total)), std::string::npos)
        << "expected " << TotalBox(c.total) << ", saw " << Boxes(r)[0];
    EXPECT_NE(Boxes(r)[0].find("style=MB_OK|MB_INFORMATION"), std::string::npos) << Boxes(r)[0];
  }
}

TEST_F(OpsTest, SizeShowsTheFirstFileAloneAfterCancelAtTheSecond) {
  File("c/A.TXT", "1");
  File("c/B.TXT", "2");
  // Both panes show C:\; B.TXT is erased through the right pane while the left one still
  // lists it, so that Size cannot read it.
  e2e::Result r = Play(Select(101, {0, 1}) + "key Tab\n" + Select(102, {1}) + "key F8\nwait\n" +
                           "key Tab\nwait\nkey F4\nanswer Cancel\nanswer OK\n",
                       "dirr: c:\\\ndele: off\n");
  // Cancel at B.TXT ends the walk, but the total gathered so far is still shown. The second box
  // therefore holds the size of A.TXT alone.
  std::vector<std::string> boxes = Boxes(r);
  ASSERT_EQ(boxes.size(), 2u) << Texts(boxes);
  EXPECT_NE(boxes[0].find(Shown("invalid file info in C:\\B.TXT error = SYS0002")),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[1].find(TotalBox(Allocated(C("A.TXT")))), std::string::npos) << boxes[1];
}

// ---------------------------------------------------------------------------------------
// Find

struct FindCase {
  const char* name;
  const char* typed;
  // A set, because the order of the hits is not part of what is tested. Its size also sets how
  // many boxes are answered with Yes and which count is expected.
  std::set<std::string> titles;  // the hits, by the title of their box
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << "typed " << c.typed << ", " << c.titles.size() << " hits";
}

class FindTest : public OpsTest, public testing::WithParamInterface<FindCase> {};

// The pane stands in C:\SUB while the hits are expected from the root of the drive down. The
// script answers the hits and the count, and then runs Size to see that the program is back in the
// pane's folder.
TEST_P(FindTest, FindShowsEveryHitAndTheCount) {
  const FindCase& c = GetParam();
  File("c/README.TXT", "r");
  // READ.ME and REDME.TXT are near misses: the question mark in R?ADME.TXT stands for one
  // character, and neither name fits the rest.
  File("c/READ.ME", "r");
  File("c/NOTES.TXT", "n");
  File("c/SUB/readme.txt", "r");
  File("c/SUB/DEEP/REDME.TXT", "r");
  e2e::Result r =
      Play("key Ctrl+f\n" + Prompt(c.typed) + Repeat("answer Yes\n", (int)c.titles.size()) +
               "answer OK\nwait\n" + Select(101, {2}) + "key F4\nanswer OK\n",
           "dirl: c:\\sub\n");
  std::vector<std::string> boxes = Boxes(r);
  // The hits, the box with the count and the box of the Size that follows.
  ASSERT_EQ(boxes.size(), c.titles.size() + 2) << Texts(boxes);
  std::set<std::string> titles;
  for (size_t i = 0; i < c.titles.size(); ++i) {
    EXPECT_NE(boxes[i].find("do you wish to continue searching?"), std::string::npos)
        << boxes[i];
    // The title starts after the 7 characters of title=" and runs to the next quote. It is cut out
    // in its escaped form, which is why the expected titles go through Shown() below.
    size_t start = boxes[i].find("title=\"") + 7;
    titles.insert(boxes[i].substr(start, boxes[i].find('"', start) - start));
  }
  std::set<std::string> expected;
  for (const auto& title : c.titles) expected.insert(Shown(title));
  EXPECT_EQ(titles, expected) << "Find with " << c.typed;
  char count[64];
  snprintf(count, sizeof count, "total number of file(s) found = %zu", c.titles.size());
  // The count comes straight after the hits, so its index equals their number.
  EXPECT_NE(boxes[c.titles.size()].find(count), std::string::npos) << boxes[c.titles.size()];
  // Back in C:\SUB: Size of the selected readme.txt finds it by its bare name.
  EXPECT_NE(boxes.back().find(TotalBox(Allocated(C("SUB/readme.txt")))), std::string::npos)
      << boxes.back();
}

// The typed case does not matter: "readme.txt" finds README.TXT and readme.txt alike. The last
// pattern has 30 characters and matches nothing; it must give a count of 0 and no other box from
// Find.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FindTest,
    testing::Values(
        FindCase{
            "AllText",
            "*.TXT",
            {"\\README.TXT", "\\NOTES.TXT", "\\SUB\\readme.txt", "\\SUB\\DEEP\\REDME.TXT"}},
        FindCase{"QuestionMark", "R?ADME.TXT", {"\\README.TXT", "\\SUB\\readme.txt"}},
        FindCase{"LowerCaseTyped", "readme.txt", {"\\README.TXT", "\\SUB\\readme.txt"}},
        FindCase{"LongPattern", "ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT", {}}),
    case_name::ByName());

TEST_F(OpsTest, FindStopsAtNoAndCountsThatHit) {
  File("c/A.TXT", "a");
  File("c/SUB/B.TXT", "b");
  // Two files match, but No at the first one ends the search. The hit that was on screen is still
  // counted, which gives 1.
  e2e::Result r = Play("key Ctrl+f\n" + Prompt("*.TXT") + "answer No\nanswer OK\n");
  std::vector<std::string> boxes = Boxes(r);
  ASSERT_EQ(boxes.size(), 2u) << Texts(boxes);
  EXPECT_NE(boxes[1].find("total number of file(s) found = 1"), std::string::npos) << boxes[1];
}

TEST_F(OpsTest, FindOnAnEmptyDriveSaysSoAndCountsNothing) {
  // The drives are swapped, so the active left pane stands on the empty D:. The search reports
  // that it found nothing to open and then still shows its count.
  e2e::Result r = Play("key Ctrl+f\n" + Prompt("*.*") + "answer OK\nanswer OK\n",
                       "dirl: d:\\\ndirr: c:\\\n");
  std::vector<std::string> boxes = Boxes(r);
  ASSERT_EQ(boxes.size(), 2u) << Texts(boxes);
  EXPECT_NE(boxes[0].find("error opening directory search = SYS0018"), std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[1].find("total number of file(s) found = 0"), std::string::npos) << boxes[1];
}

// ---------------------------------------------------------------------------------------
// Attributes

bool ReadOnly(const fs::path& path) {
  // The owner's write bit alone decides. The bits of the group and of others are ignored.
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string StoredAttributes(const fs::path& path) {
  char value[64] = {};
  // One byte less than the buffer is offered, and the text is built from the returned length. A
  // file without the attribute gives -1 and so an empty text.
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return n > 0 ? std::string(value, n) : "";
}

TEST_F(OpsTest, AttributesOnFilesAndTrees) {
  // a.txt is read-only; TREE holds a read-only file two levels down.
  File("c/A.TXT", "a");
  File("c/TREE/SUB/B.TXT", "b");
  File("c/TREE/.dot/C.TXT", "c");
  for (const char* file : {"c/A.TXT", "c/TREE/SUB/B.TXT", "c/TREE/.dot/C.TXT"}) {
    // This replaces the whole mode, so the files are left with the owner's read right alone.
    fs::permissions(tree_.path(file), fs::perms::owner_read);
  }
  // Read-only: one click (left unchanged to off). Then the legend as the dialog shows it.
  e2e::Result r =
      Play(Select(101, {0, 1}) +
           "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\ndump " ID(
               IDC_LEGENDON) "\ndump " ID(IDC_LEGENDOFF) "\ndump " ID(IDC_LEGENDLEAVE) "\n" +
           "click " ID(IDC_READONLY) "\nwait\npush " ID(IDC_ATTROK) "\nwait\ndump " ID(
               ID_LEFTLIST) "\n");
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_TRUE(Saw(r, "609 ")) << r.transcript;
  // Each legend line must have been dumped before its first entry is read below.
  for (const char* legend : {"609 ", "610 ", "611 "}) {
    auto lines = e2e::LinesStartingWith(r.transcript, legend);
    ASSERT_FALSE(lines.empty()) << legend;
  }
  // The three legend boxes show the states on, off and unchanged as check values 1, 0 and 2.
  EXPECT_NE(e2e::LinesStartingWith(r.transcript, "609 ")[0].find("check=1"), std::string::npos)
      << "the legend's \"on\" box is not checked";
  EXPECT_NE(e2e::LinesStartingWith(r.transcript, "610 ")[0].find("check=0"), std::string::npos)
      << "the legend's \"off\" box is not clear";
  EXPECT_NE(e2e::LinesStartingWith(r.transcript, "611 ")[0].find("check=2"), std::string::npos)
      << "the legend's \"leave unchanged\" box is not indeterminate";
  // The one click must reach the selected file, the file two levels down and the one in the dot
  // folder.
  for (const char* file : {"c/A.TXT", "c/TREE/SUB/B.TXT", "c/TREE/.dot/C.TXT"}) {
    EXPECT_FALSE(ReadOnly(tree_.path(file))) << file << " is still read-only";
  }
}

TEST_F(OpsTest, AttributesCancelledChangeNothing) {
  File("c/A.TXT", "a");
  fs::permissions(C("A.TXT"), fs::perms::owner_read);
  // The box is changed before Cancel is pushed, so the test shows that a change made in the dialog
  // is dropped.
  e2e::Result r =
      Play(Select(101, {0}) +
           "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\nclick " ID(
               IDC_READONLY) "\nwait\npush " ID(IDC_ATTRCANCEL) "\nwait\n");
  EXPECT_TRUE(ReadOnly(C("A.TXT"))) << "Cancel changed the file";
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
}

TEST_F(OpsTest, ArchiveAndSystemAreStoredForTheFilesOfATree) {
  File("c/TREE/A.TXT", "a");
  File("c/TREE/SUB/B.TXT", "b");
  // Archive: two clicks (off, then on); system: two clicks.
  e2e::Result r = Play(Select(101, {0}) +
                       "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\nclick " ID(IDC_ARCHIVE) "\nwait\nclick " ID(IDC_ARCHIVE) "\nwait\nclick "
                       "602\nwait\nclick " ID(IDC_SYSTEM) "\nwait\n"
                       "push " ID(IDC_ATTROK) "\nwait\n");
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  for (const char* file : {"c/TREE/A.TXT", "c/TREE/SUB/B.TXT"}) {
    // The attribute holds text such as "0x24". substr(2) skips the prefix, and the rest is read as
    // hexadecimal.
    std::string stored = StoredAttributes(tree_.path(file));
    ASSERT_FALSE(stored.empty()) << file;
    // 0x24 is 0x20 for archive plus 0x04 for system. Both bits must be set; further bits in the
    // value are not looked at.
    EXPECT_EQ(std::stoul(stored.substr(2), nullptr, 16) & 0x24, 0x24u) << file << " " << stored;
  }
}

// Makes a file immutable while it lives, so that no part of its record can be written
// (the flag chattr +i sets). ok() is false where the host does not allow it: without root,
// or on a file system that has no such flag.
class ImmutableFile {
 public:
  // The flag is set on construction and the outcome kept in ok_, so a test can ask ok() and skip
  // instead of failing.
  explicit ImmutableFile(fs::path path) : path_(std::move(path)), ok_(SetFlag(true)) {}
  ~ImmutableFile() {
    // Cleared only where it was set. A file left immutable could not be deleted when the test tree
    // is cleaned up.
    if (ok_) SetFlag(false);
  }
  // A copy would clear the flag in its own destructor while the original still counts on it.
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool ok() const { return ok_; }

 private:
  // Reads the flags, changes the one bit and writes them back, so the other flags of the file are
  // kept. The result is false if the file cannot be opened or either call fails.
  bool SetFlag(bool on) const {
    // Opened for reading, since an immutable file refuses to be opened for writing and the flag
    // could then not be cleared again.
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }

  // path_ has to stay ahead of ok_. Members are initialised in the order they are declared, and
  // ok_ is set by SetFlag(), which uses path_.
  fs::path path_;
  bool ok_;
};

// With all four boxes left unchanged each record is still written back: a file that
// cannot be written is reported with OK and Cancel, and a file that can keeps its times to
// the nanosecond and its attributes.
TEST_F(OpsTest, AttributesLeftUnchangedStillWriteEveryRecord) {
  File("c/A.TXT", "a");
  File("c/LOCKED.TXT", "locked");
  // utimensat takes the last access first and the last write second. The odd seconds and full
  // nanoseconds would give away a time that was rounded on its way through the program, and the
  // different values show if the two were exchanged.
  const timespec times[2] = {{1500000001, 111111111}, {1600000001, 987654321}};
  ASSERT_EQ(utimensat(AT_FDCWD, C("A.TXT").c_str(), times, 0), 0);
  // A named object, so the file stays immutable through the run and is released at the end of the
  // test.
  ImmutableFile locked(C("LOCKED.TXT"));
  if (!locked.ok()) {
    GTEST_SKIP() << "cannot make a file immutable here (needs root and a file system with "
                    "the immutable flag, such as ext4 or tmpfs)";
  }
  e2e::Result r = Play(Select(101, {0, 1}) +
                       "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(
                           IDD_ATTRIBUTES) "\nwait\npush " ID(IDC_ATTROK) "\nanswer OK\n");
  std::vector<std::string> boxes = Boxes(r);
  // A.TXT is written back without a word, and LOCKED.TXT gives the one error box.
  ASSERT_EQ(boxes.size(), 1u) << "Set attributes with every box unchanged on an immutable file "
                                 "showed:\n"
                              << Texts(boxes);
  EXPECT_NE(boxes[0].find(Shown("invalid file info in C:\\LOCKED.TXT error = SYS0005")),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("MB_OKCANCEL"), std::string::npos) << boxes[0];
  // The times are read with stat before the file is opened by the test, as reading its content
  // could move the last access.
  struct stat st {};
  ASSERT_EQ(stat(C("A.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000001) << "writing the record back moved the last write";
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321) << "writing the record back cut the last write";
  EXPECT_EQ(st.st_atim.tv_sec, 1500000001) << "writing the record back moved the last access";
  EXPECT_EQ(st.st_atim.tv_nsec, 111111111) << "writing the record back cut the last access";
  EXPECT_FALSE(ReadOnly(C("A.TXT"))) << "an unchanged record made A.TXT read-only";
  // No attribute was stored before, and a record that changes nothing must not add one.
  EXPECT_EQ(StoredAttributes(C("A.TXT")), "") << "an unchanged record stored attributes";
}

// ---------------------------------------------------------------------------------------
// Date and time

struct tm LastWrite(const fs::path& path) {
  // Starts zeroed, so a file that cannot be examined gives the beginning of the epoch and fails
  // the comparison. The time is converted to local time.
  struct stat st {};
  stat(path.c_str(), &st);
  struct tm local {};
  localtime_r(&st.st_mtime, &local);
  return local;
}

// Gives the form in which the tests write their dates, for example "1996-03-05 14:07:20", so two
// times can be compared as text.
std::string Stamp(const fs::path& path) {
  struct tm t = LastWrite(path);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

// Replaces what a spin button shows (its fields hold at most four digits).
std::string Field(int id, const std::string& text) {
  // Backspace from the end clears a field of up to four digits; presses beyond that find nothing
  // left to delete. The click puts the focus on the field first.
  std::string script =
      "click " + std::to_string(id) + "\nwait\nkey End\n" + Repeat("key Backspace\n", 4);
  // An empty text leaves the field blank, which in this dialog means that this part of the date or
  // time stays as it is.
  if (!text.empty()) script += "type " + text + "\n";
  return script + "wait\n";
}

// The entries made in the dialog, the button that ends it and the time that both files must show
// afterwards.
struct StampCase {
  const char* name;
  std::string fields;  // what the user does in the dialog before OK or Cancel
  // The id of the button as script text: "706" is OK and "707" is Cancel.
  const char* button;
  const char* expected;  // last-write time of each file afterwards
};

void PrintTo(const StampCase& c, std::ostream* os) {
  *os << (std::string(c.button) == "706" ? "OK" : "Cancel") << ", files end at " << c.expected;
}

class TimestampTest : public OpsTest, public testing::WithParamInterface<StampCase> {};

TEST_P(TimestampTest, EachPartChangesOrStays) {
  const StampCase& c = GetParam();
  // Both files start with the same time, so one expected value fits the selected file and the one
  // inside the tree. Day, month, year, hour, minute and second all differ from each other, so an
  // exchanged part would show.
  File("c/A.TXT", "a", "1996-03-05 14:07:20");
  File("c/TREE/SUB/B.TXT", "b", "1996-03-05 14:07:20");
  e2e::Result r = Play(Select(101, {0, 1}) +
                       "menu " ID(IDM_TIMESTAMPS) "\nawait " ID(IDD_TIMESTAMPS) "\nwait\n" +
                       c.fields + "push " + c.button + "\nwait\n");
  EXPECT_TRUE(Boxes(r).empty()) << Texts(Boxes(r));
  EXPECT_EQ(Stamp(C("A.TXT")), c.expected) << "a.txt after " << c.name;
  EXPECT_EQ(Stamp(C("TREE/SUB/B.TXT")), c.expected) << "b.txt in the tree after " << c.name;
}

// The date fields do not start empty, so they have to be cleared where a case wants the date left
// alone.
const std::string kBlankDate = Field(701, "") + Field(702, "") + Field(703, "");

// Seconds are kept in steps of two: 59 becomes 29 steps, which is 58. The day 45 must leave the
// files as they were; the year field, which starts at the current year, is not applied either.
INSTANTIATE_TEST_SUITE_P(
    Fields, TimestampTest,
    testing::Values(StampCase{"BlankDateNoon",
                              kBlankDate + Field(704, "12") + Field(705, "0") + Field(715, "0"),
                              "706", "1996-03-05 12:00:00"},
                    StampCase{"FullYear",
                              Field(701, "15") + Field(702, "6") + Field(703, "2024") +
                                  Field(704, "") + Field(705, "") + Field(715, ""),
                              "706", "2024-06-15 14:07:20"},
                    StampCase{"SecondsHalved",
                              kBlankDate + Field(704, "") + Field(705, "") + Field(715, "59"),
                              "706", "1996-03-05 14:07:58"},
                    StampCase{"AllBlank",
                              kBlankDate + Field(704, "") + Field(705, "") + Field(715, ""),
                              "706", "1996-03-05 14:07:20"},
                    StampCase{"InvalidField", Field(701, "45"), "706", "1996-03-05 14:07:20"},
                    StampCase{"Cancel", Field(704, "3"), "707", "1996-03-05 14:07:20"}),
    case_name::ByName());

TEST_F(OpsTest, DateFieldsStartAtTodayWithTheFullYear) {
  File("c/A.TXT", "a");
  e2e::Result r =
      Play(Select(101, {0}) +
           "menu " ID(IDM_TIMESTAMPS) "\nawait " ID(IDD_TIMESTAMPS) "\nwait\ndump " ID(
               IDC_YEAR) "\npush " ID(IDC_TIMECANCEL) "\n");
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  auto year = e2e::LinesStartingWith(r.transcript, "703 ");
  ASSERT_FALSE(year.empty()) << r.transcript;
  // tm_year counts from 1900, so the sum is the year with all four digits.
  EXPECT_NE(year[0].find("value=" + std::to_string(1900 + local.tm_year)), std::string::npos)
      << year[0];
}

// ---------------------------------------------------------------------------------------
// The keys of the dialogs: Esc is Cancel, Enter the default button from any control

struct DialogKeyCase {
  // Forms the test's name together with the key, so two cases may share a name if their keys
  // differ.
  const char* name;
  const char* open;    // the script lines that open the dialog and put the focus
  const char* key;     // then pressed
  const char* dialog;  // the dialog's id
  // The id of the button whose result the key must give. The ids are kept as text, since they are
  // compared with the transcript.
  const char* result;  // what it must end with
};

void PrintTo(const DialogKeyCase& c, std::ostream* os) {
  *os << c.key << " in " << c.name << " (dialog " << c.dialog << ")";
}

class DialogKeyTest : public OpsTest, public testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeyTest, EndsTheDialogAsItsButtonDoes) {
  const DialogKeyCase& c = GetParam();
  File("c/A.TXT", "a", "1996-03-05 14:07:20");
  e2e::Result r = Play(Select(101, {1}) + c.open + "\nwait\nkey " + c.key + "\nwait\n");
  // Esc in the target prompt, for example, must give "dialog end 400 result=404", the same line as
  // a push on its Cancel button.
  const std::string ended = std::string("dialog end ") + c.dialog + " result=" + c.result;
  EXPECT_TRUE(Saw(r, ended)) << c.key << " in " << c.name
                             << " did not end the dialog as its button does (" << ended
                             << "):\n"
                             << r.transcript;
  EXPECT_EQ(e2e::LinesStartingWith(r.transcript, "box ").size(), 0u) << r.transcript;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    testing::Values(
        DialogKeyCase{"NewDirectory", "key F7\nwait", "Esc", "400", "404"},
        DialogKeyCase{"CopyTarget", "key F5\nwait", "Esc", "400", "404"},
        DialogKeyCase{"Attributes", "menu 206\nawait 600", "Esc", "600", "606"},
        DialogKeyCase{"DateAndTime", "menu 239\nawait 700", "Esc", "700", "707"},
        DialogKeyCase{"DayField", "menu 239\nawait 700\nwait\nkey Tab", "Esc", "700", "707"},
        DialogKeyCase{"DayField", "menu 239\nawait 700\nwait\nkey Tab", "Enter", "700", "706"},
        DialogKeyCase{"Drive", "key F12\nwait", "Esc", "300", "2"}),
    [](const testing::TestParamInfo<DialogKeyCase>& info) {
      // DayField occurs twice, with Esc and with Enter. The key is added to the name because
      // googletest requires the names within a suite to be unique: DayFieldEsc and DayFieldEnter.
      return std::string(info.param.name) + info.param.key;
    });

// ---------------------------------------------------------------------------------------
// The progress dialog, the lock and Abort

struct ProgressCase {
  const char* name;
  const char* config;
  // The texts of the four lines in order. An empty entry demands that the line is empty.
  const char* lines[4];
};

// The empty configuration is the default, in which names are displayed.
void PrintTo(const ProgressCase& c, std::ostream* os) {
  *os << "display names " << (c.config[0] == '\0' ? "on" : "off");
}

class ProgressTextTest : public OpsTest, public testing::WithParamInterface<ProgressCase> {};

// The Size total box waits while the progress dialog shows its last texts.
TEST_P(ProgressTextTest, DialogShowsTheLinesOfTheOption) {
  const ProgressCase& c = GetParam();
  File("c/TREE/A.TXT", "a");
  // The dumps before "answer OK" are taken while the total box is open, the ones after it when the
  // command has ended. The pane and the command line are therefore dumped twice.
  e2e::Result r =
      Play(Select(101, {0}) +
               "key F4\nwait\ndump " ID(IDC_PROGLINE1) "\ndump " ID(IDC_PROGLINE2) "\ndump " ID(IDC_PROGLINE3) "\ndump " ID(IDC_PROGLINE4) "\ndump " ID(IDC_ABORT) "\n"
               "dump " ID(ID_LEFTLIST) "\ndump " ID(ID_CMDLINE) "\nanswer OK\nwait\ndump " ID(ID_LEFTLIST) "\ndump " ID(ID_CMDLINE) "\n",
           c.config);
  for (int i = 0; i < 4; ++i) {
    // The controls of the four lines have the ids 501 to 504. The space after the number keeps it
    // from matching a longer id.
    std::string id = std::to_string(501 + i) + " ";
    auto lines = e2e::LinesStartingWith(r.transcript, id);
    ASSERT_EQ(lines.size(), 1u) << r.transcript;
    EXPECT_NE(lines[0].find("text=\"" + Shown(c.lines[i]) + "\""), std::string::npos)
        << "line " << i + 1 << ": " << lines[0];
  }
  // Abort is off while the box waits; the window is locked until the end.
  auto abort = e2e::LinesStartingWith(r.transcript, "505 ");
  ASSERT_EQ(abort.size(), 1u);
  EXPECT_NE(abort[0].find("disabled"), std::string::npos) << abort[0];
  for (const char* id : {"101 ", "111 "}) {
    auto lines = e2e::LinesStartingWith(r.transcript, id);
    // The first dump belongs to the time of the box, the second to the time after it.
    ASSERT_EQ(lines.size(), 2u) << r.transcript;
    EXPECT_NE(lines[0].find("disabled"), std::string::npos) << "not locked: " << lines[0];
    EXPECT_NE(lines[1].find("enabled"), std::string::npos) << "not unlocked: " << lines[1];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Option, ProgressTextTest,
    testing::Values(
        ProgressCase{"NamesOn", "", {"", "checking size of", "C:\\TREE\\A.TXT", ""}},
        ProgressCase{"NamesOff", "fils: off\n", {"", "please wait", "counting bytes", ""}}),
    case_name::ByName());

// Many names go by faster than the dialog shows them; the one the walk ended on (the
// file selected after the folder) is what the dialog shows while the total box waits.
TEST_F(OpsTest, SizeOfManyFilesShowsTheLastNameAtTheTotalBox) {
  // The numbers from 1000 on give names of equal length. Z.TXT lies outside the folder and is
  // selected after it, so it is the last file the walk reaches.
  for (int i = 0; i < 400; ++i) File("c/TREE/F" + std::to_string(1000 + i) + ".TXT", "f");
  File("c/Z.TXT", "z");
  e2e::Result r =
      Play(Select(101, {0, 1}) + "key F4\nwait\ndump " ID(IDC_PROGLINE3) "\nanswer OK\n");
  auto lines = e2e::LinesStartingWith(r.transcript, "503 ");
  ASSERT_EQ(lines.size(), 1u) << r.transcript;
  EXPECT_NE(lines[0].find("text=\"" + Shown("C:\\Z.TXT") + "\""), std::string::npos)
      << "the dialog does not show the last file sized: " << lines[0] << "\n"
      << r.transcript;
}

TEST_F(OpsTest, CopyProgressReadsSourceToTarget) {
  File("c/A.TXT", "a");
  Dir("d/NEW/A.TXT");  // a folder in the way makes the copy fail, so the lines can be read
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:\\NEW") +
                       "wait\ndump " ID(IDC_PROGLINE1) "\ndump " ID(IDC_PROGLINE2) "\ndump " ID(
                           IDC_PROGLINE3) "\ndump " ID(IDC_PROGLINE4) "\nanswer OK\n");
  const char* expected[] = {"copying", "C:\\A.TXT", "to", "D:\\NEW"};
  for (int i = 0; i < 4; ++i) {
    auto lines = e2e::LinesStartingWith(r.transcript, std::to_string(501 + i) + " ");
    ASSERT_EQ(lines.size(), 1u) << r.transcript;
    EXPECT_NE(lines[0].find("text=\"" + Shown(expected[i]) + "\""), std::string::npos)
        << lines[0];
  }
  // The failed copy is the one box. It kept the progress dialog open while the four lines were
  // dumped.
  ASSERT_EQ(Boxes(r).size(), 1u);
  EXPECT_NE(Boxes(r)[0].find(Shown("copy C:\\A.TXT error = SYS")), std::string::npos);
}

// The user activates the progress dialog while the total box waits, and presses Esc and
// Enter in it.
TEST_F(OpsTest, EnterAndEscapeLeaveTheProgressDialog) {
  File("c/A.TXT", "a");
  e2e::Result r = Play(Select(101, {0}) +
                       "key F4\nwait\nclick " ID(
                           IDC_PROGLINE2) "\nwait\nkey Esc\nkey Enter\nwait\ndump windows\n" +
                       "answer OK\n");
  // One line for the progress dialog shows that neither key closed it. The focus mark in that line
  // shows that the keys did go to it and not to the box.
  auto windows = e2e::LinesStartingWith(r.transcript, "window " ID(IDD_PROGRESS) " ");
  ASSERT_EQ(windows.size(), 1u) << "the progress dialog went away:\n" << r.transcript;
  EXPECT_NE(windows[0].find("focus"), std::string::npos) << "the keys went elsewhere";
}

// Abort while the worker waits in the attributes dialog (Abort stays on there).
TEST_F(OpsTest, AbortThenTheNextCommandWorks) {
  File("c/TREE/SUB/A.TXT", "a");
  File("c/TREE/SUB/B.TXT", "b");
  fs::permissions(C("TREE/SUB/A.TXT"), fs::perms::owner_read);
  // The read-only box is changed but OK is not pushed before Abort, so nothing may reach the disk.
  // Afterwards the folder is selected again and sized, which needs a pane that is unlocked and a
  // worker that runs.
  e2e::Result r = Play(
      Select(101, {0}) +
      "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\nclick " ID(
          IDC_READONLY) "\nwait\npush " ID(IDC_ABORT) "\nwait\n" +
      "dump windows\ndump " ID(ID_LEFTLIST) "\n" + Select(101, {0}) + "key F4\nanswer OK\n");
  EXPECT_TRUE(ReadOnly(C("TREE/SUB/A.TXT"))) << "the aborted operation changed a file";
  // These lines come from the dump after Abort, so neither the progress dialog nor the attributes
  // dialog may be among them.
  auto windows = e2e::LinesStartingWith(r.transcript, "window ");
  for (const auto& line : windows) {
    EXPECT_EQ(line.find("window " ID(IDD_PROGRESS) " "), std::string::npos)
        << "progress dialog still shown";
    EXPECT_EQ(line.find("window " ID(IDD_ATTRIBUTES) " "), std::string::npos)
        << "attributes dialog still shown";
  }
  auto pane = e2e::LinesStartingWith(r.transcript, "101 ");
  ASSERT_FALSE(pane.empty());
  EXPECT_NE(pane[0].find("enabled"), std::string::npos) << "still locked after Abort";
  std::vector<std::string> boxes = Boxes(r);
  // The total of the second command is the one box; the aborted one shows none.
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_NE(
      boxes[0].find(TotalBox(Allocated(C("TREE/SUB/A.TXT")) + Allocated(C("TREE/SUB/B.TXT")))),
      std::string::npos)
      << boxes[0];
}

// Abort in the middle of a copy of many files: what arrived is whole, nothing half
// written or copied ahead is left, and the commands after it act on the pane's own
// folder: Update on the main thread, Size on the new worker.
TEST_F(OpsTest, AbortInTheMiddleOfACopyLeavesNoPartialFile) {
  // One mebibyte for a file and 300 files give the copy enough to do that Abort reaches it while
  // it is still running.
  const std::string block(1 << 20, 'k');
  for (int i = 0; i < 300; ++i) File("c/BIG/SUB/F" + std::to_string(1000 + i) + ".BIN", block);
  File("c/Z.TXT", "z");
  // BIG, z.txt
  e2e::Result r = Play(Select(101, {0}) + "key F5\n" + Prompt("D:\\COPY") +
                       "await " ID(IDD_PROGRESS) "\npush " ID(IDC_ABORT) "\nwait\n" +
                       "key F2\nwait\ndump " ID(ID_LEFTPATH) "\ndump " ID(ID_CURDIR) "\n" +
                       Select(101, {1}) + "key F4\nanswer OK\n");
  // Both path labels were dumped after Update. If the program had stayed in the folder where the
  // worker was stopped, C:\BIG would appear in them.
  for (const char* label : {"107 ", "103 "}) {
    auto lines = e2e::LinesStartingWith(r.transcript, label);
    ASSERT_EQ(lines.size(), 1u) << r.transcript;
    EXPECT_EQ(lines[0].find(Shown("C:\\BIG")), std::string::npos)
        << "Update after Abort showed the folder the copy was in: " << lines[0];
  }
  std::vector<std::string> boxes = Boxes(r);
  // Size of z.txt gives the one box. It also checks the current folder, since the file would not
  // be found from inside BIG.
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_NE(boxes[0].find(TotalBox(Allocated(C("Z.TXT")))), std::string::npos)
      << "the command after Abort did not act on C:\\: " << boxes[0];
  size_t copied = 0;
  // Abort may come before this folder is made. Then there is nothing to check, and the count stays
  // 0.
  if (fs::exists(D("COPY/BIG/SUB"))) {
    for (const auto& entry : fs::directory_iterator(D("COPY/BIG/SUB"))) {
      const std::string name = entry.path().filename().string();
      // A name that is not in the source folder would be a temporary file that was left behind.
      EXPECT_TRUE(fs::exists(C("BIG/SUB") / name)) << "left behind: " << name;
      // A file that arrived must have its full size; how many arrived depends on the moment of
      // Abort.
      EXPECT_EQ(fs::file_size(entry.path()), block.size()) << "half written: " << name;
      ++copied;
    }
  }
  EXPECT_LT(copied, 300u) << "Abort did not stop the copy";
  // Nothing copied ahead of the walk is left under a hidden name.
  if (fs::exists(D("COPY/BIG"))) {
    for (const auto& entry : fs::directory_iterator(D("COPY/BIG"))) {
      EXPECT_EQ(entry.path().filename().string(), "SUB") << "left behind: " << entry.path();
    }
  }
}

// Abort in the middle of an Erase of many files (the files it removed last are still being
// freed): it stops there, and the next command runs on the new worker.
TEST_F(OpsTest, AbortInTheMiddleOfAnEraseStopsItAndTheNextCommandWorks) {
  // Many small files, because deleting goes by the number of files rather than by their size. The
  // sleep in the script gives the erase time to begin before Abort is pushed.
  const int files = 5000;
  for (int i = 0; i < files; ++i) File("c/MANY/F" + std::to_string(10000 + i) + ".TXT", "x");
  File("c/Z.TXT", "z");
  // MANY, z.txt
  e2e::Result r = Play(Select(101, {0}) +
                       "key F8\nanswer Yes\nawait " ID(IDD_PROGRESS) "\nsleep 40\npush " ID(
                           IDC_ABORT) "\nwait\n" +
                       Select(101, {1}) + "key F4\nanswer OK\n");
  std::vector<std::string> boxes = Boxes(r);
  // The erase question and the total of the Size that follows. The aborted erase adds no box.
  ASSERT_EQ(boxes.size(), 2u) << Texts(boxes);
  EXPECT_NE(boxes[1].find(TotalBox(Allocated(C("Z.TXT")))), std::string::npos)
      << "the command after Abort did not run: " << boxes[1];
  // ASSERT, because the iterator below throws if the folder is gone.
  ASSERT_TRUE(fs::exists(C("MANY"))) << "Abort did not stop the erase";
  const auto left = std::distance(fs::directory_iterator(C("MANY")), {});
  EXPECT_GT(left, 0) << "Abort did not stop the erase";
}

// ---------------------------------------------------------------------------------------
// A pane line names the entry it showed

// Reads a gate (a named pipe the script takes a screenshot into) to its end: the open
// returns once the script has reached that step, and the script goes on once it is read.
void PassGate(const fs::path& gate) {
  // Opening a named pipe for reading blocks until another side opens it for writing, and this is
  // what makes the test wait for the script.
  int fd = open(gate.c_str(), O_RDONLY);
  if (fd < 0) return;
  char buffer[65536];
  // Reads until the writer closes its end. The data is thrown away but has to be taken, since a
  // writer stops when the pipe is full.
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

// The pane shows report.txt; then REPORT.TXT appears beside it, made while the program
// waits between two script steps, and the pane is not read again. The operation on the
// line must fail for it with "file not found" and leave both files as they were.
struct TwinCase {
  const char* name;
  std::string steps;  // after the line is selected
  // Written with single backslashes; the test passes it through Shown() before the search.
  const char* box;    // the failure the user must see
};

void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.name << " on a stale line"; }

// Brings the twin into being at a fixed point of the run. Two screenshots into named pipes hold
// the script: the first tells the test that the pane has been listed, the second keeps the program
// waiting until the twin is on disk. Only then do the steps of the case run.
class CaseTwinTest : public OpsTest, public testing::WithParamInterface<TwinCase> {
 protected:
  e2e::Result PlayWhileTheTwinAppears(const std::string& script) {
    const fs::path listed = tree_.path("listed.png");
    const fs::path twinMade = tree_.path("twin-made.png");
    EXPECT_EQ(mkfifo(listed.c_str(), 0600), 0);
    EXPECT_EQ(mkfifo(twinMade.c_str(), 0600), 0);
    // Set by the test's thread and read by the one that runs the program, hence atomic.
    std::atomic<bool> passed{false};
    e2e::Result result;
    // Play() returns when the program has ended, so it needs a thread of its own while the test
    // acts in the middle of the run.
    std::thread run([&] {
      result = Play("screenshot " + listed.string() + "\nscreenshot " + twinMade.string() +
                    "\n" + script);
      // A program that ended before a gate leaves the test waiting in it: let it through.
      while (!passed) {
        for (const fs::path& gate : {listed, twinMade}) {
          // Opening and closing the writing end gives a waiting reader its end of file. With
          // O_NONBLOCK the open fails at once if nobody is reading, so the loop cannot hang on a
          // gate that is not in use.
          int fd = open(gate.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    PassGate(listed);
    // The program cannot get past the second gate before it is read below, so the file is complete
    // when the script goes on.
    File("c/REPORT.TXT", "the twin", "2001-02-03 04:05:06");
    PassGate(twinMade);
    // Must be set before join(): the thread repeats its loop until it sees the flag.
    passed = true;
    run.join();
    return result;
  }
};

TEST_P(CaseTwinTest, TheOperationFailsAndTouchesNeitherFile) {
  const TwinCase& c = GetParam();
  // The two files differ in content and date, so the checks below can tell which of them was
  // touched.
  File("c/report.txt", "what the pane showed", "1999-09-09 09:09:09");
  e2e::Result r = PlayWhileTheTwinAppears(Select(101, {0}) + c.steps + "answer OK\n");
  std::vector<std::string> boxes = Boxes(r);
  // The boxes are counted by their text, because erase also shows its question. The failure has to
  // appear exactly once.
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [&](const std::string& box) {
                            return box.find(Shown(c.box)) != std::string::npos;
                          }),
            1)
      << c.name << " on report.txt, with REPORT.TXT made beside it, did not say \"" << c.box
      << "\":\n"
      << Texts(boxes);
  EXPECT_EQ(e2e::ReadFile(C("report.txt")), "what the pane showed")
      << c.name << " changed report.txt";
  EXPECT_EQ(e2e::ReadFile(C("REPORT.TXT")), "the twin") << c.name << " acted on REPORT.TXT";
  EXPECT_EQ(Stamp(C("report.txt")), "1999-09-09 09:09:09") << c.name << " redated report.txt";
  EXPECT_EQ(Stamp(C("REPORT.TXT")), "2001-02-03 04:05:06") << c.name << " redated REPORT.TXT";
  EXPECT_FALSE(ReadOnly(C("report.txt")) || ReadOnly(C("REPORT.TXT")))
      << c.name << " made a file read-only";
  // Covers the copy case: neither file may have been taken in place of the one that was listed.
  EXPECT_TRUE(Contents(D()).empty()) << c.name << " copied a file to D:";
  EXPECT_FALSE(fs::exists(C("MOVED/REPORT.TXT")) || fs::exists(C("MOVED/report.txt")))
      << c.name << " moved a file";
}

// The values are chosen to leave a trace if an operation did act. Two clicks take the read-only
// box from unchanged through off to on, which the test would see on either file, and the year 2024
// differs from the years of both.
INSTANTIATE_TEST_SUITE_P(
    Operations, CaseTwinTest,
    testing::Values(
        TwinCase{"Erase", "key F8\nanswer Yes\n", "delete C:\\REPORT.TXT error = SYS0002"},
        TwinCase{"Copy", "key F5\n" + Prompt("D:\\"), "copy C:\\REPORT.TXT error = SYS0002"},
        TwinCase{"Move", "key F6\n" + Prompt("C:\\MOVED"),
                 "move C:\\REPORT.TXT error = SYS0002"},
        TwinCase{
            "Attributes",
            "menu " ID(IDM_ATTRIBUTES) "\nawait " ID(IDD_ATTRIBUTES) "\nwait\nclick " ID(
                IDC_READONLY) "\nwait\nclick " ID(IDC_READONLY) "\nwait\npush " ID(IDC_ATTROK) "\n",
            "invalid file info in C:\\REPORT.TXT error = SYS0002"},
        TwinCase{"Dates",
                 "menu " ID(IDM_TIMESTAMPS) "\nawait " ID(IDD_TIMESTAMPS) "\nwait\n" +
                     Field(703, "2024") + "push " ID(IDC_TIMEOK) "\n",
                 "invalid file info in C:\\REPORT.TXT error = SYS0002"}),
    case_name::ByName());

}  // namespace

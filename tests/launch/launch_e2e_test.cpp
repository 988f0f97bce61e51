// SPDX-License-Identifier: GPL-3.0-or-later
// tests/launch/launch_e2e_test.cpp: the program run under scripts, with every session
// request recorded (KESTRAND_SESSION_LOG) and sessions run without a console
// (KESTRAND_CONSOLE=none, their output in the console log).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/case_name.h"
#include "support/e2e.h"
#include "support/window_ids.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;

// Plays key scripts into the real program over a temporary tree whose folders c and d serve as the
// drives C: and D:, then judges it from three records. The transcript holds dumps and message
// boxes, sessions.log the requests to the session manager, and console.log what the started
// sessions printed. Play writes the configuration and runs the program to its end, so the files it
// needs must be made first. Sessions may still be running when it returns, so their output is
// awaited with ConsoleShows or ConsoleAfterLines before it is compared.
void WriteExecutable(const fs::path& path, const std::string& script) {
  // The temporary stream closes the file at the semicolon; a script still open for writing could
  // not be run.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry would mean the current folder to a shell; it is passed over here.
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// The texts that the dumps of window `id` showed, in order.
std::vector<std::string> DumpedTexts(const std::string& transcript, int id) {
  std::vector<std::string> texts;
  // The blank after the number keeps window 10 from matching the lines of window 103.
  for (const std::string& line : e2e::LinesStartingWith(transcript, std::to_string(id) + " ")) {
    size_t at = line.find(" text=\"");
    if (at == std::string::npos) continue;
    std::string text;
    // Begins after the 7 characters of the mark and ends at the first quote without a backslash. A
    // backslash is dropped and the next character taken as it is, so C:\\SUB in the transcript is
    // returned as C:\SUB.
    for (size_t i = at + 7; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      text += line[i];
    }
    texts.push_back(text);
  }
  return texts;
}

class LaunchE2eTest : public testing::Test {
 protected:
  // Programs of the user's on PATH, each showing its arguments.
  LaunchE2eTest() {
    // A call of viewer on Notes.txt prints viewer: 1 [Notes.txt] and the folder; the count shows
    // whether a name was split, and the folder where the session was started.
    for (const char* name : {"viewer", "opener", "browser", "notepad", "other"}) {
      tree_.dir("bin");
      WriteExecutable(tree_.path("bin") / name,
                      std::string("#!/bin/sh\necho \"") + name + ": $# [$1] in $(pwd)\"\n");
    }
  }

  // Runs the program on the tree with the configuration lines given (panes at C:\ and
  // D:\, sorted by name, unless the lines say otherwise).
  e2e::Result Play(const std::string& script, const std::string& ini = "") {
    tree_.file("k.ini", "dirl: C:\\\ndirr: D:\\\nsort: name\n" + ini);
    e2e::Options options;
    options.script = "wait\n" + script + "\nwait\n";
    options.args = {tree_.path("k.ini").string()};
    options.env["KESTRAND_SESSION_LOG"] = tree_.path("sessions.log").string();
    const char* path = std::getenv("PATH");
    // The tree's bin comes first, so its viewer or browser wins over a program of that name on the
    // host.
    options.env["PATH"] = tree_.path("bin").string() + ":" + (path ? path : "/usr/bin:/bin");
    e2e::Result result = e2e::Run(tree_, options);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; the caller
    // still gets the result.
    EXPECT_EQ(result.errors, "") << "the program complained on standard error";
    return result;
  }

  // One line per request in the order made, also for a session that could not be started.
  std::vector<std::string> Sessions() const {
    return e2e::Lines(ReadFile(tree_.path("sessions.log")));
  }

  // Waits for the sessions' output to hold `text`, and returns all of it.
  std::string ConsoleShows(const std::string& text) const {
    // Polls because a session can outlive the program. After 30 seconds it returns what is there,
    // so the caller's comparison fails and shows the real output. text should be the last thing
    // expected, or the rest may not have been written yet.
    const fs::path log = tree_.path("console.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFile(log).find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadFile(log);
  }

  // Waits for the sessions to have written `count` lines, and returns what they wrote.
  std::string ConsoleAfterLines(size_t count) const {
    // For sessions that run side by side, where the last line cannot be foretold and so cannot be
    // waited for by its text.
    const fs::path log = tree_.path("console.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (e2e::Lines(ReadFile(log)).size() < count &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadFile(log);
  }

  static std::vector<std::string> Boxes(const e2e::Result& result) {
    return e2e::LinesStartingWith(result.transcript, "box ");
  }

  // Gives the whole transcript line, so a changed title or style fails as well as a changed text;
  // text is put in unescaped.
  static std::string ErrorBox(const std::string& text) {
    return "box title=\"Error\" text=\"" + text + "\" style=MB_OK|MB_ERROR";
  }

  // GoogleTest makes a new fixture for each test, so logs and files do not carry over.
  e2e::TempTree tree_;
};

// ---------------------------------------------------------------------------------------
// What each caller hands the session manager.

struct RequestCase {
  const char* what;
  std::vector<const char*> files;     // made in C:\ (a trailing / makes a folder)
  const char* ini;                    // configuration lines
  const char* script;                 // after the panes are shown
  std::vector<const char*> requests;  // the session log, line by line
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.what; }

class RequestTest : public LaunchE2eTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTest, HandsTheSessionManagerTheseParameters) {
  const RequestCase& c = GetParam();
  for (const char* file : c.files) {
    std::string name = file;
    if (name.back() == '/') {
      tree_.dir("c/" + name);
    } else {
      tree_.file("c/" + name, "");
    }
  }
  e2e::Result result = Play(c.script, c.ini);
  EXPECT_EQ(result.status, 0) << result.transcript << result.errors;
  // Turned into strings because vectors of char pointers would compare addresses.
  std::vector<std::string> expected(c.requests.begin(), c.requests.end());
  EXPECT_EQ(Sessions(), expected) << c.what << "\n" << result.transcript;
  // A request alone does not show that the session started; a failed start would put up an error
  // box.
  EXPECT_TRUE(Boxes(result).empty()) << c.what << "\n" << result.transcript;
}

// Typed commands get & pause without any setting, user programs not until ppro is on, so the
// defaults of pcom and ppro differ. page.ht shows the association rule: .txt fails, .htm begins
// with .ht and wins, and the exact .ht below it is not reached. In the last case the quote is
// closed first, since the & pause added after it would otherwise belong to the quoted text.
INSTANTIATE_TEST_SUITE_P(
    Callers, RequestTest,
    testing::Values(
        RequestCase{"Sessions menu, OS/2 window twice and DOS",
                    {},
                    "",
                    "key Ctrl+O\nwait\nkey Ctrl+O\nwait\nkey Ctrl+D",
                    {"program=\"cmd.exe\" inputs=\"\"", "program=\"cmd.exe\" inputs=\"\"",
                     "program=\"command.com\" inputs=\"\""}},
        RequestCase{"a user program with the name put in",
                    {"readme.txt"},
                    "cf01: e %s\n",
                    "key Ctrl+F1",
                    {"program=\"cmd.exe\" inputs=\"/C e readme.txt\""}},
        RequestCase{"a user program with pause after programs",
                    {"readme.txt"},
                    "cf12: type %s\nppro: on\n",
                    "key Ctrl+F12",
                    {"program=\"cmd.exe\" inputs=\"/C type readme.txt & pause\""}},
        RequestCase{"an empty user program",
                    {"readme.txt"},
                    "cf02: \n",
                    "key Ctrl+F2",
                    {"program=\"cmd.exe\" inputs=\"/C \""}},
        RequestCase{"a user program asking for a second name or other conversions keeps them "
                    "as they are",
                    {"readme.txt"},
                    "cf03: diff %s %s %d 100%%\n",
                    "key Ctrl+F3",
                    {"program=\"cmd.exe\" inputs=\"/C diff readme.txt %s %d 100%\""}},
        RequestCase{"a user program on a directory line",
                    {"WORK/"},
                    "cf04: dir %s\n",
                    "key Ctrl+F4",
                    {"program=\"cmd.exe\" inputs=\"/C dir WORK\""}},
        RequestCase{"the four executable extensions, an association for .exe ignored",
                    {"a.bat", "b.cmd", "c.com", "d.exe"},
                    ".exe: viewer\n",
                    "key Enter\nwait\nkey Down\nkey Enter\nwait\nkey Down\nkey Enter\nwait\n"
                    "key Down\nkey Enter",
                    {"program=\"command.com\" inputs=\"/C a.bat\"",
                     "program=\"cmd.exe\" inputs=\"/C b.cmd\"",
                     "program=\"command.com\" inputs=\"/C c.com\"",
                     "program=\"cmd.exe\" inputs=\"/C d.exe\""}},
        RequestCase{"an associated program, the first whose extension begins with the "
                    "extension of the file",
                    {"page.ht"},
                    ".txt: notepad\n.htm: browser\n.ht : other\n",
                    "key Enter",
                    {"program=\"browser\" inputs=\"page.ht\""}},
        RequestCase{"the default program for a file without an extension",
                    {"makefile"},
                    "entr: opener\n",
                    "key Enter",
                    {"program=\"opener\" inputs=\"makefile\""}},
        RequestCase{"the default program for an extension without association",
                    {"notes.zzz"},
                    ".txt: viewer\nentr: opener\n",
                    "key Enter",
                    {"program=\"opener\" inputs=\"notes.zzz\""}},
        RequestCase{"no association and no default program: nothing",
                    {"makefile"},
                    "",
                    "key Enter",
                    {}},
        RequestCase{"an association that names no program: nothing, not even the default",
                    {"notes.xyz"},
                    ".xyz:\nentr: opener\n",
                    "key Enter",
                    {}},
        RequestCase{"F9 and F11 start nothing", {"readme.txt"}, "", "key F9\nkey F11", {}},
        RequestCase{"an empty pane: Enter, F9 and F11 do nothing, a user program gets no name",
                    {},
                    "cf01: echo [%s]\n",
                    "key Enter\nwait\nkey F9\nkey F11\nkey Ctrl+F1\nwait\nkey Esc\nwait\n"
                    "type x\nkey Enter",
                    {"program=\"cmd.exe\" inputs=\"/C echo []\"",
                     "program=\"cmd.exe\" inputs=\"/C x & pause\""}},
        RequestCase{"typed commands run as typed, CD alone among them",
                    {},
                    "",
                    "key Esc\nwait\ntype cd\nkey Enter\nwait\ntype ls -l > Out.txt\nkey Enter",
                    {"program=\"cmd.exe\" inputs=\"/C cd & pause\"",
                     "program=\"cmd.exe\" inputs=\"/C ls -l > Out.txt & pause\""}},
        RequestCase{"a quote left open is closed before the pause",
                    {"readme.txt"},
                    "cf01: echo \"%s\nppro: on\n",
                    "key Ctrl+F1\nwait\nkey Esc\nwait\ntype echo \"a b\nkey Enter",
                    {"program=\"cmd.exe\" inputs=\"/C echo \"readme.txt\" & pause\"",
                     "program=\"cmd.exe\" inputs=\"/C echo \"a b\" & pause\""}}),
    case_name::ByWhat());

// The Win-OS/2 session needs Wine; without it the user is told, and nothing else changes.
TEST_F(LaunchE2eTest, WinOs2WithoutWine) {
  if (OnPath("wine")) GTEST_SKIP() << "Wine is installed";
  // The script presses OK itself; the dump after it shows that the pane still stands where it did.
  e2e::Result result = Play("key Ctrl+W\nanswer OK\nwait\ndump " ID(ID_CURDIR));
  EXPECT_EQ(Sessions(), std::vector<std::string>{"program=\"winos2.com\" inputs=\"\""});
  EXPECT_EQ(Boxes(result),
            std::vector<std::string>{ErrorBox("error starting session = SYS0002")});
  // 103 is the number of ID_CURDIR, the window dumped by the script.
  EXPECT_EQ(DumpedTexts(result.transcript, 103), std::vector<std::string>{"[C:\\]"});
  EXPECT_EQ(result.status, 0);
}

// The association is found but its program is in no folder of PATH, so the start fails with the
// message that a missing Wine gives.
TEST_F(LaunchE2eTest, AProgramThatCannotBeFound) {
  tree_.file("c/notes.txt", "");
  e2e::Result result = Play("key Enter\nanswer OK", ".txt: nosuch.exe\n");
  EXPECT_EQ(Boxes(result),
            std::vector<std::string>{ErrorBox("error starting session = SYS0002")});
  EXPECT_EQ(result.status, 0);
}

// ---------------------------------------------------------------------------------------
// Opened entries, run without a console.

TEST_F(LaunchE2eTest, EnterOnABatchFileRunsIt) {
  tree_.file("c/run.cmd", "ECHO from batch\r\nCD\r\n");
  e2e::Result result = Play("key Enter");
  // CD without an argument prints the folder as C:\, not its path on the host. Waiting for this
  // line, the last one, means the first has been written too.
  EXPECT_EQ(ConsoleShows("C:\\\n"), "from batch\nC:\\\n");
  EXPECT_TRUE(Boxes(result).empty()) << result.transcript;
}

// The association names the program in capitals with .EXE and still reaches bin/viewer, while the
// argument keeps the file's own case, not the lower case that the pane shows.
TEST_F(LaunchE2eTest, EnterOnAnAssociatedFileGivesItsHostName) {
  tree_.file("c/Notes.txt", "");
  Play("key Enter", ".txt: VIEWER.EXE\n");
  const std::string expected = "viewer: 1 [Notes.txt] in " + tree_.path("c").string() + "\n";
  EXPECT_EQ(ConsoleShows(expected), expected);
}

TEST_F(LaunchE2eTest, EnterOnAFileWithoutExtensionStartsTheDefaultProgram) {
  tree_.file("c/SUB/makefile", "");
  // The first Enter opens SUB. Its first line is the parent line, so Down is needed to reach
  // makefile, and the session must start in SUB, the pane's folder.
  Play("key Enter\nwait\nkey Down\nkey Enter", "entr: opener\n");
  const std::string expected = "opener: 1 [makefile] in " + tree_.path("c/SUB").string() + "\n";
  EXPECT_EQ(ConsoleShows(expected), expected);
}

// The habits of a Linux user: a program line with arguments, an executable without an
// extension, a quoted folder name.

struct OpenWithCase {
  const char* what;
  const char* file;  // made in C:\, the only entry of the pane
  const char* ini;
  const char* shown;  // what the program printed: its arguments, one in [] each
};

void PrintTo(const OpenWithCase& c, std::ostream* out) { *out << c.what; }

class OpenWithTest : public LaunchE2eTest, public testing::WithParamInterface<OpenWithCase> {};

TEST_P(OpenWithTest, TheWordsAfterTheProgramAreItsArgumentsAndTheFileTheLast) {
  const OpenWithCase& c = GetParam();
  // printf repeats its format for each argument, so a name split at a blank would show as two
  // pairs of brackets.
  WriteExecutable(tree_.path("bin/args"),
                  "#!/bin/sh\nprintf 'args:'\nprintf ' [%s]' \"$@\"\necho\n");
  tree_.file(std::string("c/") + c.file, "");
  e2e::Result result = Play("key Enter", c.ini);
  EXPECT_TRUE(Boxes(result).empty()) << c.what << "\n" << result.transcript;
  const std::string expected = std::string(c.shown) + "\n";
  EXPECT_EQ(ConsoleShows(expected), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Habits, OpenWithTest,
    testing::Values(OpenWithCase{"an association with an argument", "report.odt",
                                 ".odt: args --view\n", "args: [--view] [report.odt]"},
                    OpenWithCase{"an association with two arguments and blanks after them",
                                 "a.pdf", ".pdf:   args -a  -b  \n", "args: [-a] [-b] [a.pdf]"},
                    OpenWithCase{"the default program with an argument", "makefile",
                                 "entr: args -x\n", "args: [-x] [makefile]"},
                    OpenWithCase{"a program in quotes", "notes.txt", ".txt: \"args\" --new\n",
                                 "args: [--new] [notes.txt]"},
                    OpenWithCase{"a name a shell would split stays one argument", "a b;c.odt",
                                 ".odt: args --view\n", "args: [--view] [a b;c.odt]"}),
    case_name::ByWhat());

// A host program (executable, an ELF file or a script) runs on Enter as an .EXE does; an
// executable file that is neither opens as a document.
TEST_F(LaunchE2eTest, EnterRunsAnExecutableWithoutExtension) {
  tree_.dir("c");
  WriteExecutable(tree_.path("c/build"), "#!/bin/sh\necho \"built in $(pwd)\"\n");
  // A copy of pwd gives a real ELF file without an extension; the two files around it are a script
  // with a #! line and text with neither mark.
  fs::copy_file("/bin/pwd", tree_.path("c/where"));
  fs::permissions(tree_.path("c/where"), fs::perms::owner_all, fs::perm_options::replace);
  WriteExecutable(tree_.path("c/zdata"), "plain text, executable by mistake\n");
  Play("key Enter\nwait\nkey Down\nkey Enter\nwait\nkey Down\nkey Enter", "entr: opener\n");
  // The names sort as build, where, zdata, the order in which the script opens them. where prints
  // the bare folder; zdata goes to the default program although its execute bit is set.
  const std::string expected = "built in " + tree_.path("c").string() + "\n" +
                               tree_.path("c").string() + "\n" + "opener: 1 [zdata] in " +
                               tree_.path("c").string() + "\n";
  EXPECT_EQ(ConsoleShows(expected), expected);
}

// CD in the command line box reads a quoted folder as the interpreter does.
TEST_F(LaunchE2eTest, CdTakesAQuotedFolderAsTheInterpreterDoes) {
  tree_.file("c/My Documents/letter.txt", "");
  const std::string showFolder = "\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n";
  // Enters the folder quoted, goes back to the root, then enters it unquoted with two trailing
  // blanks. The two dumps are compared with each other, so the test does not depend on how the
  // pane writes the long name.
  e2e::Result result =
      Play("key Esc\nwait\ntype cd \"\\My Documents\"" + showFolder +
           "key Esc\nwait\ntype cd \\\nkey Enter\nwait\ntype cd \\My Documents  " + showFolder);
  EXPECT_TRUE(Boxes(result).empty()) << result.transcript;
  const std::vector<std::string> shown = DumpedTexts(result.transcript, ID_CURDIR);
  ASSERT_EQ(shown.size(), 2u) << result.transcript;
  EXPECT_NE(shown[0], "[C:\\]") << "cd \"\\My Documents\" did not enter the folder";
  EXPECT_EQ(shown[0], shown[1]) << "the quoted and the plain CD went to different folders";
}

TEST_F(LaunchE2eTest, ASessionOutlivesTheProgram) {
  tree_.file("c/job.run", "");
  // Waits for a file named go in its working folder, which is the host folder of C:\.
  WriteExecutable(tree_.path("bin/waiter"),
                  "#!/bin/sh\nwhile [ ! -e go ]; do sleep 0.05; done\necho \"still here\"\n");
  e2e::Result result = Play("key Enter", ".run: waiter\n");
  ASSERT_EQ(result.status, 0) << result.transcript << result.errors;
  // The program has ended; only now is the session told to go on.
  tree_.file("c/go", "");
  // A session ended along with the program would print nothing, and this would give up after 30
  // seconds with an empty text.
  EXPECT_EQ(ConsoleShows("still here\n"), "still here\n");
}

// Names the host may hold, which no command line could carry safely, reach a program as
// one argument each and add no command.
TEST_F(LaunchE2eTest, HostileNamesAddNoCommand) {
  // keep is the folder that the first name would delete if a shell read it as a command, and it
  // also takes the first line of the pane.
  tree_.dir("c/keep");
  tree_.file("c/keep/file", "kept");
  tree_.file("c/a;rm -rf keep & b.txt", "");
  tree_.file("c/$(touch PWNED).txt", "");
  // The two files sort after the folder: open the second line and the third, then run a
  // user program on the third.
  e2e::Result result = Play("key Down\nkey Enter\nwait\nkey Down\nkey Enter\nwait\nkey Ctrl+F1",
                            ".txt: viewer\ncf01: viewer %s\n");
  const std::string c = tree_.path("c").string();
  const std::string first = "viewer: 1 [a;rm -rf keep & b.txt] in " + c + "\n";
  const std::string second = "viewer: 1 [$(touch PWNED).txt] in " + c + "\n";
  // Two opened files and one user program give three lines, each compared with both possible
  // texts; the count of 1 in them shows that the blanks did not split the name.
  const std::vector<std::string> lines = e2e::Lines(ConsoleAfterLines(3));
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(line + "\n" == first || line + "\n" == second) << line;
  }
  EXPECT_NE(lines[0], lines[1]) << "both files were opened";
  EXPECT_EQ(ReadFile(tree_.path("c/keep/file")), "kept");
  // A name run as a command would leave PWNED in the session's folder or in the tree's root.
  EXPECT_FALSE(fs::exists(tree_.path("c/PWNED")));
  EXPECT_FALSE(fs::exists(tree_.path("PWNED")));
  EXPECT_TRUE(Boxes(result).empty()) << result.transcript;
}

// ---------------------------------------------------------------------------------------
// Type filename (F9) and Type pathname (F11).

TEST_F(LaunchE2eTest, TypesNamesAndPathsAsThePaneShowsThem) {
  tree_.file("c/SUB/Note.TXT", "");
  tree_.file("c/README.TXT", "");
  // At the root: the directory line, then the file. Below it: the parent line, the file.
  e2e::Result result = Play(
      "key F9\nwait\ndump " ID(ID_CMDLINE) "\nkey F11\nwait\ndump " ID(ID_CMDLINE) "\n"
      "key Down\nkey F9\nwait\ndump " ID(ID_CMDLINE) "\nkey F11\nwait\ndump " ID(ID_CMDLINE) "\n"
      "key Up\nkey Enter\nwait\nkey F9\nwait\ndump " ID(ID_CMDLINE) "\nkey F11\nwait\ndump " ID(ID_CMDLINE) "\n"
      "key Down\nkey F11\nwait\ndump " ID(ID_CMDLINE));
  // The box is not cleared between keys, so each of the seven dumps repeats the one before it and
  // adds a name after a blank. Files show in lower case and SUB in capitals; a path at the root
  // has one backslash, C:\readme.txt, and the parent line gives C:\SUB\.. as it stands, not
  // resolved.
  EXPECT_EQ(DumpedTexts(result.transcript, 111),
            (std::vector<std::string>{
                "SUB",
                "SUB C:\\SUB",
                "SUB C:\\SUB readme.txt",
                "SUB C:\\SUB readme.txt C:\\readme.txt",
                "SUB C:\\SUB readme.txt C:\\readme.txt ..",
                "SUB C:\\SUB readme.txt C:\\readme.txt .. C:\\SUB\\..",
                "SUB C:\\SUB readme.txt C:\\readme.txt .. C:\\SUB\\.. C:\\SUB\\note.txt",
            }))
      << result.transcript;
  // F9 and F11 type into the box and run nothing.
  EXPECT_TRUE(Sessions().empty());
}

// ---------------------------------------------------------------------------------------
// The command line box. Esc moves the focus from a pane to the box.

TEST_F(LaunchE2eTest, ATypedCommandRunsInTheActivePanesDirectory) {
  tree_.dir("c/SUB");
  Play("key Enter\nwait\nkey Esc\nwait\ntype pwd\nkey Enter");
  // pwd prints the host folder, not C:\SUB. pcom is not set, so pause follows and its prompt is
  // the last output.
  const std::string expected =
      tree_.path("c/SUB").string() + "\nPress Enter to continue . . .\n";
  EXPECT_EQ(ConsoleShows(expected), expected);
  EXPECT_EQ(Sessions(),
            std::vector<std::string>{"program=\"cmd.exe\" inputs=\"/C pwd & pause\""});
}

// A typed line reaches the interpreter as typed: the case of its words, its quotes, its
// redirections, pipes, conditions and variables all do what they say. The box takes 32
// characters; the sessions run side by side, so their lines may come in any order.
TEST_F(LaunchE2eTest, ATypedLineRunsAsTyped) {
  WriteExecutable(tree_.path("bin/args"), "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\n");
  // The second name, o.txt, differs in case from the file written and must still reach it. %w%
  // must be looked up after set has run and without regard to case. pcom: off leaves out the
  // pause, whose prompt would add lines, and so the open quote in the last line stays open.
  Play(
      "key Esc\nwait\n"
      "type args Hi \"a b\" >O.txt&&cat o.txt\nkey Enter\nwait\n"
      "type echo Ab | tr a-z A-Z || echo x\nkey Enter\nwait\n"
      "type false && echo no || echo Yes\nkey Enter\nwait\n"
      "type set W=Done & echo %w% \"open\nkey Enter",
      "pcom: off\n");
  std::vector<std::string> lines = e2e::Lines(ConsoleAfterLines(4));
  std::sort(lines.begin(), lines.end());
  // In ASCII order the bracket comes after the capitals, so [Hi] is last.
  EXPECT_EQ(lines, (std::vector<std::string>{"AB", "Done \"open", "Yes", "[Hi][a b]"}));
  EXPECT_EQ(ReadFile(tree_.path("c/O.txt")), "[Hi][a b]\n")
      << "the output was not written to the file named as typed";
}

// With the trash on, what Erase took is in the trash, and UNDELETE typed in the command
// line box puts it back where it was.
TEST_F(LaunchE2eTest, UndeleteTypedInTheBoxPutsBackWhatEraseTrashed) {
  tree_.file("c/A.TXT", "a");
  tree_.file("c/TREE/B.TXT", "b");
  // The two clicks mark both lines of the pane, TREE and A.TXT, so one Erase takes a folder with
  // its content and a file. Without pcom: off the pause prompt would follow the expected text.
  Play("click 101 0\nclick 101 1 +ctrl\nkey F8\nwait\nkey Esc\nwait\ntype undelete\nkey Enter",
       "tras: on\ndele: off\npcom: off\n");
  const std::string expected = "C:\\TREE restored.\nC:\\A.TXT restored.\n";
  // Both messages are awaited before the files are read, since the session may run on after Play
  // returns.
  EXPECT_EQ(ConsoleShows(expected), expected);
  EXPECT_EQ(ReadFile(tree_.path("c/A.TXT")), "a");
  EXPECT_EQ(ReadFile(tree_.path("c/TREE/B.TXT")), "b");
}

TEST_F(LaunchE2eTest, DriveChangesAndDirectoryChanges) {
  tree_.dir("c/SUB/DEEP");
  tree_.dir("d/DATA");
  e2e::Result result = Play(
      "key Esc\nwait\n"
      "type d: anything\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type C:\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd sub\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type CD DEEP\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd..\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd\\\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd sub\\deep\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd ..\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd d:\\data\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type c:\\\nkey Enter\nwait\ndump " ID(ID_CURDIR) "\n"
      "type cd nowhere\nkey Enter\nanswer OK\nwait\ndump " ID(ID_CURDIR) "\n"
      "type d:\nkey Enter\nwait\ndump " ID(ID_CURDIR));
  EXPECT_EQ(DumpedTexts(result.transcript, 103),
            (std::vector<std::string>{"[D:\\]", "[C:\\]", "[C:\\SUB]", "[C:\\SUB\\DEEP]",
                                      "[C:\\SUB]", "[C:\\]", "[C:\\SUB\\DEEP]", "[C:\\SUB]",
                                      "[C:\\SUB]", "[C:\\SUB]", "[C:\\SUB]", "[D:\\DATA]"}))
      << result.transcript;
  // "c:\" is no drive change: it runs as a command.
  EXPECT_EQ(Sessions(),
            std::vector<std::string>{"program=\"cmd.exe\" inputs=\"/C c:\\ & pause\""});
  EXPECT_EQ(Boxes(result),
            std::vector<std::string>{ErrorBox("invalid subdirectory = SYS0003")});
}

TEST_F(LaunchE2eTest, HistoryKeepsLinesAsTypedNewestFirst) {
  e2e::Result result = Play(
      "key Esc\nwait\ntype echo One\nkey Enter\nwait\ntype Cd \\\nkey Enter\nwait\n"
      "type echo One\nkey Enter\nwait\ndump " ID(ID_CMDLINE),
      "pcom: off\n");
  const std::vector<std::string> dump = e2e::LinesStartingWith(result.transcript, "  ");
  EXPECT_EQ(dump, (std::vector<std::string>{"  0 \"echo One\"", "  1 \"Cd \\\\\"",
                                            "  2 \"echo One\""}))
      << result.transcript;
  EXPECT_EQ(DumpedTexts(result.transcript, 111), std::vector<std::string>{""});
  EXPECT_EQ(Sessions(),
            (std::vector<std::string>{"program=\"cmd.exe\" inputs=\"/C echo One\"",
                                      "program=\"cmd.exe\" inputs=\"/C echo One\""}));
}

TEST_F(LaunchE2eTest, ExitEndsTheProgramButExitingIsACommand) {
  // exiting has the letters of EXIT at its start but is another word; exit now is EXIT with a word
  // after it. The dump at the end must not be reached.
  e2e::Result result = Play(
      "key Esc\nwait\ntype exiting\nkey Enter\nwait\ntype exit now\nkey Enter\n"
      "wait\ndump " ID(ID_CURDIR));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Sessions(),
            std::vector<std::string>{"program=\"cmd.exe\" inputs=\"/C exiting & pause\""});
  EXPECT_TRUE(DumpedTexts(result.transcript, 103).empty())
      << "the program went on after EXIT:\n"
      << result.transcript;
}

// The session starter holds "/C " and 124 characters; names typed with F9 and F11 can
// make a longer line, which is refused whole.
TEST_F(LaunchE2eTest, ALineOf124CharactersFitsAndALongerOneIsRefused) {
  tree_.file("c/abcdefgh.txt", "");
  // A path has 15 characters and a name 12. Seven paths and a name with 7 blanks between them make
  // 105 + 12 + 7 = 124; three paths and six names with 8 blanks make 45 + 72 + 8 = 125.
  const std::string fits =
      "key F11\nkey F11\nkey F11\nkey F11\nkey F11\nkey F11\nkey F11\nkey F9\n";
  const std::string tooLong =
      "key F11\nkey F11\nkey F11\nkey F9\nkey F9\nkey F9\nkey F9\nkey F9\nkey F9\n";
  e2e::Result result = Play(fits + "key Esc\nwait\nkey Enter\nwait\nkey Esc\nwait\n" + tooLong +
                                "key Esc\nwait\nkey Enter\nanswer OK\nwait",
                            "pcom: off\n");
  std::string line = "C:\\abcdefgh.txt";
  for (int i = 0; i < 6; ++i) line += " C:\\abcdefgh.txt";
  line += " abcdefgh.txt";
  // Checks the arithmetic of the test itself before the result is compared.
  ASSERT_EQ(line.size(), 124u);
  // One request for two lines: the longer one is neither cut nor sent.
  EXPECT_EQ(Sessions(),
            std::vector<std::string>{"program=\"cmd.exe\" inputs=\"/C " + line + "\""});
  EXPECT_EQ(Boxes(result), std::vector<std::string>{
                               ErrorBox("command too long: 125 characters, at most 124")});
}

}  // namespace

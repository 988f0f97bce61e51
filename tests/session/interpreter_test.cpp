// SPDX-License-Identifier: GPL-3.0-or-later
// tests/session/interpreter_test.cpp: kestrand-cmd on its own, as a console runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/test_hooks.h"
#include "platform/dos/trash.h"
#include "session/run_process.h"
#include "support/case_name.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using session_test::RunProgram;
using session_test::WriteExecutable;

// A C: drive with a folder, a note, a batch file and a program of the user's, and a D:.
class InterpreterTest : public testing::Test {
 protected:
  // Builds the host side of both drives. The host names are in mixed case (Sub, Note.txt, Tool)
  // while the command lines mostly type them in capitals, so a case passes only if the interpreter
  // finds names without regard to case. The FIFO is made after the files, in a folder that has to
  // exist by then, and a fatal failure here keeps the test body from running.
  void SetUp() override {
    tree_.file("c/Sub/Note.txt", "note text\n");
    // Lines end in CR LF, as in a DOS batch file. The first and third lines must print nothing, so
    // the expected output is "from batch" and then C:\Sub, in the host's spelling although the
    // batch file types SUB.
    tree_.file("c/run.cmd", "@ECHO OFF\r\nECHO from batch\r\nREM not run\r\nCD SUB\r\nCD\r\n");
    // Joins its arguments with blanks, which shows what became of a name but not where one
    // argument ends and the next begins.
    WriteExecutable(tree_.path("c/Tool"), "#!/bin/sh\necho \"tool:\" \"$@\"\n");
    // Puts brackets around each argument, so that blanks inside one and empty ones can be seen: "a
    // b" followed by "" shows as [a b][].
    WriteExecutable(tree_.path("c/Args"), "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\n");
    // A host file whose name a program would take for an option. Typed as -RF it has to reach the
    // program as ./-rf, whereas -X, which matches no file, is passed on as it is.
    tree_.file("c/-rf", "");
    tree_.file("d/DATA/X.TXT", "on d\n");
    ASSERT_EQ(mkfifo(tree_.path("c/fifo").c_str(), 0600), 0);
    // The drive map is one text of LETTER=folder pairs with semicolons between them.
    drives_ = "C=" + tree_.path("c").string() + ";D=" + tree_.path("d").string();
  }

  // Starts the built interpreter in the host folder of C:, with the drive map set for the child
  // alone; the environment of the test process does not change. Each element of args becomes one
  // argument, so {"/C ECHO x"} and {"/C", "ECHO", "x"} are different calls. No args at all gives
  // the prompt, which reads its lines from input.
  session_test::Run Cmd(const std::vector<std::string>& args, const std::string& input = "") {
    std::vector<std::string> argv{(e2e::BinDir() / "kestrand-cmd").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, tree_.path("c"), {{"KESTRAND_DRIVES", drives_}}, input);
  }

  // The text with {C} replaced by the host folder of C:.
  std::string Expand(std::string text) const {
    return e2e::ExpandDriveC(tree_, std::move(text));
  }

  e2e::TempTree tree_;
  // The value for KESTRAND_DRIVES, filled by SetUp. Tests that call the dos functions in their own
  // process must also set it there and reload the map.
  std::string drives_;
};

// One run of the interpreter with all that it shows. The output is compared whole, so a message
// too many or in the wrong place fails the case as well.
struct LineCase {
  const char* what;
  std::vector<std::string> args;  // as the session passes them: one text after the name
  const char* input;
  const char* output;  // everything the console shows; {C} is C:'s host folder
  // The exit status of the interpreter. RunProgram reports -1 for a run that was killed or timed
  // out, which no exit status can equal.
  int status;
};

// GoogleTest finds this by argument lookup and uses it to print a failing case by its description
// instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

// GoogleTest makes a new fixture for each case, so a file that one case writes, such as Out.txt,
// or a folder that it enters does not carry over to the next.
class InterpreterLineTest : public InterpreterTest,
                            public testing::WithParamInterface<LineCase> {};

TEST_P(InterpreterLineTest, ShowsWhatTheUserExpects) {
  const LineCase& c = GetParam();
  // Output and errors arrive in one text, so the expected text also fixes the order of messages
  // among the normal output.
  session_test::Run run = Cmd(c.args, c.input);
  // Both checks go on after a failure, so a wrong text does not hide a wrong status.
  EXPECT_EQ(run.output, Expand(c.output)) << c.what;
  EXPECT_EQ(run.status, c.status) << c.what;
}

// Some results need working out. In the case about the limit, V starts with 16 bytes and is
// doubled twelve times: eleven doublings give 16 * 2048 = 32768, which is still allowed, and the
// twelfth would give 65536 and is refused. wc then counts 32769, the value kept and the newline of
// printenv. In "ECHO b& ECHO a | sort" the pipe binds tighter than &, so b is printed first and
// never sorted. In "FALSE || FALSE && ECHO never" the second FALSE runs because the first failed,
// and its own failure then skips ECHO.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterpreterLineTest,
    testing::Values(
        LineCase{"& runs each part in order", {"/C ECHO one & ECHO two"}, "", "one\ntwo\n", 0},
        LineCase{"& inside quotes is text", {"/C ECHO \"a & b\""}, "", "\"a & b\"\n", 0},
        LineCase{"words of the command line are one line",
                 {"/C", "ECHO", "x", "&", "ECHO", "y"},
                 "",
                 "x\ny\n",
                 0},
        LineCase{"PAUSE waits for Enter",
                 {"/C PAUSE & ECHO after"},
                 "\n",
                 "Press Enter to continue . . .after\n",
                 0},
        LineCase{"PAUSE at the end of input goes on",
                 {"/C PAUSE & ECHO after"},
                 "",
                 "Press Enter to continue . . .\nafter\n",
                 0},
        LineCase{"CD alone shows, CD SUB enters, CD .. leaves",
                 {"/C CD & CD SUB & CD & CD .. & CD"},
                 "",
                 "C:\\\nC:\\Sub\nC:\\\n",
                 0},
        LineCase{"CD.. and CD\\ without a blank",
                 {"/C CD SUB & CD.. & CD & CD SUB & CD\\ & CD"},
                 "",
                 "C:\\\nC:\\\n",
                 0},
        LineCase{"CD \\ goes to the root", {"/C CD SUB & CD \\ & CD"}, "", "C:\\\n", 0},
        LineCase{"a missing folder is named",
                 {"/C CD NOWHERE"},
                 "",
                 "'NOWHERE' is not a directory here (SYS0003).\n",
                 1},
        LineCase{"D: changes drive and back", {"/C D: & CD & C: & CD"}, "", "D:\\\nC:\\\n", 0},
        LineCase{"CD on another drive changes that drive only",
                 {"/C CD D:\\DATA & CD & D: & CD"},
                 "",
                 "C:\\\nD:\\DATA\n",
                 0},
        LineCase{"a drive outside the map",
                 {"/C Q: & CD"},
                 "",
                 "Drive Q: is not available (SYS0015).\nC:\\\n",
                 0},
        LineCase{"a program of the user, any case, .EXE left off on the host",
                 {"/C TOOL.EXE a b"},
                 "",
                 "tool: a b\n",
                 0},
        LineCase{"a host program on PATH runs in the current folder",
                 {"/C CD SUB & PWD"},
                 "",
                 "{C}/Sub\n",
                 0},
        LineCase{"a drive-letter argument reaches the program as a host path",
                 {"/C CAT C:\\SUB\\NOTE.TXT D:\\DATA\\X.TXT"},
                 "",
                 "note text\non d\n",
                 0},
        LineCase{"a bare name reaches the program as its host name",
                 {"/C CD SUB & ..\\TOOL note.txt"},
                 "",
                 "tool: Note.txt\n",
                 0},
        LineCase{"a name that looks like a switch reaches the program as a path",
                 {"/C TOOL -RF -X"},
                 "",
                 "tool: ./-rf -X\n",
                 0},
        LineCase{"a drive-letter name that does not exist yet, in a folder that does",
                 {"/C TOOL C:\\SUB\\NEW.TXT D:\\NOWHERE\\X.TXT"},
                 "",
                 "tool: {C}/Sub/NEW.TXT D:\\NOWHERE\\X.TXT\n",
                 0},
        LineCase{"a missing program",
                 {"/C NOSUCH & ECHO next"},
                 "",
                 "'NOSUCH' is not a program or a command here.\nnext\n",
                 0},
        LineCase{"the status of a missing program",
                 {"/C NOSUCH"},
                 "",
                 "'NOSUCH' is not a program or a command here.\n",
                 1},
        LineCase{"the status of the last command", {"/C TRUE & FALSE"}, "", "", 1},
        LineCase{"EXIT ends the line with its status",
                 {"/C ECHO a & EXIT 3 & ECHO b"},
                 "",
                 "a\n",
                 3},
        LineCase{
            "a batch file runs line by line", {"/C run.cmd"}, "", "from batch\nC:\\Sub\n", 0},
        LineCase{"a batch file by its bare name", {"/C RUN"}, "", "from batch\nC:\\Sub\n", 0},
        LineCase{"code page 850 from the program becomes UTF-8",
                 {"/C ECHO caf\x82"},
                 "",
                 "caf\xc3\xa9\n",
                 0},
        LineCase{"arguments keep the case typed, quotes group blanks",
                 {"/C args Hello -l \"a b\" \"\" C"},
                 "",
                 "[Hello][-l][a b][][C]\n",
                 0},
        LineCase{"a quote left open runs to the end of the line",
                 {"/C ARGS \"a b & ECHO after"},
                 "",
                 "[a b & ECHO after]\n",
                 0},
        LineCase{"output to a file and added to it, in any case",
                 {"/C ECHO one> Out.txt & ECHO two >>OUT.TXT & cat out.txt & ARGS > New.txt x "
                  "& cat New.txt"},
                 "",
                 "one\ntwo\n[x]\n",
                 0},
        LineCase{"input from a file by its drive-letter name",
                 {"/C tr a-z A-Z < C:\\SUB\\NOTE.TXT"},
                 "",
                 "NOTE TEXT\n",
                 0},
        LineCase{"errors to a file",
                 {"/C NOSUCH 2> err.txt & cat err.txt"},
                 "",
                 "'NOSUCH' is not a program or a command here.\n",
                 0},
        LineCase{"a built-in command redirected",
                 {"/C CD SUB & CD > ..\\where.txt & cat ..\\where.txt"},
                 "",
                 "C:\\Sub\n",
                 0},
        LineCase{"a redirection that cannot be opened stops only its command",
                 {"/C ECHO x > NOWHERE\\out.txt & cat < missing.txt & ECHO next"},
                 "",
                 "'NOWHERE\\out.txt' cannot be opened for writing: its folder does not exist "
                 "(SYS0003).\n'missing.txt' cannot be opened for reading: No such file or "
                 "directory (SYS0002).\nnext\n",
                 0},
        LineCase{"host programs in a pipeline, the status of the last",
                 {"/C cat Sub\\Note.txt | tr a-z A-Z | tr T 7"},
                 "",
                 "NO7E 7EX7\n",
                 0},
        LineCase{
            "a built-in command into a pipe", {"/C ECHO b& ECHO a | sort"}, "", "b\na\n", 0},
        LineCase{"errors joined to the output into a pipe",
                 {"/C NOSUCH 2>&1 | tr a-z A-Z & TRUE | FALSE"},
                 "",
                 "'NOSUCH' IS NOT A PROGRAM OR A COMMAND HERE.\n",
                 1},
        LineCase{"&& after success, || after failure",
                 {"/C TRUE && ECHO yes || ECHO no & FALSE && ECHO yes || ECHO no"},
                 "",
                 "yes\nno\n",
                 0},
        LineCase{"a failure skips what depends on it",
                 {"/C FALSE || FALSE && ECHO never"},
                 "",
                 "",
                 1},
        LineCase{
            "variables in any case, unknown names left as they are",
            {"/C SET Greeting=hello there & ECHO %GREETING%, %nope% 100% & ARGS %greeting%"},
            "",
            "hello there, %nope% 100%\n[hello][there]\n",
            0},
        LineCase{"a variable's value adds no command",
                 {"/C SET \"X=a & b | c > d\" & ARGS %X%"},
                 "",
                 "[a][&][b][|][c][>][d]\n",
                 0},
        LineCase{
            "programs see what SET sets", {"/C SET Kept=yes & printenv Kept"}, "", "yes\n", 0},
        LineCase{"SET NAME= removes the variable",
                 {"/C SET ZZTEST=1 & SET zzt & SET ZZTEST= & SET ZZTEST"},
                 "",
                 "ZZTEST=1\nEnvironment variable ZZTEST not defined.\n",
                 1},
        LineCase{"the last status and the current folder as variables",
                 {"/C CD SUB & FALSE & ECHO %ERRORLEVEL% %CD%"},
                 "",
                 "1 C:\\Sub\n",
                 0},
        LineCase{"a line that does not read runs nothing",
                 {"/C ECHO a & ECHO b |"},
                 "",
                 "A pipe '|' needs a command on each side.\n",
                 1},
        LineCase{
            "a value past the limit is refused and the variable kept",
            {"/C SET V=0123456789abcdef & SET V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & SET "
             "V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & SET "
             "V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & SET V=%V%%V% & printenv V | wc -c"},
            "",
            "The value for V is 65536 bytes long; a variable holds at most 32768. V is not "
            "changed.\n32769\n",
            0},
        LineCase{"a full disk under a redirected output is named, status 1",
                 {"/C ECHO hello > /dev/full && ECHO never || ECHO failed"},
                 "",
                 "'/dev/full' cannot be written: No space left on device (SYS0112).\nfailed\n",
                 0},
        LineCase{"a full disk under redirected errors is named on the console",
                 {"/C NOSUCH 2> /dev/full || ECHO failed"},
                 "",
                 "'/dev/full' cannot be written: No space left on device (SYS0112).\nfailed\n",
                 0},
        LineCase{"both streams into one full file are named once",
                 {"/C SET NOSUCHVAR > /dev/full 2>&1"},
                 "",
                 "'/dev/full' cannot be written: No space left on device (SYS0112).\n",
                 1},
        LineCase{"output to a FIFO that nothing reads does not wait",
                 {"/C ECHO x > fifo & ECHO next"},
                 "",
                 "'fifo' cannot be opened for writing: no program reads it (SYS0109).\nnext\n",
                 0},
        LineCase{"input from a FIFO that nothing writes is empty",
                 {"/C cat < fifo && ECHO next"},
                 "",
                 "next\n",
                 0},
        LineCase{"the prompt shows the drive form", {}, "CD SUB\nEXIT\n", "C:\\>C:\\Sub>", 0},
        LineCase{"the prompt ends with its input", {}, "", "C:\\>\n", 0}),
    case_name::ByWhat());

TEST_F(InterpreterTest, HelpSwitchesPrintTheUsage) {
  // Each switch is the whole argument, without /C, so the interpreter has to recognise it before
  // it looks for a line to run.
  for (const char* option : {"--help", "/?"}) {
    session_test::Run run = Cmd({option});
    EXPECT_EQ(run.status, 0) << option;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the usage, not just whether it contains it.
    EXPECT_EQ(run.output.rfind("Usage: kestrand-cmd [/C LINE", 0), 0u)
        << option << ": " << run.output;
    // The position of the manual page's name is left open; it only has to appear somewhere.
    EXPECT_NE(run.output.find("kestrand-cmd(1)"), std::string::npos) << option;
  }
}

// A built-in whose reader has gone ends quietly, also when the program that started the
// interpreter ignores or blocks SIGPIPE, and the rest of the line goes on.
TEST_F(InterpreterTest, BuiltInIntoAClosedPipeEndsQuietly) {
  // Two thousand entries make a listing far longer than the one line that head takes, so DIR can
  // still be writing when its reader is gone.
  for (int i = 0; i < 2000; ++i) tree_.file("c/BIG/F" + std::to_string(i), "");
  struct sigaction ignore {};
  struct sigaction saved {};
  // An ignored signal stays ignored across exec, so the interpreter starts with SIGPIPE ignored. A
  // write to the closed pipe then returns an error instead of ending the writer, unless the
  // interpreter sets the signal up anew.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved);
  sigset_t pipeSignal;
  sigset_t savedMask;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // The child inherits the mask of the thread that spawns it, and RunProgram passes no spawn
  // attributes that would reset it. Blocking here therefore reaches the interpreter.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &savedMask);
  // The & ends the pipeline, so "next" goes to the console and not into head. It shows that the
  // line went on after DIR had lost its reader.
  session_test::Run run = Cmd({"/C DIR BIG | head -1 & ECHO next"});
  // The mask goes back while SIGPIPE is still ignored, so a signal left pending is dropped and
  // cannot end the test program. Both are restored before the checks, because signal settings are
  // shared with the tests that follow.
  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  sigaction(SIGPIPE, &saved, nullptr);
  // The heading is the one line that head lets through. Anything more, such as a complaint from
  // DIR about its failed write, would show up here, since errors are captured too.
  EXPECT_EQ(run.output, " Directory of BIG\nnext\n");
  EXPECT_EQ(run.status, 0);
}

// Looks for pieces of the listing instead of comparing all of it, so the order of the entries and
// the other columns are left open.
TEST_F(InterpreterTest, DirListsTheCurrentFolder) {
  session_test::Run run = Cmd({"/C DIR"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find(" Directory of C:\\"), std::string::npos) << run.output;
  // The blanks count as well: a change to the width of the name column fails here.
  EXPECT_NE(run.output.find("Sub           <DIR>"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("run.cmd"), std::string::npos) << run.output;
}

// Hostile host names appear to the program only as aliases without separators, and the
// interpreter hands nothing to a host shell: the name can add no command.
TEST_F(InterpreterTest, HostileNamesRunNothing) {
  // If any part of these names were read as a command, it would leave a trace: a file PWNED from
  // touch or a redirection, or the loss of folder x from rm. The one with %PATH% would have a
  // variable put in its place or its input taken from b.
  const char* names[] = {"a;rm -rf x & b.txt", "$(touch PWNED)",  "`touch PWNED`.txt",
                         "a > PWNED",          "x | touch PWNED", "%PATH% < b",
                         "2>&1 && touch PWNED"};
  // The folder that "rm -rf x" in the first name would remove. Its file is read again at the end.
  tree_.dir("c/x");
  tree_.file("c/x/keep", "kept");
  // The aliases are asked for in this process but used in the interpreter's, so both need the same
  // drive map and the same current folder. The map is reloaded once the variable and the folder
  // are set.
  setenv("KESTRAND_DRIVES", drives_.c_str(), 1);
  const fs::path previous = fs::current_path();
  fs::current_path(tree_.path("c"));
  dos::ReloadDriveMapForTests();
  for (const char* name : names) {
    tree_.file(std::string("c/") + name, std::string("inside ") + name);
    // Asks for the alias only after the file exists. The line typed below holds the alias, never
    // the host name.
    auto alias = dos::ProgramNameOf(tree_.path(std::string("c/") + name).string());
    ASSERT_TRUE(alias) << name;
    // Takes what follows the last backslash. Without a backslash rfind gives npos, and npos + 1
    // wraps to 0, so the whole alias is used.
    const std::string bare = alias->substr(alias->rfind('\\') + 1);
    // The alias goes into the line without quotes, so a blank, & or > left in it would split the
    // command. CAT tests the full drive-letter form and TOOL the bare name, which must be turned
    // back into the host name.
    session_test::Run run = Cmd({"/C CAT " + *alias + " & TOOL " + bare});
    // The file has no newline at its end, so the output of TOOL follows directly. For "a > PWNED"
    // the whole text is "inside a > PWNEDtool: a > PWNED" and a newline.
    EXPECT_EQ(run.output, std::string("inside ") + name + "tool: " + name + "\n")
        << "alias " << *alias << " of " << name;
  }
  // The current folder, the variable and the loaded map belong to the whole process, so they are
  // put back for the tests that come after.
  fs::current_path(previous);
  unsetenv("KESTRAND_DRIVES");
  dos::ReloadDriveMapForTests();
  // Looks in the folder where the commands ran and also one level above it.
  EXPECT_FALSE(fs::exists(tree_.path("c/PWNED")));
  EXPECT_FALSE(fs::exists(tree_.path("PWNED")));
  EXPECT_EQ(ReadFile(tree_.path("c/x/keep")), "kept");
}

// What the last Erase put in the trash comes back with UNDELETE, never over an entry
// that has taken its place since; that one stays recorded for another try. UNDELETE /L
// lists what the trash holds from the current folder.
TEST_F(InterpreterTest, UndeletePutsBackTheLastEraseButOverNothing) {
  // Three entries for three outcomes: a file that comes back, a file whose place will be taken,
  // and a folder that has to return with its contents.
  tree_.file("c/GONE.TXT", "gone");
  tree_.file("c/TAKEN.TXT", "taken");
  tree_.file("c/OLD/IN.TXT", "in");
  // Keeps the trash and its records inside the test's own tree. These two variables stay set until
  // the end because RunProgram copies this environment, and the interpreter must find the same
  // trash. KESTRAND_DRIVES can go earlier, since Cmd passes it to each run itself.
  setenv("XDG_DATA_HOME", tree_.path("data").c_str(), 1);
  setenv("XDG_STATE_HOME", tree_.path("state").c_str(), 1);
  setenv("KESTRAND_DRIVES", drives_.c_str(), 1);
  const fs::path previous = fs::current_path();
  fs::current_path(tree_.path("c"));
  dos::ReloadDriveMapForTests();
  {
    // All three entries go through one TrashRun and so count as one Erase, which a single UNDELETE
    // then works through. The block ends the run before the interpreter is started.
    dos::TrashRun erase;
    for (const char* name : {"C:\\GONE.TXT", "C:\\TAKEN.TXT", "C:\\OLD"}) {
      ASSERT_EQ(erase.Put(name), NO_ERROR) << name;
    }
  }
  fs::current_path(previous);
  unsetenv("KESTRAND_DRIVES");
  dos::ReloadDriveMapForTests();
  // Takes the place of the erased file, with other contents, so that an overwrite would be noticed
  // below.
  tree_.file("c/TAKEN.TXT", "new");

  // Listing must not use up the record: the UNDELETE that follows still has to find all three
  // entries.
  session_test::Run run = Cmd({"/C UNDELETE /L"});
  EXPECT_EQ(run.status, 0);
  // Each name is searched for by itself, so the order of the list is not fixed. The blanks before
  // it and the newline after it keep a longer name from matching.
  for (const char* name : {"  GONE.TXT\n", "  TAKEN.TXT\n", "  OLD\n"}) {
    EXPECT_NE(run.output.find(name), std::string::npos) << "UNDELETE /L showed:\n"
                                                        << run.output;
  }

  run = Cmd({"/C UNDELETE"});
  // One entry left behind is enough for status 1, although the other two were restored.
  EXPECT_EQ(run.status, 1);
  // The entries are reported in the order in which they were erased, and the refusal in the middle
  // does not stop the folder after it.
  EXPECT_EQ(run.output,
            "C:\\GONE.TXT restored.\n"
            "C:\\TAKEN.TXT not restored: another entry has taken its place (SYS0080).\n"
            "C:\\OLD restored.\n");
  EXPECT_EQ(ReadFile(tree_.path("c/GONE.TXT")), "gone");
  EXPECT_EQ(ReadFile(tree_.path("c/OLD/IN.TXT")), "in");
  EXPECT_EQ(ReadFile(tree_.path("c/TAKEN.TXT")), "new") << "UNDELETE overwrote a newer file";
  // In the desktop trash layout each trashed entry has a .trashinfo file, which has to go when the
  // entry is restored.
  EXPECT_FALSE(fs::exists(tree_.path("data/Trash/info/GONE.TXT.trashinfo")))
      << "the trash still lists a restored file";
  // This file of the trash layout keeps the sizes of trashed folders. OLD was the only one, so
  // nothing may remain in it.
  EXPECT_EQ(ReadFile(tree_.path("data/Trash/directorysizes")), "")
      << "the trash still counts a restored folder";

  // With the place free again the same command succeeds. Its output is a single line, so the two
  // entries already restored are no longer recorded.
  fs::remove(tree_.path("c/TAKEN.TXT"));
  run = Cmd({"/C UNDELETE"});
  EXPECT_EQ(run.output, "C:\\TAKEN.TXT restored.\n");
  EXPECT_EQ(ReadFile(tree_.path("c/TAKEN.TXT")), "taken");
  // Now that all has been put back, the restore and the listing each have their own text for
  // having nothing to do.
  run = Cmd({"/C UNDELETE & UNDELETE /L"});
  EXPECT_EQ(run.output,
            "The last Erase put nothing in the trash.\n"
            "The trash holds nothing from this folder.\n");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_STATE_HOME");
}

}  // namespace

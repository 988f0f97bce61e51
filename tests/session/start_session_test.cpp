// SPDX-License-Identifier: GPL-3.0-or-later
// tests/session/start_session_test.cpp: DosStartSession without a console, as the tests
// of the whole program use it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/dos/dos.h"
#include "platform/dos/test_hooks.h"
#include "platform/session/host_program.h"
#include "platform/session/session.h"
#include "platform/session/session_plan.h"
#include "session/run_process.h"
#include "support/case_name.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadFile;
using session_test::WaitUntil;
using session_test::WriteExecutable;

class StartSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.file("c/Sub/Note.txt", "note\n");
    tree_.file("c/-rf", "");
    tree_.dir("d");
    tree_.dir("home");
    // An associated program of the user's in C:, and one on PATH.
    WriteExecutable(tree_.path("c/Viewer"), "#!/bin/sh\necho \"viewer: $# [$1] in $(pwd)\"\n");
    tree_.dir("bin");
    WriteExecutable(tree_.path("bin/Opener"), "#!/bin/sh\necho \"opener: [$1]\"\n");

    Set("KESTRAND_DRIVES", "C=" + tree_.path("c").string() + ";D=" + tree_.path("d").string());
    // Without a console, what a session writes can be read from the log named below.
    Set("KESTRAND_CONSOLE", "none");
    Set("KESTRAND_CONSOLE_LOG", tree_.path("console.log").string());
    Set("KESTRAND_SESSION_LOG", tree_.path("sessions.log").string());
    Set("KESTRAND_CMD", (e2e::BinDir() / "kestrand-cmd").string());
    Set("HOME", tree_.path("home").string());
    const char* path = std::getenv("PATH");
    // The test's folder comes first, so its programs are found before any of the same name on the
    // host. The usual folders stand in when PATH is not set.
    Set("PATH", tree_.path("bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    previousDirectory_ = fs::current_path();
    // The folder is changed before the map is reloaded, so that the tests begin in the root of C:.
    fs::current_path(tree_.path("c"));
    dos::ReloadDriveMapForTests();
  }

  // Leaves the temporary tree first, then restores each variable, removing those that did not
  // exist before. The map is reloaded last, when the old KESTRAND_DRIVES is back.
  void TearDown() override {
    fs::current_path(previousDirectory_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    dos::ReloadDriveMapForTests();
  }

  // Saves the old value only the first time a name is set. A test may set PATH again after SetUp,
  // and TearDown still returns to the value from before the test. Variables changed by setenv
  // alone are not restored.
  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      // nullopt records that the variable was not set, which is different from an empty value.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(name.c_str(), value.c_str(), 1);
  }

  // A request as the program fills it at start-up.
  static STARTDATA Request(PCSZ program, PCSZ inputs, USHORT length = 30) {
    // Starts from zeros, so the title, the environment and the other fields not named here are
    // empty. The structure takes writable pointers, hence the casts; the texts must outlive the
    // call. The default length of 30 reaches as far as the inherit option.
    STARTDATA data{};
    data.Length = length;
    data.Related = SSF_RELATED_INDEPENDENT;
    data.FgBg = SSF_FGBG_FORE;
    data.InheritOpt = SSF_INHERTOPT_PARENT;
    data.PgmName = const_cast<PSZ>(program);
    data.PgmInputs = const_cast<PSZ>(inputs);
    return data;
  }

  // Waits until the console log holds `text`; returns the log.
  std::string ConsoleShows(const std::string& text) {
    const fs::path log = tree_.path("console.log");
    // The answer is not used: if the text never comes, the log is returned as it stands after the
    // wait, and the caller's comparison shows what was written instead.
    WaitUntil([&] { return ReadFile(log).find(text) != std::string::npos; });
    return ReadFile(log);
  }

  std::string Expand(std::string text) const {
    return e2e::ExpandDriveC(tree_, std::move(text));
  }

  e2e::TempTree tree_;
  fs::path previousDirectory_;
  std::map<std::string, std::optional<std::string>> saved_;
};

struct StartCase {
  const char* what;
  const char* program;
  const char* inputs;
  const char* console;  // what the session writes; {C} is C:'s host folder
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class StartSessionCaseTest : public StartSessionTest,
                             public testing::WithParamInterface<StartCase> {};

// The log has to equal the expected text, not just contain it, so extra output from the session is
// a failure too.
TEST_P(StartSessionCaseTest, RunsTheRightProgram) {
  const StartCase& c = GetParam();
  // With DOSBox on PATH command.com goes there, and the text expected from our interpreter would
  // not appear.
  if (std::string(c.program) == "command.com" && session::FindOnPath("dosbox")) {
    GTEST_SKIP() << "DOSBox is installed: command.com is DOSBox here";
  }
  STARTDATA data = Request(c.program, c.inputs);
  ULONG sessionId = 0;
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&data, &sessionId, &pid), NO_ERROR) << c.what;
  EXPECT_NE(pid, 0u) << c.what;
  const std::string expected = Expand(c.console);
  EXPECT_EQ(ConsoleShows(expected), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StartSessionCaseTest,
    testing::Values(
        StartCase{"cmd.exe runs our interpreter", "cmd.exe", "/C ECHO hi", "hi\n"},
        StartCase{"cmd.exe without parameters gives the prompt", "CMD.EXE", "", "C:\\>\n"},
        StartCase{"command.com without DOSBox is our interpreter", "command.com", "/C ECHO dos",
                  "dos\n"},
        StartCase{"a program in the current folder, any case, .EXE left off", "VIEWER.EXE",
                  "NOTE.TXT", "viewer: 1 [NOTE.TXT] in {C}\n"},
        StartCase{"its parameter, an existing name, becomes the host name", "viewer",
                  "SUB\\NOTE.TXT", "viewer: 1 [{C}/Sub/Note.txt] in {C}\n"},
        StartCase{"a name that looks like a switch reaches the program as a path", "viewer",
                  "-RF", "viewer: 1 [./-rf] in {C}\n"},
        StartCase{"a program on PATH", "OPENER.COM", "x.txt", "opener: [x.txt]\n"}),
    case_name::ByWhat());

TEST_F(StartSessionTest, StartsInTheCurrentDriveAndDirectory) {
  // Changes the current directory of this process on its drive. The session must inherit it in
  // both forms, so CD shows the drive form and PWD the host path.
  ASSERT_EQ(DosSetCurrentDir("SUB"), NO_ERROR);
  STARTDATA data = Request("cmd.exe", "/C CD & PWD");
  ASSERT_EQ(DosStartSession(&data, nullptr, nullptr), NO_ERROR);
  const std::string expected = Expand("C:\\Sub\n{C}/Sub\n");
  EXPECT_EQ(ConsoleShows(expected), expected);
}

// With a console: the terminal runs the program itself, given as its own arguments.
struct TerminalCase {
  const char* what;
  const char* terminalName;      // made in a folder on PATH
  const char* terminalVariable;  // $TERMINAL; nullptr unsets it
  const char* arguments;  // what the terminal is given, one per line; {CMD} the interpreter
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.what; }

class StartSessionTerminalTest : public StartSessionTest,
                                 public testing::WithParamInterface<TerminalCase> {};

TEST_P(StartSessionTerminalTest, OpensAConsole) {
  const TerminalCase& c = GetParam();
  // SetUp has already saved the old value through Set, so TearDown can still restore it.
  unsetenv("KESTRAND_CONSOLE");
  // Only this folder is searched, so a terminal installed on the host cannot be chosen by mistake.
  Set("PATH", tree_.path("terminals").string());
  if (c.terminalVariable) {
    Set("TERMINAL", c.terminalVariable);
  } else {
    // Set is called for its saving of the old value; the variable is then removed, because an
    // empty $TERMINAL is not the same as none.
    Set("TERMINAL", "");
    unsetenv("TERMINAL");
  }
  tree_.dir("terminals");
  const fs::path record = tree_.path("terminal.args");
  WriteExecutable(tree_.path("terminals") / c.terminalName,
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + record.string() + ".part\n/bin/mv " +
                      record.string() + ".part " + record.string() + "\n");
  STARTDATA data = Request("cmd.exe", "/C ECHO a & b");
  ASSERT_EQ(DosStartSession(&data, nullptr, nullptr), NO_ERROR) << c.what;
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(record); })) << c.what;
  std::string expected = c.arguments;
  // 5 is the length of {CMD}. The mark must be in each case's text, since replace throws when find
  // returns npos.
  expected.replace(expected.find("{CMD}"), 5, (e2e::BinDir() / "kestrand-cmd").string());
  EXPECT_EQ(ReadFile(record), expected) << c.what;
}

// The interpreter's whole line is one argument: "/C ECHO a & b" stays on one line of the record.
// In the last case $TERMINAL names a program that does not exist, so the choice falls through to
// xterm.
INSTANTIATE_TEST_SUITE_P(
    Terminals, StartSessionTerminalTest,
    testing::Values(TerminalCase{"the terminal the user chose, with its own words", "myterm",
                                 "myterm --hold", "--hold\n-e\n{CMD}\n/C ECHO a & b\n"},
                    TerminalCase{"x-terminal-emulator, with the title", "x-terminal-emulator",
                                 nullptr, "-T\nECHO a & b\n-e\n{CMD}\n/C ECHO a & b\n"},
                    TerminalCase{"xterm when there is no other", "xterm", "noterm",
                                 "-T\nECHO a & b\n-e\n{CMD}\n/C ECHO a & b\n"}),
    case_name::ByWhat());

// A console is titled by what it runs.
struct TitleCase {
  const char* what;
  const char* title;  // the request's own, nullptr for none
  const char* program;
  const char* inputs;
  const char* shown;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }

class ConsoleTitleTest : public testing::TestWithParam<TitleCase> {};

// Calls ConsoleTitle directly; no session is started and the environment plays no part.
TEST_P(ConsoleTitleTest, SaysWhatTheSessionRuns) {
  const TitleCase& c = GetParam();
  session::SessionRequest request;
  if (c.title) request.title = c.title;
  request.program = c.program;
  request.inputs = c.inputs;
  EXPECT_EQ(session::ConsoleTitle(request), c.shown) << c.what;
}

// For the interpreter the /C is dropped, in either case, and so is a pause at the end: "/c make
// all & pause" is titled "make all". A title in the request wins over all of this.
INSTANTIATE_TEST_SUITE_P(
    Titles, ConsoleTitleTest,
    testing::Values(
        TitleCase{"a title of its own", "Backup", "cmd.exe", "/C copy a b", "Backup"},
        TitleCase{"a line for the interpreter", nullptr, "cmd.exe", "/C dir /w", "dir /w"},
        TitleCase{"a line that waits for a key at its end", nullptr, "CMD.EXE",
                  "/c make all & pause", "make all"},
        TitleCase{"the interpreter's prompt", nullptr, "cmd.exe", "", "Command prompt"},
        TitleCase{"a program with its arguments", nullptr, "viewer", "C:\\A.TXT",
                  "viewer C:\\A.TXT"}),
    case_name::ByWhat());

// DOSBox and Wine where they are installed (here: stand-ins on PATH that show what they
// are given).
TEST_F(StartSessionTest, DosAndWindowsSessionsUseTheHostsTools) {
  // Shows one argument to a line in brackets, so the log tells how the command line was divided.
  const char* show = "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n";
  WriteExecutable(tree_.path("bin/dosbox"), show);
  WriteExecutable(tree_.path("bin/wine"), show);
  // "/C NC.EXE" becomes four commands for DOSBox, each after its own -c: mount C, change to it,
  // run NC.EXE, EXIT. Without inputs there is no EXIT, so the DOS prompt stays open. The Windows
  // session gives wine the single argument progman.
  const struct {
    const char* program;
    const char* inputs;
    std::string console;
  } cases[] = {
      {"command.com", "/C NC.EXE",
       "[-c]\n[MOUNT C \"" + tree_.path("c").string() +
           "\"]\n[-c]\n[C:]\n[-c]\n[NC.EXE]\n[-c]\n[EXIT]\n"},
      {"command.com", "", "[-c]\n[MOUNT C \"" + tree_.path("c").string() + "\"]\n[-c]\n[C:]\n"},
      {"winos2.com", "", "[progman]\n"},
  };
  for (const auto& c : cases) {
    // The whole log is compared, so the text of the case before must be gone.
    fs::remove(tree_.path("console.log"));
    STARTDATA data = Request(c.program, c.inputs);
    ASSERT_EQ(DosStartSession(&data, nullptr, nullptr), NO_ERROR)
        << c.program << " " << c.inputs;
    EXPECT_EQ(ConsoleShows(c.console), c.console) << c.program << " " << c.inputs;
  }
}

TEST_F(StartSessionTest, NoTerminalNoSession) {
  unsetenv("KESTRAND_CONSOLE");
  Set("TERMINAL", "");
  unsetenv("TERMINAL");
  // The folder of D: is empty here, so the search for a terminal finds none and the call itself
  // has to report the failure.
  Set("PATH", tree_.path("d").string());
  STARTDATA data = Request("cmd.exe", "");
  EXPECT_EQ(DosStartSession(&data, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

struct FailureCase {
  const char* what;
  const char* program;
  const char* interpreter;  // KESTRAND_CMD for the case; nullptr keeps the built one
  // The cases give the number itself; 2 is ERROR_FILE_NOT_FOUND.
  APIRET rc;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class StartSessionFailureTest : public StartSessionTest,
                                public testing::WithParamInterface<FailureCase> {};

TEST_P(StartSessionFailureTest, ReturnsTheCode) {
  const FailureCase& c = GetParam();
  // Replaces the path that SetUp chose, for this case only.
  if (c.interpreter) Set("KESTRAND_CMD", c.interpreter);
  // Where Wine is installed the session would start, and there would be no failure to check.
  if (std::string(c.program) == "winos2.com" && session::FindOnPath("wine")) {
    GTEST_SKIP() << "Wine is installed";
  }
  STARTDATA data = Request(c.program, "");
  EXPECT_EQ(DosStartSession(&data, nullptr, nullptr), c.rc) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartSessionFailureTest,
    testing::Values(FailureCase{"a program that is nowhere", "nosuch.exe", nullptr, 2},
                    FailureCase{"a file that is not executable", "Note.txt", nullptr, 2},
                    FailureCase{"Win-OS/2 without Wine", "winos2.com", nullptr, 2},
                    FailureCase{"our interpreter missing", "cmd.exe",
                                "/nonexistent/kestrand-cmd", 2}),
    case_name::ByWhat());

TEST_F(StartSessionTest, RefusesABrokenRequest) {
  EXPECT_EQ(DosStartSession(nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  // Length 4 ends after the first two 16-bit fields, before the program's name, so the request is
  // refused although the name is filled in.
  STARTDATA data = Request("cmd.exe", "/C ECHO never", 4);
  EXPECT_EQ(DosStartSession(&data, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

// The request's Length says which fields count: the environment block and the inherit
// option only when it reaches them; without InheritOpt the session starts at home.
TEST_F(StartSessionTest, HonoursLength) {
  // Each entry ends with a zero byte and the block with one more. The second of the two at the end
  // is the one the compiler adds to a string literal.
  static const char block[] = "KTEST=from block\0PATH=/usr/bin:/bin\0";
  const struct {
    USHORT length;
    std::string console;
  } cases[] = {
      {30, "[from block] in " + tree_.path("c").string() + "\n"},
      {24, "[] in " + tree_.path("home").string() + "\n"},
  };
  WriteExecutable(tree_.path("c/Showenv"), "#!/bin/sh\necho \"[$KTEST] in $(pwd)\"\n");
  for (const auto& c : cases) {
    fs::remove(tree_.path("console.log"));
    STARTDATA data = Request("showenv", "", c.length);
    // Set for both lengths, so that the shorter one proves the pointer is ignored, not just
    // missing.
    data.Environment = reinterpret_cast<PBYTE>(const_cast<char*>(block));
    ASSERT_EQ(DosStartSession(&data, nullptr, nullptr), NO_ERROR) << "Length " << c.length;
    EXPECT_EQ(ConsoleShows(c.console), c.console) << "Length " << c.length;
  }
}

// Every request is recorded before it is started, failing ones too, with the texts as
// the program gave them; a missing text is told apart from an empty one.
TEST_F(StartSessionTest, RecordsEachRequest) {
  STARTDATA data = Request("cmd.exe", "");
  // The return codes are not checked here, since the second request is meant to fail and must be
  // recorded all the same.
  DosStartSession(&data, nullptr, nullptr);
  data = Request("nosuch.exe", "A.TXT");
  DosStartSession(&data, nullptr, nullptr);
  data = Request("cmd.exe", nullptr);
  DosStartSession(&data, nullptr, nullptr);
  // The log is read without waiting, so each record has to be written by the time its call
  // returns. A null text appears as null without quotes, an empty one as "".
  EXPECT_EQ(ReadFile(tree_.path("sessions.log")),
            "program=\"cmd.exe\" inputs=\"\"\n"
            "program=\"nosuch.exe\" inputs=\"A.TXT\"\n"
            "program=\"cmd.exe\" inputs=null\n");
}

// A session is independent: a session of its own, never waited for by the caller, and
// collected by the platform when it ends so that no zombie stays.
TEST_F(StartSessionTest, SessionIsIndependentAndLeavesNoZombie) {
  // Field 1 of /proc/PID/stat is the process id and field 6 the session id. Splitting at blanks
  // works because the program's name, field 2, contains none.
  WriteExecutable(tree_.path("c/Whoami"),
                  "#!/bin/sh\nread -r stat < /proc/$$/stat\nset -- $stat\necho \"$1 $6\"\n");
  STARTDATA data = Request("whoami", "");
  PID pid = 0;
  ASSERT_EQ(DosStartSession(&data, nullptr, &pid), NO_ERROR);
  // The same number twice means that the process leads its session. It also shows that the pid
  // returned is that of the program itself, not of a helper that started it.
  const std::string expected = std::to_string(pid) + " " + std::to_string(pid) + "\n";
  EXPECT_EQ(ConsoleShows(expected), expected) << "the session leads a session of its own";
  // The caller must not have been moved into the new session.
  EXPECT_NE(getsid(0), static_cast<pid_t>(pid));
  const fs::path proc = "/proc/" + std::to_string(pid);
  // A zombie keeps its /proc entry until its parent collects it. The test never waits for the
  // child, so the entry can only vanish if the platform does.
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(proc); }))
      << "session " << pid << " left as a zombie";
}

}  // namespace

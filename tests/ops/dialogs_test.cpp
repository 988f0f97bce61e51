// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog procedures of the progress dialog (500), the attributes dialog (600) and the
// date and time dialog (700), the UM_PROGRESS handler and Abort, with the window system
// replaced by a recorder of what the procedures ask of it.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "res/kestrand.h"
#include "shell/shell.h"
#include "support/case_name.h"

namespace {

// Plain numbers that stand in for window handles. Tests call the attributes and date procedures
// with kDialog, while kLoaded is what the fake WinLoadDlg returns. A child of the loaded dialog is
// kLoaded plus its id, so the Abort button 505 has the handle 10005.
constexpr HWND kDialog = 9000;
constexpr HWND kLoaded = 9500;

// Holds both directions of the fake window system: the calls made by the code under test, in
// order, and the answers it is to get. The defaults let the system calls succeed, and a test sets
// just the answers it cares about. A box or field missing from the maps answers 0, or not valid
// with value 0.
struct Recorder {
  std::vector<std::string> events;
  std::map<ULONG, USHORT> checks;                     // BM_QUERYCHECK answers by box
  std::map<ULONG, std::pair<BOOL, LONG>> spinValues;  // SPBM_QUERYVALUE answers by field
  APIRET dateTimeResult = NO_ERROR;
  APIRET killResult = NO_ERROR;
  HWND loadResult = kLoaded;
  std::vector<std::pair<USHORT, MPARAM>> posted;  // UM_PROGRESS texts as the worker posts them
  ULONG timer = 0;                                // the progress dialog's running timer
};
// Global because the fake system functions below are free functions with fixed signatures and have
// no other way to reach the running test.
Recorder g_rec;

void Record(const std::string& event) { g_rec.events.push_back(event); }

// Lays out the events one to a line for failure messages; an empty list is spelled out so that it
// cannot be mistaken for missing output.
std::string Joined(const std::vector<std::string>& events) {
  std::string all;
  for (const auto& event : events) all += "  " + event + "\n";
  return all.empty() ? "  (nothing)\n" : all;
}

// The child windows of the loaded dialog are numbered after it: the dialog plus the id.
ULONG ControlId(HWND hwnd) { return hwnd - kLoaded; }

}  // namespace

// What the procedures use of the rest of the program and of the window system.
HWND g_hwndFrame = 100;
PANE g_panes[2];
BYTE g_activePane;

// Pane 0 has the list handle 101 and pane 1 has 102, the numbers that appear in the recorded pane
// events.
HWND ListOfPane(int pane) { return static_cast<HWND>(101 + pane); }
ULONG ActivatePane(HWND list) {
  Record("activate pane " + std::to_string(list));
  return 0;
}
// No thread is started. The event alone shows that a new worker was asked for, and the worker's
// side is played by the tests on their own thread.
void StartWorker() { Record("start worker"); }
void ForgetWorkerWindow() {}
ULONG g_workerGeneration = 1;
// The thread id that the Abort test expects to find in "kill 7".
TID g_workerTid = 7;
// Stays 1 whatever happens to g_workerGeneration. ProgressTest sets that one back to 1 in SetUp,
// so both numbers agree when each progress test begins.
ULONG CurrentPostGeneration() { return 1; }

// The message is formatted before it is recorded, so tests compare the finished text with its
// numbers filled in. vsnprintf cuts a text that is longer than the buffer.
ULONG ShowError(PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Record(std::string("error box \"") + text + "\"");
  return MBID_OK;
}

// Recorded under a different prefix from ShowError, so a test can tell which kind of box was asked
// for even when the texts are alike. The first two arguments are not checked.
ULONG WalkBox(PCSZ, ULONG, PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Record(std::string("box with Abort off \"") + text + "\"");
  return MBID_OK;
}

// Visits no files. The event would show that a dialog's answer was carried on to the file step,
// and its absence that it was not.
void SelectionWalk(const WALKOP*, HWND, PCSZ, const LINETABLE*, PCSZ, PVOID) {
  Record("selection walk");
}

// Records the request before answering, so a refused kill leaves the same event as a successful
// one.
APIRET DosKillThread(TID tid) {
  Record("kill " + std::to_string(tid));
  return g_rec.killResult;
}
// The structure is zeroed first, so a failing clock leaves all parts at 0 rather than at stray
// values. The initializer runs hours, minutes, seconds, hundredths, day, month, year, time zone,
// weekday: 9 July 2031, 13:45:50.
APIRET DosGetDateTime(DATETIME* now) {
  *now = DATETIME{};
  if (g_rec.dateTimeResult != NO_ERROR) return g_rec.dateTimeResult;
  *now = DATETIME{13, 45, 50, 0, 9, 7, 2031, 0, 3};
  return NO_ERROR;
}
// This and the three file calls after it fail with a fixed code and record nothing, so no test in
// this program reaches a real file through them.
APIRET DosQueryPathInfo(PCSZ, ULONG, PVOID, ULONG) { return ERROR_FILE_NOT_FOUND; }
APIRET DosSetPathInfo(PCSZ, ULONG, PVOID, ULONG, ULONG) { return ERROR_ACCESS_DENIED; }
namespace dos {
APIRET SetShownPathInfo(PCSZ, const FILESTATUS3*, const FILEID*) { return ERROR_ACCESS_DENIED; }
}  // namespace dos
APIRET DosEditName(ULONG, PCSZ, PCSZ, PBYTE, ULONG) { return ERROR_INVALID_PARAMETER; }

// Fails for each template, which sends SetAttributes and SetTimestamps down their error path. The
// dialog procedures are tested by calling them directly instead.
ULONG WinDlgBox(HWND, HWND, PFNWP, HMODULE, ULONG, PVOID) { return DID_ERROR; }

// Wrong arguments add a remark to the event, so an expected "load dialog 500" also proves that
// parent, owner, procedure and resources were right. The procedure is not called from here, so a
// loaded dialog gets no WM_INITDLG unless a test sends one.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG id, PVOID params) {
  Record("load dialog " + std::to_string(id) +
         (parent == HWND_DESKTOP && owner == g_hwndFrame && proc == ProgressDlgProc &&
                  hmod == NULLHANDLE && params == nullptr
              ? ""
              : " (parent, owner, procedure or resources wrong)"));
  return g_rec.loadResult;
}
// Records the full handle, not a control id, because the dialog itself is what gets destroyed.
BOOL WinDestroyWindow(HWND hwnd) {
  Record("destroy " + std::to_string(hwnd));
  return TRUE;
}
// The reverse of ControlId: id 501 in dialog 9500 becomes 10001, and ControlId turns that back
// into 501. A null parent gives a null window instead of a handle made from the id alone.
HWND WinWindowFromID(HWND parent, ULONG id) { return parent == NULLHANDLE ? 0 : parent + id; }
BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Record("text of " + std::to_string(ControlId(hwnd)) + " \"" + text + "\"");
  return TRUE;
}
BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
  Record((enable ? "enable " : "disable ") + std::to_string(ControlId(hwnd)));
  return TRUE;
}
// Progress texts are set aside in the order they were posted, because the real queue would hand
// them over later; Deliver plays that part. They make no event here. Any other message is recorded
// with both parameters and a note when it goes to the frame.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_PROGRESS && SHORT1FROMMP(mp1) == PRG_SETTEXT) {
    g_rec.posted.emplace_back(SHORT2FROMMP(mp1), mp2);
    return TRUE;
  }
  Record("post " + std::to_string(msg) + " (" + std::to_string(LONGFROMMP(mp1)) + ", " +
         std::to_string(LONGFROMMP(mp2)) + ")" + (hwnd == g_hwndFrame ? " to the frame" : ""));
  return TRUE;
}
// The progress dialog's timer: the tests deliver what it would show themselves.
HAB g_hab;
// Remembers the id and lets no time pass. A value of 0 in the recorder means that no timer is
// running, which the tests use to see whether the dialog still has texts waiting.
ULONG WinStartTimer(HAB, HWND, ULONG id, ULONG) {
  g_rec.timer = id;
  return id;
}
// Stopping an id other than the running one changes nothing, so a wrong id leaves the timer
// visible to the tests.
BOOL WinStopTimer(HAB, HWND, ULONG id) {
  if (g_rec.timer == id) g_rec.timer = 0;
  return TRUE;
}
// The dialogs keep their caller's choice in a window word.
std::map<HWND, PVOID> g_windowWords;
// The index is ignored, so a window has one pointer here. SetUp does not clear the map; the tests
// that press a button in dialog 600 or 700 therefore send WM_INITDLG with their own choice first,
// or the procedure could meet the address of an earlier test's local variable.
BOOL WinSetWindowPtr(HWND hwnd, LONG, PVOID p) {
  g_windowWords[hwnd] = p;
  return TRUE;
}
PVOID WinQueryWindowPtr(HWND hwnd, LONG) { return g_windowWords[hwnd]; }
BOOL WinDismissDlg(HWND, ULONG result) {
  Record("dismiss " + std::to_string(result));
  return TRUE;
}
// The real default procedure dismisses a dialog on WM_COMMAND. Recording the call lets a test with
// an empty expected list prove that a key such as Enter was not passed on to it.
MRESULT EXPENTRY WinDefDlgProc(HWND, ULONG msg, MPARAM mp1, MPARAM) {
  Record("default procedure " + std::to_string(msg) + " " + std::to_string(SHORT1FROMMP(mp1)));
  return 0;
}
// Changes to a control become events, while queries are answered silently, so the expected lists
// show what the procedure did and not what it looked at. A message without a case is recorded too
// and so upsets a test that compares the whole list.
MRESULT WinSendDlgItemMsg(HWND, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BM_SETCHECK:
      Record("check " + std::to_string(id) + " " + std::to_string(SHORT1FROMMP(mp1)));
      return 0;
    case BM_QUERYCHECK:
      return MRFROMSHORT(g_rec.checks[id]);
    case SPBM_SETLIMITS:
      Record("limits " + std::to_string(id) + " upper " + std::to_string(LONGFROMMP(mp1)) +
             " lower " + std::to_string(LONGFROMMP(mp2)));
      return MRFROMLONG(TRUE);
    case SPBM_SETCURRENTVALUE:
      Record("value " + std::to_string(id) + " " + std::to_string(LONGFROMMP(mp1)));
      return MRFROMLONG(TRUE);
    // Hands back the value even when the field is not valid. The procedure needs both, because it
    // tells a blank field from one out of range by that value.
    case SPBM_QUERYVALUE: {
      auto [valid, value] = g_rec.spinValues[id];
      *static_cast<LONG*>(PVOIDFROMMP(mp1)) = value;
      return MRFROMLONG(valid);
    }
  }
  Record("message " + std::to_string(msg) + " to " + std::to_string(id));
  return 0;
}

namespace {

class DialogTest : public testing::Test {
 protected:
  // A fresh recorder drops the events, answers and timer of the test before.
  void SetUp() override { g_rec = Recorder(); }
};

// ---------------------------------------------------------------------------------------
// Template 600

TEST_F(DialogTest, AttributesDialogOpensWithEveryBoxLeftUnchanged) {
  // 9 is no box state, so a box that opened with what the caller's structure happened to hold
  // would be recorded as 9 instead of 2.
  ATTRCHOICE choice = {{9, 9, 9, 9}};
  // Returning FALSE from WM_INITDLG lets the system set the focus; TRUE would say that the
  // procedure had already done so.
  EXPECT_EQ(AttributesDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice)), MRFROMLONG(FALSE))
      << "the dialog took the focus itself";
  // The four attribute boxes open at 2, unchanged, so pressing OK at once alters no file. The
  // other three boxes show one example each of on, off and unchanged.
  const std::vector<std::string> expected = {"check 601 2", "check 602 2", "check 603 2",
                                             "check 604 2", "check 609 1", "check 610 0",
                                             "check 611 2"};
  EXPECT_EQ(g_rec.events, expected) << "the dialog opened showing:\n" << Joined(g_rec.events);
}

// Serves both the attributes and the date dialog. An empty expected list means that the input must
// be swallowed without any call to the window system.
struct ButtonCase {
  const char* name;
  ULONG msg;
  USHORT id;
  std::vector<std::string> expected;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
  if (c.msg == WM_CLOSE) {
    *os << "the window is closed";
  } else {
    *os << "command " << c.id;
  }
}

class AttributesButtonTest : public DialogTest,
                             public testing::WithParamInterface<ButtonCase> {};

// Checks the result of the dialog and the caller's structure together: OK has to copy the boxes
// out, and every other way of ending has to leave the nines alone.
TEST_P(AttributesButtonTest, EndsWithItsResult) {
  const ButtonCase& c = GetParam();
  ATTRCHOICE choice = {{9, 9, 9, 9}};
  AttributesDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice));
  // Opening the dialog recorded its own events; they are dropped so that the list holds just what
  // the button caused.
  g_rec.events.clear();
  // Keyed by control, while the choice is an array in the order archive, system, hidden,
  // read-only. These answers must come back as {1, 0, 2, 0}, which would expose two boxes swapped,
  // except system and read-only, which are both 0.
  g_rec.checks = {{IDC_ARCHIVE, 1}, {IDC_SYSTEM, 0}, {IDC_HIDDEN, 2}, {IDC_READONLY, 0}};
  EXPECT_EQ(AttributesDlgProc(kDialog, c.msg, MPFROMSHORT(c.id), MPVOID), MRESULT{0});
  EXPECT_EQ(g_rec.events, c.expected) << c.name << " gave:\n" << Joined(g_rec.events);
  const bool ok = c.msg == WM_COMMAND && c.id == IDC_ATTROK;
  const ATTRCHOICE expected = ok ? ATTRCHOICE{{1, 0, 2, 0}} : ATTRCHOICE{{9, 9, 9, 9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(choice.state[i], expected.state[i])
        << c.name << ": attribute " << i
        << " of the choice (archive, system, hidden, read-only)";
  }
}

// The buttons have ids of their own, 605 and 606, so Enter, which sends DID_OK, matches neither
// and must leave the dialog open. Closing the window ends with 0, which callers can tell from both
// buttons.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AttributesButtonTest,
    testing::Values(ButtonCase{"OK", WM_COMMAND, IDC_ATTROK, {"dismiss 605"}},
                    ButtonCase{"Cancel", WM_COMMAND, IDC_ATTRCANCEL, {"dismiss 606"}},
                    ButtonCase{"Closed", WM_CLOSE, 0, {"dismiss 0"}},
                    ButtonCase{"EnterKey", WM_COMMAND, DID_OK, {}},
                    ButtonCase{"LegendClicked", WM_COMMAND, IDC_LEGENDON, {}}),
    case_name::ByName());

// Both calls must stop after their one message. A "selection walk" event in the list would mean
// that files were about to be changed with a choice nobody had made.
TEST_F(DialogTest, DialogThatCannotBeMadeChangesNothing) {
  SetAttributes(ListOfPane(0), "C:\\", &g_panes[0].table);
  SetTimestamps(ListOfPane(0), "C:\\", &g_panes[0].table);
  const std::vector<std::string> expected = {
      "box with Abort off \"file attributes dialog error\"",
      "box with Abort off \"file date & time dialog error\""};
  EXPECT_EQ(g_rec.events, expected) << Joined(g_rec.events);
}

// ---------------------------------------------------------------------------------------
// Template 700

TEST_F(DialogTest, DateDialogStartsAtNowWithTheFullYear) {
  TIMECHOICE choice = {};
  EXPECT_EQ(TimestampDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice)), MRFROMLONG(FALSE))
      << "the dialog took the focus itself";
  // The list is compared in order, so all six limits have to be set before the first value. The
  // year goes in as 2031, in full, and not as the 51 that a file's date word would hold.
  const std::vector<std::string> expected = {"limits 701 upper 31 lower 1",
                                             "limits 702 upper 12 lower 1",
                                             "limits 703 upper 2107 lower 1981",
                                             "limits 704 upper 23 lower 0",
                                             "limits 705 upper 59 lower 0",
                                             "limits 715 upper 59 lower 0",
                                             "value 701 9",
                                             "value 702 7",
                                             "value 703 2031",
                                             "value 704 13",
                                             "value 705 45",
                                             "value 715 50"};
  EXPECT_EQ(g_rec.events, expected) << "on 9 July 2031 at 13:45:50 the dialog opened with:\n"
                                    << Joined(g_rec.events);
}

TEST_F(DialogTest, DateDialogOpensWhenTheClockCannotBeRead) {
  // Any nonzero result makes the clock call fail; the same number has to turn up in the message.
  g_rec.dateTimeResult = 8;
  TIMECHOICE choice = {};
  TimestampDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice));
  ASSERT_FALSE(g_rec.events.empty());
  EXPECT_EQ(g_rec.events[0], "box with Abort off \"error getting system date and time = 8\"");
  // Counts the limits rather than comparing the whole list, so the test does not depend on which
  // values are shown when the clock gave none.
  EXPECT_EQ(std::count_if(g_rec.events.begin(), g_rec.events.end(),
                          [](const std::string& e) { return e.rfind("limits ", 0) == 0; }),
            6)
      << "the fields lost their limits:\n"
      << Joined(g_rec.events);
}

// What the six spin buttons report and what the choice must hold after OK. FDATE is initialized as
// day, month, year and FTIME as two-second count, minutes, hours, the order of the bit fields from
// the lowest bit up.
struct DateOkCase {
  const char* name;
  std::map<ULONG, std::pair<BOOL, LONG>> fields;  // what each spin button reports
  ULONG result;
  FDATE date;
  FTIME time;
};

// The map has no readable form of its own in a message, so the number of valid fields sums it up.
void PrintTo(const DateOkCase& c, std::ostream* os) {
  int valid = 0;
  for (const auto& [id, field] : c.fields) valid += field.first != FALSE;
  *os << valid << " of 6 fields valid, ends with " << c.result;
}

class DateOkTest : public DialogTest, public testing::WithParamInterface<DateOkCase> {};

// Presses OK on a dialog that has been opened properly, with the spin buttons answering from the
// row.
TEST_P(DateOkTest, OkReadsEveryField) {
  const DateOkCase& c = GetParam();
  TIMECHOICE choice = {};
  TimestampDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice));
  g_rec.events.clear();
  g_rec.spinValues = c.fields;
  TimestampDlgProc(kDialog, WM_COMMAND, MPFROMSHORT(IDC_TIMEOK), MPVOID);
  // The dismissal has to be the sole event: an out-of-range field ends the dialog with 0 and no
  // message box.
  ASSERT_EQ(g_rec.events, std::vector<std::string>{"dismiss " + std::to_string(c.result)})
      << c.name;
  // With any other result the caller gets no choice to use, so its contents are not checked.
  if (c.result != IDC_TIMEOK) return;
  EXPECT_EQ(choice.date.day, c.date.day) << c.name << ": day";
  EXPECT_EQ(choice.date.month, c.date.month) << c.name << ": month";
  EXPECT_EQ(choice.date.year, c.date.year) << c.name << ": year field (years since 1980)";
  EXPECT_EQ(choice.time.hours, c.time.hours) << c.name << ": hours";
  EXPECT_EQ(choice.time.minutes, c.time.minutes) << c.name << ": minutes";
  EXPECT_EQ(choice.time.twosecs, c.time.twosecs) << c.name << ": two-second count";
}

// In the full row 2024 is stored as 44 and 59 seconds as 29. In the blank row the date parts use 0
// for "no change", as no day or month is 0. Hour, minute and second 0 are real times, so those
// parts need the NO_CHANGE_ values. Hour 25 is above the limit of 23 and refuses the whole dialog.
INSTANTIATE_TEST_SUITE_P(
    Fields, DateOkTest,
    testing::Values(DateOkCase{"AllGiven",
                               {{IDC_DAY, {TRUE, 31}},
                                {IDC_MONTH, {TRUE, 12}},
                                {IDC_YEAR, {TRUE, 2024}},
                                {IDC_HOUR, {TRUE, 23}},
                                {IDC_MINUTE, {TRUE, 0}},
                                {IDC_SECOND, {TRUE, 59}}},
                               IDC_TIMEOK,
                               {31, 12, 44},
                               {29, 0, 23}},
                    // A blank field reports not valid with a value inside its limits.
                    DateOkCase{"AllBlank",
                               {{IDC_DAY, {FALSE, 1}},
                                {IDC_MONTH, {FALSE, 1}},
                                {IDC_YEAR, {FALSE, 1981}},
                                {IDC_HOUR, {FALSE, 0}},
                                {IDC_MINUTE, {FALSE, 0}},
                                {IDC_SECOND, {FALSE, 0}}},
                               IDC_TIMEOK,
                               {0, 0, 0},
                               {NO_CHANGE_TWOSECS, NO_CHANGE_MINUTES, NO_CHANGE_HOURS}},
                    DateOkCase{"HourOutOfRange",
                               {{IDC_DAY, {TRUE, 1}},
                                {IDC_MONTH, {TRUE, 1}},
                                {IDC_YEAR, {TRUE, 1990}},
                                {IDC_HOUR, {FALSE, 25}},
                                {IDC_MINUTE, {TRUE, 0}},
                                {IDC_SECOND, {TRUE, 0}}},
                               0,
                               {},
                               {}}),
    case_name::ByName());

class DateButtonTest : public DialogTest, public testing::WithParamInterface<ButtonCase> {};

// Covers the ways out that store nothing; OK has its own test above because it reads the fields.
TEST_P(DateButtonTest, EndsWithItsResult) {
  const ButtonCase& c = GetParam();
  TIMECHOICE choice = {};
  TimestampDlgProc(kDialog, WM_INITDLG, MPVOID, MPFROMP(&choice));
  g_rec.events.clear();
  EXPECT_EQ(TimestampDlgProc(kDialog, c.msg, MPFROMSHORT(c.id), MPVOID), MRESULT{0});
  EXPECT_EQ(g_rec.events, c.expected) << c.name << " gave:\n" << Joined(g_rec.events);
}

// Esc sends DID_CANCEL, which is not the Cancel button's id, so it has to do nothing while the
// button ends with 707.
INSTANTIATE_TEST_SUITE_P(
    Buttons, DateButtonTest,
    testing::Values(ButtonCase{"Cancel", WM_COMMAND, IDC_TIMECANCEL, {"dismiss 707"}},
                    ButtonCase{"Closed", WM_CLOSE, 0, {"dismiss 0"}},
                    ButtonCase{"EscapeKey", WM_COMMAND, DID_CANCEL, {}}),
    case_name::ByName());

// ---------------------------------------------------------------------------------------
// Template 500, UM_PROGRESS and Abort

class ProgressTest : public DialogTest {
 protected:
  // Pane 1 is made active so that Abort must pick list 102; with pane 0, code that ignored the
  // active pane could still pass.
  void SetUp() override {
    DialogTest::SetUp();
    g_workerGeneration = 1;
    g_activePane = 1;
  }
  // The code under test keeps its dialog in state of its own, which a new recorder does not reset.
  // Closing with the current generation, which the handler accepts, keeps an open dialog from
  // leaking into the next test.
  void TearDown() override {
    HandleProgress(MPFROMSHORT(PRG_CLOSE), MPFROMLONG(g_workerGeneration));
    // Texts that no handler took are freed as the main thread would free them.
    for (auto& [line, text] : g_rec.posted)
      HandleProgress(MPFROM2SHORT(PRG_SETTEXT, line), text);
  }
  // Hands what the worker posted to the main window's handler.
  void Deliver() {
    // The texts are moved out before they are handled, so a handler that posts again adds to an
    // empty list and does not disturb the loop.
    auto posted = std::move(g_rec.posted);
    g_rec.posted.clear();
    for (auto& [line, text] : posted) HandleProgress(MPFROM2SHORT(PRG_SETTEXT, line), text);
  }
};

TEST_F(ProgressTest, EveryCodeActsOnItsControl) {
  HandleProgress(MPFROMSHORT(PRG_OPEN), MPFROMLONG(1));
  // The last number lies one past the fourth line and belongs to no control. Its text is posted
  // like the others and must be dropped without an event.
  for (ULONG line : {PRG_LINE1, PRG_LINE2, PRG_LINE3, PRG_LINE4, PRG_LINE4 + 1}) {
    PostProgressText(line, ("line " + std::to_string(line)).c_str());
  }
  Deliver();
  // A line code sent directly, without PRG_SETTEXT, carries no text and so must change nothing.
  HandleProgress(MPFROMSHORT(PRG_LINE1), MPFROMLONG(1));
  HandleProgress(MPFROMSHORT(PRG_ABORT_OFF), MPFROMLONG(1));
  HandleProgress(MPFROMSHORT(PRG_ABORT_ON), MPFROMLONG(1));
  HandleProgress(MPFROMSHORT(PRG_CLOSE), MPFROMLONG(1));
  const std::vector<std::string> expected = {"load dialog 500",
                                             "text of 501 \"line 1003\"",
                                             "text of 502 \"line 1004\"",
                                             "text of 503 \"line 1005\"",
                                             "text of 504 \"line 1006\"",
                                             "disable 505",
                                             "enable 505",
                                             "destroy 9500"};
  EXPECT_EQ(g_rec.events, expected) << "the progress dialog did:\n" << Joined(g_rec.events);
}

TEST_F(ProgressTest, DialogThatCannotBeLoadedIsReportedAndLeftAlone) {
  // The dialog now has no window. The failure is reported once, and the text and codes that follow
  // must not act on a null handle.
  g_rec.loadResult = NULLHANDLE;
  HandleProgress(MPFROMSHORT(PRG_OPEN), MPFROMLONG(1));
  PostProgressText(PRG_LINE2, "text");
  Deliver();
  HandleProgress(MPFROMSHORT(PRG_ABORT_OFF), MPFROMLONG(1));
  HandleProgress(MPFROMSHORT(PRG_CLOSE), MPFROMLONG(1));
  const std::vector<std::string> expected = {"load dialog 500",
                                             "error box \"info dialog error\""};
  EXPECT_EQ(g_rec.events, expected) << Joined(g_rec.events);
}

TEST_F(ProgressTest, KeysAndClosingLeaveTheDialog) {
  // TRUE tells the system that the focus has been dealt with, so it stays where the user had it.
  EXPECT_EQ(ProgressDlgProc(kLoaded, WM_INITDLG, MPVOID, MPVOID), MRFROMLONG(TRUE))
      << "opening the dialog took the focus";
  for (USHORT id : {DID_OK, DID_CANCEL}) {
    EXPECT_EQ(ProgressDlgProc(kLoaded, WM_COMMAND, MPFROMSHORT(id), MPVOID), MRESULT{0});
  }
  ProgressDlgProc(kLoaded, WM_CLOSE, MPVOID, MPVOID);
  EXPECT_EQ(g_rec.events, std::vector<std::string>{})
      << "Enter, Esc or closing did something:\n"
      << Joined(g_rec.events);
}

TEST_F(ProgressTest, AbortUnlocksStartsAWorkerAndSilencesTheOldOne) {
  // Abort must take the same steps whether or not the old thread could be stopped; a failed kill
  // adds an error box and nothing else.
  for (APIRET killResult : {APIRET{NO_ERROR}, APIRET{ERROR_INVALID_THREADID}}) {
    g_rec.events.clear();
    g_rec.killResult = killResult;
    HandleProgress(MPFROMSHORT(PRG_OPEN), MPFROMLONG(g_workerGeneration));
    PostProgressText(PRG_LINE2, "C:\\TREE\\A.TXT");  // posted before the worker was stopped
    // Opening the dialog left its own event; clearing again makes the list begin with the kill.
    g_rec.events.clear();
    // Abort moves on to another generation, so the old number is kept to play the stopped worker's
    // late codes.
    ULONG before = g_workerGeneration;
    ProgressDlgProc(kLoaded, WM_COMMAND, MPFROMSHORT(IDC_ABORT), MPVOID);
    Deliver();
    // If these late codes were obeyed, the list would end with "enable 505" and "destroy 9500".
    HandleProgress(MPFROMSHORT(PRG_ABORT_ON), MPFROMLONG(before));
    HandleProgress(MPFROMSHORT(PRG_CLOSE), MPFROMLONG(before));
    std::vector<std::string> expected = {"kill 7"};
    // The code is shown as SYS with four digits, so a three-digit number gets one zero: 309 reads
    // SYS0309.
    if (killResult != NO_ERROR) {
      expected.push_back("error box \"kill thread error = SYS" +
                         std::string(killResult < 1000 ? "0" : "") +
                         std::to_string(killResult) + "\"");
    }
    // Back in the active pane's folder, unlocked, a new worker, the dialog off the screen;
    // the stopped worker's texts and codes change nothing.
    for (const char* step : {"activate pane 102", "post 4096 (0, 0) to the frame",
                             "start worker", "dismiss 505"}) {
      expected.push_back(step);
    }
    EXPECT_EQ(g_rec.events, expected) << "Abort did:\n" << Joined(g_rec.events);
  }
}

// What the worker publishes while the main thread looks only now and then: one step a
// line, "next" (the worker begins an operation), "publish LINE TEXT" (the worker),
// "deliver" (the worker's notes reach the main window), "tick" (the dialog's timer),
// "box" (a box is about to wait), "open" and "close" (the main window's codes).
struct ShownCase {
  // A short script and the texts that must reach the controls, in order. Repeats count: setting
  // the same text twice would add an entry and fail the row.
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ProgressShownTest : public ProgressTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(ProgressShownTest, ShowsTheLatestTextsAndNeverLosesTheLast) {
  const ShownCase& c = GetParam();
  for (const std::string& step : c.steps) {
    if (step.rfind("publish ", 0) == 0) {
      // The digit is the ninth character of the step and the text starts at the eleventh. "publish
      // 3 C:\A1" has '3' - '1' = 2, which gives the third line, and the text C:\A1.
      PostProgressText(PRG_LINE1 + (step[8] - '1'), step.substr(10).c_str());
    } else if (step == "deliver") {
      Deliver();
    } else if (step == "tick") {
      // A timer must be running at each tick of a script, so a row also fails when the dialog
      // stops its timer too early.
      ASSERT_NE(g_rec.timer, 0u) << "no timer runs while texts wait to be shown";
      ProgressDlgProc(kLoaded, WM_TIMER, MPFROMSHORT(g_rec.timer), MPVOID);
    } else if (step == "box") {
      // Switching Abort off is what comes before a box that waits for the user. Texts still held
      // back have to be shown at that point, since the user needs to see which file the box is
      // about.
      HandleProgress(MPFROMSHORT(PRG_ABORT_OFF), MPFROMLONG(1));
    } else if (step == "open" || step == "close") {
      HandleProgress(MPFROMSHORT(step == "open" ? PRG_OPEN : PRG_CLOSE), MPFROMLONG(1));
    } else if (step == "next") {
      // The worker's side of opening, as against "open", which is the main window's side and loads
      // the dialog. What it posts becomes an ordinary event and is filtered out below.
      PostProgress(PRG_OPEN);
    } else {
      FAIL() << "unknown step " << step;
    }
  }
  std::vector<std::string> shown;
  // Loading, posting and enabling are not the subject here, so just the changes of text are kept.
  for (const std::string& event : g_rec.events) {
    if (event.rfind("text of ", 0) == 0) shown.push_back(event);
  }
  EXPECT_EQ(shown, c.shown) << "the progress dialog showed:\n" << Joined(g_rec.events);
  // One tick with nothing waiting must stop the timer. The list of shown texts was taken before
  // this tick, so it cannot hide a text that came too late.
  if (g_rec.timer != 0) {
    ProgressDlgProc(kLoaded, WM_TIMER, MPFROMSHORT(g_rec.timer), MPVOID);
    EXPECT_EQ(g_rec.timer, 0u) << "the timer still runs with nothing new to show";
  }
}

// In the burst A2 and A3 are replaced by A9 before the screen is refreshed, so they are skipped,
// but the last name still appears. A target published again with the same text is not set again.
// After a close, D:\OLD must not come back, because the new dialog starts with its template's
// texts.
INSTANTIATE_TEST_SUITE_P(
    Published, ProgressShownTest,
    testing::Values(
        ShownCase{
            "BurstShowsItsLastName",
            {"next", "open", "publish 2 erasing", "publish 3 C:\\A1", "deliver",
             "publish 3 C:\\A2", "publish 3 C:\\A3", "publish 3 C:\\A9", "deliver", "tick",
             "tick"},
            {"text of 502 \"erasing\"", "text of 503 \"C:\\A1\"", "text of 503 \"C:\\A9\""}},
        ShownCase{"LastNameShowsBeforeABox",
                  {"next", "open", "publish 2 erasing", "deliver", "publish 3 C:\\B", "box"},
                  {"text of 502 \"erasing\"", "text of 503 \"C:\\B\""}},
        ShownCase{"UnchangedTargetIsNotSetAgain",
                  {"next", "open", "publish 3 C:\\1", "publish 4 D:\\T", "deliver",
                   "publish 3 C:\\2", "publish 4 D:\\T", "tick"},
                  {"text of 503 \"C:\\1\"", "text of 504 \"D:\\T\"", "text of 503 \"C:\\2\""}},
        ShownCase{"NextOperationStartsFromTheTemplate",
                  {"next", "open", "publish 4 D:\\OLD", "deliver", "close", "next", "open",
                   "publish 2 erasing", "deliver"},
                  {"text of 504 \"D:\\OLD\"", "text of 502 \"erasing\""}}),
    case_name::ByName());

}  // namespace

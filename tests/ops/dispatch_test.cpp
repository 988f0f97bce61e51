// SPDX-License-Identifier: GPL-3.0-or-later
// The frame every worker command runs in: the prompt or question before it, the progress
// dialog with its first texts around it, the source pane, and the refreshes after it.
// The operations, the prompt dialog and the message boxes are replaced by a recorder.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "launch/launch.h"
#include "ops/walk.h"
#include "ops/worker.h"
#include "panes/panes.h"
#include "shell/shell.h"
#include "support/case_name.h"

namespace {

// Holds the events in the order the replaced functions are called, together with the answers they
// give back. The test assigns a fresh Recorder before it sets the answers of a case, so neither
// events nor answers pass from one case to the next.
struct Recorder {
  std::vector<std::string> events;
  const char* typed = nullptr;  // the answer to the prompt; nullptr: Cancel
  ULONG boxAnswer = MBID_YES;
};
Recorder g_rec;

void Record(const std::string& event) { g_rec.events.push_back(event); }

// Turns the three pane arguments of an operation back into the name of one pane. The list handle
// picks the pane, and the table and path must then belong to that same pane; otherwise " (mixed
// up)" is added and the comparison with the expected events fails.
std::string Source(HWND list, PCSZ panePath, const LINETABLE* table) {
  std::string pane = list == ListOfPane(0) ? "left" : list == ListOfPane(1) ? "right" : "none";
  // An unknown handle ("none") is compared with the left pane, so the index stays inside g_panes.
  const PANE& expected = g_panes[pane == "right" ? 1 : 0];
  // The table is compared by address and the path by its text: a copy of the path passes, a copy
  // of the table does not.
  if (table != &expected.table || strcmp(panePath, expected.path) != 0) pane += " (mixed up)";
  return pane;
}

}  // namespace

// What the dispatcher uses of the rest of the program.
PANE g_panes[2];
// Index into g_panes: 0 is the left pane, 1 the right one.
BYTE g_activePane;
ULONG g_checkErase = 1;
ULONG g_displayNames = 1;
// Stays null here. The replaced WinMessageBox ignores its window arguments, so no case depends on
// it.
HWND g_hwndFrame;

// Gives 101 for the left list and 102 for the right one. No window stands behind these handles;
// they serve to tell the panes apart in Source().
HWND ListOfPane(int pane) { return static_cast<HWND>(101 + pane); }

// Plays the prompt dialog. The event is recorded before the answer is written, because the buffer
// still holds the text the dispatcher pre-filled and the cases check that text too.
BOOL PromptForText(PCSZ prompt, char* buffer, ULONG maxLength) {
  Record(std::string("prompt \"") + prompt + "\" showing \"" + buffer + "\"");
  // Cancel leaves the buffer as it came, so the pre-filled text is still in it when FALSE is
  // returned.
  if (g_rec.typed == nullptr) return FALSE;
  // snprintf cuts an answer that does not fit and ends it with a zero within maxLength.
  snprintf(buffer, maxLength, "%s", g_rec.typed);
  return TRUE;
}

// Records the text, the title and whether the style is exactly a yes/no question, then gives the
// scripted answer. A null title is written as "(none)", which keeps it apart from an empty one;
// the erase question is expected with an empty title.
ULONG WinMessageBox(HWND, HWND, PCSZ text, PCSZ title, ULONG, ULONG style) {
  Record(std::string("box \"") + text + "\" title \"" + (title == nullptr ? "(none)" : title) +
         "\"" + (style == (MB_YESNO | MB_ICONQUESTION) ? " yes/no question" : " other style"));
  return g_rec.boxAnswer;
}

// Writes the two dialog codes as words. Another code is recorded with its number, so an unexpected
// one shows up as a difference in the event list instead of being dropped.
void PostProgress(ULONG code) {
  switch (code) {
    case PRG_OPEN:
      Record("open");
      return;
    case PRG_CLOSE:
      Record("close");
      return;
  }
  Record("code " + std::to_string(code));
}

void PostProgressText(ULONG line, PCSZ text) {
  Record("line " + std::to_string(line - PRG_LINE1 + 1) + " \"" + text + "\"");
}

// The operations the dispatcher's command table names. The test links dispatch.cpp without
// the files of the operations, so that it sees only the frame around them: each operation
// of the table has its recorder here, and an operation added to the table without one
// fails the link of this test with the operation's name.
void CopySelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target) {
  // The target is recorded as the operation receives it, after the dispatcher has worked on the
  // typed text: "D:\BACKUP\" typed is expected here as "D:\BACKUP".
  Record("copy from " + Source(list, panePath, table) + " to " + target);
}
void MoveSelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target) {
  Record("move from " + Source(list, panePath, table) + " to " + target);
}
void EraseSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  Record("erase in " + Source(list, panePath, table));
}
void SizeSelection(HWND list, PCSZ panePath, const LINETABLE* table) {
  Record("size in " + Source(list, panePath, table));
}
void SetAttributes(HWND list, PCSZ panePath, const LINETABLE* table) {
  Record("attributes in " + Source(list, panePath, table));
}
void SetTimestamps(HWND list, PCSZ panePath, const LINETABLE* table) {
  Record("timestamps in " + Source(list, panePath, table));
}
// Find is given a pattern and no pane, so its event names no source.
void FindOnDrive(PCSZ pattern) { Record(std::string("find ") + pattern); }

// Expected as the last event of copy and move, whose target may be the folder in the other pane.
ULONG RefreshBothPanes() {
  Record("refresh both");
  return 0;
}
// Expected as the last event of erase, attributes and timestamps. Size and find are expected to
// end with "close" and no refresh.
ULONG RefreshActivePane() {
  Record("refresh active");
  return 0;
}

namespace {

// One command with the settings it runs under and the full list of events it must cause. typed and
// boxAnswer matter where a prompt or a box is shown; in the other cases they are filled in but not
// used.
struct DispatchCase {
  const char* name;
  ULONG command;
  BYTE activePane;
  ULONG displayNames;
  ULONG checkErase;
  const char* typed;  // the prompt's answer; nullptr: Cancel
  ULONG boxAnswer;
  // Compared as a whole and in order, so a missing, additional or misplaced text or refresh fails
  // the case.
  std::vector<std::string> expected;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << "command " << c.command << " from the " << (c.activePane == 0 ? "left" : "right")
      << " pane, display names " << (c.displayNames != 0 ? "on" : "off");
  // The option is printed for erase alone, the one command whose cases vary it.
  if (c.command == IDM_ERASE) *os << (c.checkErase != 0 ? ", asked first" : ", not asked");
}

// Puts one event on a line for the failure message. An empty list becomes "(nothing)", so that a
// command that did nothing is still readable there.
std::string Joined(const std::vector<std::string>& events) {
  std::string all;
  for (const auto& event : events) all += "  " + event + "\n";
  return all.empty() ? "  (nothing)\n" : all;
}

class DispatchTest : public testing::TestWithParam<DispatchCase> {};

// Sets up the panes and options of the case, runs the command directly and compares the recorded
// events with the expected ones.
TEST_P(DispatchTest, CommandRunsInItsFrame) {
  const DispatchCase& c = GetParam();
  // The reset comes before the answers are set, since it would wipe them.
  g_rec = Recorder();
  g_rec.typed = c.typed;
  g_rec.boxAnswer = c.boxAnswer;
  // The two paths differ so that the prompt tells which one it was filled from. With the left pane
  // active it must show the right pane's "D:\"; with the right pane active it must show "C:\SRC"
  // and not "D:\DATA".
  snprintf(g_panes[0].path, sizeof g_panes[0].path, "C:\\SRC");
  snprintf(g_panes[1].path, sizeof g_panes[1].path, "%s",
           c.activePane == 0 ? "D:\\" : "D:\\DATA");
  g_activePane = c.activePane;
  g_displayNames = c.displayNames;
  g_checkErase = c.checkErase;

  // The result is 0 in all cases, also after Cancel, after No and for a command the dispatcher
  // does not run.
  EXPECT_EQ(DispatchOperation(c.command), 0u);
  EXPECT_EQ(g_rec.events, c.expected) << "command " << c.command << " showed and did:\n"
                                      << Joined(g_rec.events) << "where the user expects:\n"
                                      << Joined(c.expected);
}

// The whole event of the erase question, shared by the cases that are asked. The line break and
// the two spaces after it are part of the text.
const char kQuestion[] =
    "box \"you are about to erase data \n  do you wish to continue?\" title \"\" yes/no "
    "question";

INSTANTIATE_TEST_SUITE_P(
    Commands, DispatchTest,
    testing::Values(
        DispatchCase{
            "CopyNamesOn",
            IDM_COPY,
            0,
            1,
            1,
            "D:\\BACKUP\\",
            MBID_OK,
            {"prompt \"copy files to\" showing \"D:\\\"", "open", "line 1 \"copying\"",
             "line 3 \"to\"", "copy from left to D:\\BACKUP", "close", "refresh both"}},
        DispatchCase{
            "CopyNamesOffFromTheRightPane",
            IDM_COPY,
            1,
            0,
            1,
            "C:\\",
            MBID_OK,
            {"prompt \"copy files to\" showing \"C:\\SRC\"", "open", "line 2 \"please wait\"",
             "line 3 \"copying files\"", "copy from right to C:", "close", "refresh both"}},
        // Only one separator goes; a lone one stays the root of the current drive.
        DispatchCase{"CopyTwoSeparators",
                     IDM_COPY,
                     0,
                     0,
                     1,
                     "D:\\NEW\\\\",
                     MBID_OK,
                     {"prompt \"copy files to\" showing \"D:\\\"", "open",
                      "line 2 \"please wait\"", "line 3 \"copying files\"",
                      "copy from left to D:\\NEW\\", "close", "refresh both"}},
        DispatchCase{
            "CopyToTheRoot",
            IDM_COPY,
            0,
            0,
            1,
            "\\",
            MBID_OK,
            {"prompt \"copy files to\" showing \"D:\\\"", "open", "line 2 \"please wait\"",
             "line 3 \"copying files\"", "copy from left to \\", "close", "refresh both"}},
        DispatchCase{"CopyCancelled",
                     IDM_COPY,
                     0,
                     1,
                     1,
                     nullptr,
                     MBID_OK,
                     {"prompt \"copy files to\" showing \"D:\\\""}},
        DispatchCase{"CopyEmptyAnswer",
                     IDM_COPY,
                     0,
                     1,
                     1,
                     "",
                     MBID_OK,
                     {"prompt \"copy files to\" showing \"D:\\\""}},
        DispatchCase{
            "MoveNamesOn",
            IDM_MOVE,
            1,
            1,
            1,
            "BACKUP",
            MBID_OK,
            {"prompt \"move files to\" showing \"C:\\SRC\"", "open", "line 1 \"moving\"",
             "line 3 \"to\"", "move from right to BACKUP", "close", "refresh both"}},
        DispatchCase{
            "MoveNamesOff",
            IDM_MOVE,
            0,
            0,
            1,
            "D:",
            MBID_OK,
            {"prompt \"move files to\" showing \"D:\\\"", "open", "line 2 \"please wait\"",
             "line 3 \"moving files\"", "move from left to D:", "close", "refresh both"}},
        DispatchCase{"EraseAskedYes",
                     IDM_ERASE,
                     0,
                     1,
                     1,
                     nullptr,
                     MBID_YES,
                     {kQuestion, "open", "line 2 \"erasing\"", "erase in left", "close",
                      "refresh active"}},
        DispatchCase{"EraseAskedNo", IDM_ERASE, 0, 1, 1, nullptr, MBID_NO, {kQuestion}},
        DispatchCase{"EraseNotAskedNamesOff",
                     IDM_ERASE,
                     1,
                     0,
                     0,
                     nullptr,
                     MBID_NO,
                     {"open", "line 2 \"please wait\"", "line 3 \"erasing files\"",
                      "erase in right", "close", "refresh active"}},
        DispatchCase{"AttributesNamesOn",
                     IDM_ATTRIBUTES,
                     0,
                     1,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"setting attributes for\"", "attributes in left",
                      "close", "refresh active"}},
        DispatchCase{"AttributesNamesOff",
                     IDM_ATTRIBUTES,
                     1,
                     0,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"please wait\"", "line 3 \"setting attributes\"",
                      "attributes in right", "close", "refresh active"}},
        DispatchCase{"SizeNamesOn",
                     IDM_SIZE,
                     0,
                     1,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"checking size of\"", "size in left", "close"}},
        DispatchCase{"SizeNamesOff",
                     IDM_SIZE,
                     1,
                     0,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"please wait\"", "line 3 \"counting bytes\"",
                      "size in right", "close"}},
        // The prompt opens empty, and the pattern is used in upper case.
        DispatchCase{"FindNamesOn",
                     IDM_FIND,
                     0,
                     1,
                     1,
                     "r?adme.txt",
                     MBID_OK,
                     {"prompt \"enter file name ...\" showing \"\"", "open",
                      "line 2 \"checking name of\"", "find R?ADME.TXT", "close"}},
        DispatchCase{
            "FindNamesOff",
            IDM_FIND,
            1,
            0,
            1,
            "*.TXT",
            MBID_OK,
            {"prompt \"enter file name ...\" showing \"\"", "open", "line 2 \"please wait\"",
             "line 3 \"whilst searching\"", "find *.TXT", "close"}},
        DispatchCase{"FindCancelled",
                     IDM_FIND,
                     0,
                     1,
                     1,
                     nullptr,
                     MBID_OK,
                     {"prompt \"enter file name ...\" showing \"\""}},
        DispatchCase{"TimestampsNamesOn",
                     IDM_TIMESTAMPS,
                     1,
                     1,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"setting timestamp for\"", "timestamps in right",
                      "close", "refresh active"}},
        DispatchCase{"TimestampsNamesOff",
                     IDM_TIMESTAMPS,
                     0,
                     0,
                     1,
                     nullptr,
                     MBID_OK,
                     {"open", "line 2 \"please wait\"", "line 3 \"setting timestamps\"",
                      "timestamps in left", "close", "refresh active"}},
        DispatchCase{"UpdateIsNoWorkerCommand", IDM_UPDATE, 0, 1, 1, "X", MBID_OK, {}}),
    case_name::ByName());

}  // namespace

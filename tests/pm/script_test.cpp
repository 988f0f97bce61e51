// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/script_test.cpp: the script driver playing scripts on a small program of its
// own (a frame, a list box, a dialog, a message box), with the transcripts compared.
#include <gtest/gtest.h>

#include "platform/pm/paint/png.h"
#include "support/e2e.h"

namespace {

// Plays scripts against the separate program PM_SCRIPT_PROGRAM and judges it from outside, by its
// transcript, exit status, standard error and screenshot. Play packs script and environment into
// the options and runs the program to its end, so a test sees only the finished result. Expected
// places and texts follow from the layout and the messages of that program and have to change with
// it.
e2e::Result Play(const e2e::TempTree& tree, const std::string& script,
                 std::map<std::string, std::string> env = {}) {
  e2e::Options options;
  options.script = script;
  options.program = PM_SCRIPT_PROGRAM;
  options.env = std::move(env);
  return e2e::Run(tree, options);
}

// One long session, because later steps depend on the state the earlier ones leave: the selection,
// the label text and the focus that returns to the list after each dialog.
TEST(ScriptTest, PlaysKeysClicksDialogsAndBoxesAsAUserWould) {
  e2e::TempTree tree;
  e2e::Result r = Play(tree, R"(# the list, the prompt dialog and the question box
wait
dump windows
click 101 1
wait
dump 101
dclick 101 2
wait
dump 103
key F5
await 200
wait
dump windows
type hello
key Enter
wait
dump 103
key Ctrl+S
answer No
wait
dump 103
menu 11
await 200
key Esc
wait
dump menu 11
resize 300 200
wait
dump 101
nonsense here
)");
  std::vector<std::string> lines = e2e::Lines(r.transcript);
  ASSERT_EQ(lines.size(), 21u) << r.transcript << r.errors;
  const std::vector<std::string> before = {
      "window 100 title=\"Script test\" x=100 y=100 cx=400 cy=300 focus",
      "101 WC_LISTBOX x=5 y=5 cx=390 cy=239 text=\"\" enabled focus count=3 top=0",
      "  0 \"alpha\"",
      "  1 * \"beta\"",
      "  2 \"\u25BAgamma\u25C4\"",
      "103 WC_STATIC x=5 y=249 cx=390 cy=24 text=\"\u25BAgamma\u25C4\" enabled",
      "dialog open 200 title=\"Test dialog\"",
      "window 100 title=\"Script test\" x=100 y=100 cx=400 cy=300",
  };
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(lines[i], before[i]) << "line " << i;
  // Only the start of this line and its focus mark are checked, which leaves the place and size of
  // the dialog open.
  EXPECT_EQ(lines[8].rfind("window 200 title=\"Test dialog\" ", 0), 0u) << lines[8];
  EXPECT_NE(lines[8].find(" focus"), std::string::npos) << "the dialog has the focus";
  // After "resize 300 200" the list is 290 x 160, which is 300 - 10 and 200 - 40, so the command
  // sets the size of the client and not of the frame. The star has moved to item 2 because of the
  // earlier double click.
  const std::vector<std::string> after = {
      "dialog end 200 result=203",
      "103 WC_STATIC x=5 y=249 cx=390 cy=24 text=\"got hello\" enabled",
      "box title=\"Question\" text=\"Save \\\"now\\\"?\" style=MB_YESNO|MB_ICONQUESTION",
      "103 WC_STATIC x=5 y=249 cx=390 cy=24 text=\"not saved\" enabled",
      "dialog open 200 title=\"Test dialog\"",
      "dialog end 200 result=204",  // Esc is the Cancel button
      "menu 11 text=\"~Open\\tF5\" unchecked enabled",
      "101 WC_LISTBOX x=5 y=5 cx=290 cy=160 text=\"\" enabled focus count=3 top=0",
      "  0 \"alpha\"",
      "  1 \"beta\"",
      "  2 * \"\u25BAgamma\u25C4\"",
      "error: cannot read \"nonsense here\"",
  };
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(lines[9 + i], after[i]) << "line " << 9 + i;
  }
  EXPECT_EQ(r.status, 7) << "the script ended, the main window closed, the status passed";
  EXPECT_EQ(r.errors, "") << "nothing on standard error (sanitizer builds report there)";
}

// No dialog 999 ever opens, so the await runs into the shortened limit. The transcript holds the
// timeout line alone, which shows that "dump 101" was not played any more.
TEST(ScriptTest, AStepThatWaitsTooLongEndsTheProgramWithStatus3) {
  e2e::TempTree tree;
  e2e::Result r = Play(tree, "wait\nawait 999\ndump 101\n", {{"KESTRAND_SCRIPT_TIMEOUT", "1"}});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(e2e::Lines(r.transcript), std::vector<std::string>{"timeout: await 999"});
}

// A wrong answer leaves the box open: OK is refused with an error, and the Yes that follows still
// closes it and sets the label to "saved". The lower-case key also covers the second Ctrl+S
// accelerator.
TEST(ScriptTest, AMessageBoxWithoutTheAskedButtonSaysSo) {
  e2e::TempTree tree;
  e2e::Result r =
      Play(tree, "wait\nkey Ctrl+s\nanswer OK\nanswer Yes\nwait\ndump 103\nclose\n");
  std::vector<std::string> lines = e2e::Lines(r.transcript);
  ASSERT_EQ(lines.size(), 3u) << r.transcript;
  EXPECT_EQ(lines[1], "error: the message box has no OK button");
  EXPECT_EQ(lines[2], "103 WC_STATIC x=5 y=249 cx=390 cy=24 text=\"saved\" enabled");
  EXPECT_EQ(r.status, 7);
}

TEST(ScriptTest, ScreenshotShowsADroppedColour) {
  e2e::TempTree tree;
  std::string shot = tree.path("shot.png").string();
  e2e::Result r =
      Play(tree, "wait\ndrop 101 color FF0000\nwait\nscreenshot " + shot + "\nclose\n");
  // None of these commands writes a line when it succeeds, so any text here is an error.
  EXPECT_EQ(r.transcript, "") << r.errors;
  // Image rows count from the top and window coordinates from the bottom, so the point 120 above
  // the lower edge is row 768 - 1 - 120 = 647.
  std::optional<pm::Surface> picture = pm::ReadPng(shot);
  ASSERT_TRUE(picture) << "no screenshot at " << shot;
  EXPECT_EQ(picture->width(), 1024);
  EXPECT_EQ(picture->height(), 768);
  // The list box lies at (105, 105) on the screen with 239 pixels of height; a point in
  // its empty lower part shows the dropped colour.
  EXPECT_EQ(picture->pixel(200, 768 - 1 - 120), 0xFF0000u);
  EXPECT_NE(picture->pixel(10, 10), 0xFF0000u) << "the desktop keeps its colour";
}

}  // namespace

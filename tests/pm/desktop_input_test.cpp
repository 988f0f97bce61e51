// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/desktop_input_test.cpp: input as a desktop delivers it: a second press is a
// double click only on the same window, close by and soon after the first; and a press
// on (or the window manager's activation of) a frame that a modal dialog disables brings
// the dialog forward.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/pm/core/state.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;
using Clock = std::chrono::steady_clock;

class DesktopInputTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    ResetRecorder();
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecorderClass, "Input frame", 0,
                                NULLHANDLE, kResources, &client_);
    ASSERT_TRUE(frame_ && client_);
    WinSetWindowPos(frame_, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    left_ = CreateRecorder(client_, 1, 0, 0, 200, 300, WS_VISIBLE, client_);
    right_ = CreateRecorder(client_, 2, 200, 0, 200, 300, WS_VISIBLE, client_);
    ProcessPending();
    ResetRecorder();
  }
  void TearDown() override {
    WinDestroyWindow(frame_);
    ProcessPending();
  }

  struct MouseActionAt {
    pm::MouseAction action;
    Clock::time_point at;
  };

  // A press (as the desktop reports it) and its release, at a point of the frame.
  void Press(LONG x, LONG y, MouseActionAt action) {
    pm::InputEvent e;
    e.kind = pm::InputEvent::Kind::Mouse;
    e.mouse.topLevel = frame_;
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.action = action.action;
    e.at = action.at;
    pm::InjectInput(e);
    e.mouse.action = pm::MouseAction::Up;
    pm::InjectInput(e);
    ProcessPending();
  }

  // The press messages the recorder windows saw, in order.
  std::vector<ULONG> Presses() {
    std::vector<ULONG> out;
    for (const Recorded& r : Log()) {
      if (r.msg == WM_BUTTON1DOWN || r.msg == WM_BUTTON1DBLCLK) out.push_back(r.msg);
    }
    return out;
  }

  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE, left_ = NULLHANDLE, right_ = NULLHANDLE;
};

struct SecondPress {
  const char* what;
  LONG dx, dy;  // from the first press
  int afterMs;
  ULONG message;  // what the second press becomes
};

class DoubleClickTest : public DesktopInputTest,
                        public testing::WithParamInterface<SecondPress> {};

TEST_P(DoubleClickTest, TheSecondPressIsADoubleClickOnlyCloseByAndSoon) {
  const SecondPress& c = GetParam();
  const Clock::time_point start = Clock::now();
  // The first press 10 units left of the line between the two windows.
  Press(190, 150, {pm::MouseAction::Down, start});
  // The desktop reports the second press as a double click; the window system decides.
  Press(190 + c.dx, 150 + c.dy,
        {pm::MouseAction::DoubleClick, start + std::chrono::milliseconds(c.afterMs)});
  EXPECT_EQ(Presses(), (std::vector<ULONG>{WM_BUTTON1DOWN, c.message})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    All, DoubleClickTest,
    testing::Values(SecondPress{"on the same point at once", 0, 0, 0, WM_BUTTON1DBLCLK},
                    SecondPress{"4 units away, 0.4 s later", 4, -4, 400, WM_BUTTON1DBLCLK},
                    SecondPress{"5 units away", 0, 5, 100, WM_BUTTON1DOWN},
                    SecondPress{"after the double-click time", 0, 0, 600, WM_BUTTON1DOWN},
                    SecondPress{"close by but on the next window", 12, 0, 100,
                                WM_BUTTON1DOWN}));

TEST_F(DesktopInputTest, AThirdQuickPressIsAPressOfItsOwn) {
  const Clock::time_point start = Clock::now();
  Press(50, 50, {pm::MouseAction::Down, start});
  Press(50, 50, {pm::MouseAction::DoubleClick, start + std::chrono::milliseconds(100)});
  Press(50, 50, {pm::MouseAction::DoubleClick, start + std::chrono::milliseconds(200)});
  EXPECT_EQ(Presses(), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON1DOWN}));
}

// A frame disabled by its modal dialog: the user clicks the frame, or the window manager
// activates it; the dialog must come forward, else the program looks frozen.
class DisabledOwnerTest : public DesktopInputTest,
                          public testing::WithParamInterface<const char*> {};

TEST_P(DisabledOwnerTest, BringsTheModalDialogForward) {
  HWND dialog =
      WinLoadDlg(HWND_DESKTOP, frame_, WinDefDlgProc, NULLHANDLE, kPlainDialog, nullptr);
  ASSERT_NE(dialog, NULLHANDLE);
  WinEnableWindow(frame_, FALSE);
  WinSetActiveWindow(HWND_DESKTOP, frame_);
  ProcessPending();
  ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
  if (std::string(GetParam()) == "click") {
    Press(50, 50, {pm::MouseAction::Down, Clock::now()});
    EXPECT_TRUE(Presses().empty()) << "the disabled frame took the click";
  } else {
    pm::TheInputSink().activated(frame_);
    ProcessPending();
  }
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog)
      << "after a " << GetParam() << " on the disabled frame its dialog is not active";
  WinEnableWindow(frame_, TRUE);
  WinDestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(All, DisabledOwnerTest,
                         testing::Values("click", "window manager's activation"),
                         [](const auto& info) {
                           return std::string(info.param) == "click" ? "Click" : "Activation";
                         });

}  // namespace

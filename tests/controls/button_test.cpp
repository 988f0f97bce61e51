// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/button_test.cpp: push buttons and the two- and three-state check boxes.
#include <vector>

#include "controls/harness.h"

namespace controls_test {
namespace {

// Drives real button windows with clicks, keys and messages, then compares their check state and
// what their owner was told with the expected values. The check box styles share one parameterized
// test that clicks a box once for each expected state. Commands of push buttons are read from the
// recorded events, after Pump has let queued messages arrive.
constexpr ULONG kButtonId = 601;

class ButtonTest : public ControlTest {};

struct CheckCase {
  const char* what;
  ULONG style;
  std::vector<USHORT> statesAfterClicks;  // after the first, second, ... click
};

// GoogleTest prints a parameter through this operator, so a failure names the case instead of
// dumping its bytes.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) { return os << c.what; }

class CheckBoxClicks : public ButtonTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(CheckBoxClicks, StepThroughTheirStates) {
  const CheckCase& c = GetParam();
  HWND box = Create(WC_BUTTON, c.style, "~Archive", 10, 10, 100, 20, kButtonId);
  std::vector<USHORT> seen;
  for (size_t i = 0; i < c.statesAfterClicks.size(); ++i) {
    Click(box, 5, 10);
    seen.push_back(SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, 0, 0)));
  }
  EXPECT_EQ(seen, c.statesAfterClicks) << c.what;
  // Holds for the plain styles too: their state does not move, but each click is still reported.
  EXPECT_EQ(Codes(kButtonId), std::vector<USHORT>(c.statesAfterClicks.size(), BN_CLICKED))
      << "every click tells the owner";
}

// The automatic styles step by themselves, and the last click in each of their lists shows the
// wrap: 1, 2, 0 and back to 1 for three states. The plain styles leave the state to their owner,
// which changes nothing here, so they stay at 0.
INSTANTIATE_TEST_SUITE_P(
    All, CheckBoxClicks,
    testing::Values(CheckCase{"automatic three-state", BS_AUTO3STATE, {1, 2, 0, 1}},
                    CheckCase{"plain three-state", BS_3STATE, {0, 0}},
                    CheckCase{"automatic check box", BS_AUTOCHECKBOX, {1, 0, 1}},
                    CheckCase{"plain check box", BS_CHECKBOX, {0, 0}}));

TEST_F(ButtonTest, SetCheckReturnsTheOldState) {
  HWND box = Create(WC_BUTTON, BS_3STATE, "on", 10, 10, 100, 20, kButtonId);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(2), 0)), 0);
  // The return value is the 2 set by the call before, not the new 1.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), 0)), 2);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, 0, 0)), 1);
  EXPECT_TRUE(Codes(kButtonId).empty()) << "setting the state is not a click";
}

TEST_F(ButtonTest, SpaceAndBmClickStepAnAutomaticBox) {
  HWND box =
      Create(WC_BUTTON, BS_AUTO3STATE | BS_NOPOINTERFOCUS, "x", 10, 10, 100, 20, kButtonId);
  WinSetFocus(HWND_DESKTOP, box);
  // Space takes the state from 0 to 1 and BM_CLICK takes it on to 2, so a result of 1 would mean
  // that one of them was lost.
  Key(box, VK_SPACE);
  WinSendMsg(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, 0, 0)), 2);
}

TEST_F(ButtonTest, NoPointerFocusKeepsTheFocusWhereItWas) {
  HWND box = Create(WC_BUTTON, BS_AUTO3STATE | BS_NOPOINTERFOCUS, "x", 10, 10, 100, 20, 1);
  HWND other = Create(WC_BUTTON, BS_AUTOCHECKBOX, "y", 10, 40, 100, 20, 2);
  WinSetFocus(HWND_DESKTOP, window_);
  Click(box, 5, 10);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
  Click(other, 5, 10);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other) << "a box without the style takes the focus";
}

TEST_F(ButtonTest, PushButtonCommandsItsOwner) {
  HWND button = Create(WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT, "OK", 10, 10, 80, 28, 403);
  Click(button, 40, 14);
  WinSetFocus(HWND_DESKTOP, button);
  Key(button, VK_SPACE);
  Key(button, VK_ENTER);
  // The button is 80 wide, so x 200 lies outside it and this click must not add a fourth command.
  Click(button, 200, 14);  // released outside: no press
  Pump();
  const std::vector<Event> commands = Events(WM_COMMAND);
  ASSERT_EQ(commands.size(), 3u) << "a click, Space and Enter each press it once";
  EXPECT_EQ(commands[0].id, 403);
  EXPECT_EQ(commands[0].code, CMDSRC_PUSHBUTTON);
  EXPECT_EQ(commands[0].flag, TRUE) << "the first came from the mouse";
  EXPECT_EQ(commands[1].flag, FALSE);
  EXPECT_EQ(commands[2].flag, FALSE);
}

TEST_F(ButtonTest, DisabledButtonDoesNothing) {
  HWND button = Create(WC_BUTTON, BS_PUSHBUTTON, "Abort", 10, 10, 80, 28, 505);
  WinEnableWindow(button, FALSE);
  Click(button, 40, 14);
  WinSendMsg(button, BM_CLICK, 0, 0);
  // Without this, a WM_COMMAND still waiting in the queue would go unnoticed and the check for no
  // events would pass wrongly.
  Pump();
  EXPECT_TRUE(Events(WM_COMMAND).empty());
}

}  // namespace
}  // namespace controls_test

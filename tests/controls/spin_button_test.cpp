// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/spin_button_test.cpp: the numeric spin button's limits, arrows, typing
// and the validity of what it holds.
#include <limits>
#include <string>

#include "controls/harness.h"

namespace controls_test {
namespace {

// Drives a numeric spin button through window messages and simulated input, then checks the text
// it shows and the number it hands back. Each test builds its control with MakeSpin and reads it
// with Query, whose result says whether the field's content is valid. Later checks in a test build
// on the state left by earlier ones, so their order matters.
constexpr ULONG kSpinStyle = SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT;

class SpinButtonTest : public ControlTest {
 protected:
  // The limits message takes the upper limit first, the reverse of this function's parameters.
  HWND MakeSpin(LONG lower, LONG upper, LONG value) {
    HWND spin = Create(WC_SPINBUTTON, kSpinStyle, "", 10, 10, 60, 24, 701);
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
    return spin;
  }
  // The default mode can change the control: a successful query rewrites "07" as "7".
  static bool Query(HWND spin, LONG* value, USHORT how = SPBQ_UPDATEIFVALID) {
    return WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(value), MPFROM2SHORT(0, how)) != nullptr;
  }
};

struct ValidityCase {
  LONG lower, upper, current;
  const char* text;
  bool valid;
  // What the query stores even when it fails: the number as typed, or for empty text the current
  // value, replaced by the lower limit if out of range (40 in 1..31 gives 1).
  LONG handedBack;
};

std::ostream& operator<<(std::ostream& os, const ValidityCase& c) {
  return os << "\"" << c.text << "\" in " << c.lower << ".." << c.upper;
}

class SpinButtonValidity : public SpinButtonTest,
                           public testing::WithParamInterface<ValidityCase> {};

TEST_P(SpinButtonValidity, ReportsWhetherTheFieldHoldsAValue) {
  const ValidityCase& c = GetParam();
  HWND spin = MakeSpin(c.lower, c.upper, c.current);
  WinSetWindowText(spin, c.text);
  // No case expects 12345, so a query that leaves the variable untouched fails in every row.
  LONG value = 12345;
  EXPECT_EQ(Query(spin, &value), c.valid) << "\"" << c.text << "\"";
  EXPECT_EQ(value, c.handedBack) << "\"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    All, SpinButtonValidity,
    testing::Values(
        ValidityCase{1, 31, 20, "15", true, 15}, ValidityCase{1, 31, 20, "31", true, 31},
        ValidityCase{1, 31, 20, " 7 ", true, 7}, ValidityCase{0, 23, 5, "0", true, 0},
        ValidityCase{1, 31, 20, "", false, 20}, ValidityCase{1, 31, 40, "", false, 1},
        ValidityCase{1, 31, 20, "0", false, 0}, ValidityCase{1, 31, 20, "32", false, 32},
        ValidityCase{81, 99, 90, "80", false, 80}, ValidityCase{1, 31, 20, "-3", false, -3},
        ValidityCase{1, 31, 20, "99999999999", false, std::numeric_limits<LONG>::max()}));

// Setting a value doesn't clamp it: 45 in 1..12 stays visible, and the query fails yet still hands
// back 45.
TEST_F(SpinButtonTest, AValueOutsideTheLimitsIsShownAsGiven) {
  HWND spin = MakeSpin(1, 12, 5);
  WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(45), 0);
  EXPECT_EQ(Text(spin), "45");
  LONG value = 0;
  EXPECT_FALSE(Query(spin, &value));
  EXPECT_EQ(value, 45);
}

TEST_F(SpinButtonTest, OnlyDigitsCanBeTyped) {
  HWND spin = MakeSpin(1, 31, 1);
  WinSetFocus(HWND_DESKTOP, spin);
  // Without emptying the field, the initial "1" would take up one of the two digits that the limit
  // 31 allows.
  WinSetWindowText(spin, "");
  const HWND field = WinQueryFocus(HWND_DESKTOP);
  ASSERT_EQ(WinQueryWindow(field, QW_PARENT), spin)
      << "the focus is in the spin button's field";
  Type(field, "1a-2");
  EXPECT_EQ(Text(spin), "12");
  Type(field, "3");
  EXPECT_EQ(Text(spin), "12") << "no more digits than the limits have";
}

// The steps form one chain: 30, 31, 1, 31, 30, 31, 30.
TEST_F(SpinButtonTest, ArrowsStepWithinTheLimits) {
  HWND spin = MakeSpin(1, 31, 30);
  LONG value = 0;
  WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(1), 0);
  EXPECT_EQ(Text(spin), "31");
  WinSendMsg(spin, SPBM_SPINUP, MPFROMLONG(1), 0);
  EXPECT_EQ(Text(spin), "1") << "up from the upper limit wraps to the lower one";
  WinSendMsg(spin, SPBM_SPINDOWN, MPFROMLONG(1), 0);
  EXPECT_EQ(Text(spin), "31");
  WinSetFocus(HWND_DESKTOP, spin);
  Key(WinQueryFocus(HWND_DESKTOP), VK_DOWN);
  EXPECT_EQ(Text(spin), "30") << "the Down key in the field spins down";
  // Window coordinates count from the bottom, so y 20 in a control 24 high lies near the top.
  Click(spin, 55, 20);  // the up arrow at the top right
  EXPECT_TRUE(Query(spin, &value));
  EXPECT_EQ(value, 31);
  Click(spin, 55, 4);  // the down arrow at the bottom right
  EXPECT_TRUE(Query(spin, &value));
  EXPECT_EQ(value, 30);
}

// The final "7" is the value stored by the second query, not the initial 10; 75 exceeds 59 and is
// never stored.
TEST_F(SpinButtonTest, UpdateModesDecideWhetherTheValueIsTaken) {
  HWND spin = MakeSpin(0, 59, 10);
  WinSetWindowText(spin, "07");
  LONG value = 0;
  EXPECT_TRUE(Query(spin, &value, SPBQ_DONOTUPDATE));
  EXPECT_EQ(Text(spin), "07") << "not updated";
  EXPECT_TRUE(Query(spin, &value, SPBQ_UPDATEIFVALID));
  EXPECT_EQ(Text(spin), "7");
  WinSetWindowText(spin, "75");
  EXPECT_FALSE(Query(spin, &value, SPBQ_UPDATEIFVALID));
  EXPECT_EQ(Text(spin), "75") << "an invalid value is left for the user to correct";
  EXPECT_FALSE(Query(spin, &value, SPBQ_ALWAYSUPDATE));
  EXPECT_EQ(Text(spin), "7") << "always-update puts the last valid value back";
}

}  // namespace
}  // namespace controls_test

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/menu_test.cpp: the menu bar's items, choosing them by message, keys and
// mouse, and the disabled item and bar.
#include <string>
#include <vector>

#include "controls/harness.h"
#include "controls/test_resources.h"
#include "platform/pm/core/control_state.h"

namespace controls_test {
namespace {

// Puts one menu bar built from TestMenu() on the test window and drives it by messages, keys and
// clicks. A test acts on bar_, then reads the outcome from three places: the recorded WM_COMMAND
// events, the focus window and the topmost child. Commands() does not itself clear the record, so
// a test that counts a second round calls ClearEvents() first.
class MenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The origin is bottom left, so a bar 30 high at y 270 ends at y 300. A failed ASSERT below
    // makes googletest skip the test body, so the tests can use bar_ without checking it.
    bar_ = Create(WC_MENU, 0, "", 0, 270, 400, 30, FID_MENU, const_cast<MenuRes*>(TestMenu()));
    ASSERT_NE(bar_, NULLHANDLE);
  }
  // The TRUE beside the id extends the search to submenus; without it a nested item such as 235
  // would not be found. A zero result means that nothing was chosen.
  bool Select(USHORT id) {
    return WinSendMsg(bar_, MM_SELECTITEM, MPFROM2SHORT(id, TRUE), MPFROMSHORT(FALSE)) !=
           nullptr;
  }
  // The answer holds just the bits named in mask, so querying MIA_CHECKED gives either MIA_CHECKED
  // or 0.
  USHORT Attr(USHORT id, USHORT mask, bool includeSubmenus = true) {
    return SHORT1FROMMR(WinSendMsg(bar_, MM_QUERYITEMATTR, MPFROM2SHORT(id, includeSubmenus),
                                   MPFROMSHORT(mask)));
  }
  // Pumps first so that commands still waiting in the queue are recorded, then returns their ids
  // in order of arrival. Each one must also name a menu as its source.
  std::vector<USHORT> Commands() {
    Pump();
    std::vector<USHORT> ids;
    for (const Event& e : Events(WM_COMMAND)) {
      EXPECT_EQ(e.code, CMDSRC_MENU);
      ids.push_back(e.id);
    }
    return ids;
  }
  // The topmost child of the test window: the pull-down opened last, if any.
  HWND TopPullDown() {
    HWND top = WinQueryWindow(window_, QW_TOP);
    // The buffer starts zeroed, so a name that was never filled in compares unequal and yields
    // NULLHANDLE.
    char name[32] = {};
    WinQueryClassName(top, sizeof name, name);
    return std::string(name) == "#MenuPullDown" ? top : NULLHANDLE;
  }
  HWND bar_ = NULLHANDLE;
};

TEST_F(MenuTest, ChoosingByMessageCommandsTheOwner) {
  EXPECT_TRUE(Select(203));
  EXPECT_TRUE(Select(235)) << "an item two submenus deep";
  EXPECT_FALSE(Select(205)) << "a disabled item";
  EXPECT_FALSE(Select(999)) << "no such item";
  // The two refused choices must leave no trace here: exactly two commands, in the order they were
  // chosen.
  EXPECT_EQ(Commands(), (std::vector<USHORT>{203, 235}));
  EXPECT_EQ(TopPullDown(), NULLHANDLE) << "no pull-down is left open";
}

TEST_F(MenuTest, ADisabledBarOrSubmenuChoosesNothing) {
  // 232 is the submenu that holds 235. Mask and data both carry MIA_DISABLED, which sets that bit
  // and leaves the item's other attributes alone.
  WinSendMsg(bar_, MM_SETITEMATTR, MPFROM2SHORT(232, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  EXPECT_FALSE(Select(235)) << "its submenu is disabled";
  WinEnableWindow(bar_, FALSE);
  EXPECT_FALSE(Select(203));
  // Puts the focus on a known window first, so that finding it on the bar afterwards could only be
  // the work of F10.
  WinSetFocus(HWND_DESKTOP, window_);
  WinSendMsg(bar_, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_F10));
  EXPECT_NE(WinQueryFocus(HWND_DESKTOP), bar_) << "a disabled bar cannot be activated";
  WinEnableWindow(bar_, TRUE);
  EXPECT_TRUE(Select(203));
  // A single 203 shows that the choices refused while disabled were dropped, not kept until the
  // bar was enabled again.
  EXPECT_EQ(Commands(), std::vector<USHORT>{203});
}

struct AttrCase {
  USHORT id;
  bool includeSubmenus;
  USHORT mask, data;
  // Whether MM_SETITEMATTR must report success, that is, a nonzero result.
  bool found;
  USHORT checkedAfter;  // MIA_CHECKED as queried with submenus
};

class MenuAttributes : public MenuTest, public testing::WithParamInterface<AttrCase> {};

TEST_P(MenuAttributes, SetAndQuery) {
  const AttrCase& c = GetParam();
  EXPECT_EQ(WinSendMsg(bar_, MM_SETITEMATTR, MPFROM2SHORT(c.id, c.includeSubmenus),
                       MPFROM2SHORT(c.mask, c.data)) != nullptr,
            c.found)
      << "item " << c.id;
  // Queries with submenus even when the attribute was set without them. For 235 with
  // includeSubmenus false this shows that the failed call left the nested item unchecked.
  EXPECT_EQ(Attr(c.id, MIA_CHECKED), c.checkedAfter) << "item " << c.id;
}

// Item 241 starts checked: the first case clears that, and the fourth sets only MIA_DISABLED and
// expects the check mark to survive. The last case has both bits in the mask but only MIA_CHECKED
// in the data.
INSTANTIATE_TEST_SUITE_P(
    All, MenuAttributes,
    testing::Values(AttrCase{241, true, MIA_CHECKED, 0, true, 0},
                    AttrCase{235, true, MIA_CHECKED, MIA_CHECKED, true, MIA_CHECKED},
                    AttrCase{235, false, MIA_CHECKED, MIA_CHECKED, false, 0},
                    AttrCase{241, true, MIA_DISABLED, MIA_DISABLED, true, MIA_CHECKED},
                    AttrCase{236, true, MIA_CHECKED | MIA_DISABLED, MIA_CHECKED, true,
                             MIA_CHECKED}));

TEST_F(MenuTest, ItemTextsAndCount) {
  // Counts the bar's own items only; nested ones such as 203 and 235 are not included.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar_, MM_QUERYITEMCOUNT, 0, 0)), 2u);
  EXPECT_TRUE(WinSendMsg(bar_, MM_SETITEMTEXT, MPFROMSHORT(241), MPFROMP("~verify\tCtrl+V")));
  char buffer[64];
  // The length leaves out the terminating zero: 7 characters for "~verify", 1 for the tab and 6
  // for "Ctrl+V" make 14.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bar_, MM_QUERYITEMTEXT, MPFROM2SHORT(241, sizeof buffer),
                                  MPFROMP(buffer))),
            14u);
  EXPECT_STREQ(buffer, "~verify\tCtrl+V");
  // A buffer of 5 holds 4 characters and the terminating zero, so the text is cut to "~Cop" and
  // the result is 4.
  EXPECT_EQ(
      LONGFROMMR(WinSendMsg(bar_, MM_QUERYITEMTEXT, MPFROM2SHORT(203, 5), MPFROMP(buffer))),
      4u);
  EXPECT_STREQ(buffer, "~Cop");
}

TEST_F(MenuTest, KeyboardWalksThePullDowns) {
  WinSetFocus(HWND_DESKTOP, window_);
  const auto key = [this](USHORT vk) { Key(bar_, vk); };
  EXPECT_TRUE(Key(bar_, VK_F10)) << "F10 activates the bar";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), bar_);
  key(VK_DOWN);  // opens Files on Copy
  ASSERT_NE(TopPullDown(), NULLHANDLE);
  key(VK_DOWN);  // Erase, disabled
  key(VK_ENTER);
  // The pull-down has to stay open after this Enter, because the next Down continues from the
  // disabled item.
  EXPECT_TRUE(Commands().empty()) << "Enter on a disabled item does nothing";
  key(VK_DOWN);  // over the separator to Exit
  key(VK_ENTER);
  EXPECT_EQ(Commands(), std::vector<USHORT>{230});
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_) << "the focus goes back where it was";
  EXPECT_EQ(TopPullDown(), NULLHANDLE);
}

TEST_F(MenuTest, MnemonicsOpenAndChoose) {
  WinSetFocus(HWND_DESKTOP, window_);
  EXPECT_TRUE(WinSendMsg(bar_, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_ALT), MPFROM2SHORT('o', 0)))
      << "Alt+O opens Options";
  HWND options = TopPullDown();
  ASSERT_NE(options, NULLHANDLE);
  Type(bar_, "w");  // the sort submenu
  EXPECT_NE(TopPullDown(), options) << "the submenu opens over its pull-down";
  // 236 lies in the submenu, so the letter must go to the pull-down opened last.
  Type(bar_, "E");
  EXPECT_EQ(Commands(), std::vector<USHORT>{236});
  EXPECT_FALSE(WinSendMsg(bar_, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_ALT), MPFROM2SHORT('q', 0)))
      << "an Alt+letter that no item has is not the menu's";
}

TEST_F(MenuTest, EscClosesOneLevelAtATime) {
  WinSetFocus(HWND_DESKTOP, window_);
  WinSendMsg(bar_, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_ALT), MPFROM2SHORT('f', 0));
  ASSERT_NE(TopPullDown(), NULLHANDLE);
  // The first Esc closes only the pull-down; it takes the second to give the focus back to the
  // window.
  Key(bar_, VK_ESC);
  EXPECT_EQ(TopPullDown(), NULLHANDLE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), bar_) << "the bar stays active";
  Key(bar_, VK_ESC);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, MouseOpensAndChooses) {
  const auto font = pm::FontOf(bar_);
  Click(bar_, 12, 15);  // on "Files"
  HWND files = TopPullDown();
  ASSERT_NE(files, NULLHANDLE) << "a click on a bar item opens its pull-down";
  RECTL r;
  WinQueryWindowRect(files, &r);
  const LONG row = font->metrics().height + 6;
  // Rows count down from the top edge, below a 2 pixel frame. With a row of 20 and yTop 80, the
  // middle of the second row is 80 - 2 - 20 - 10 = 48 and that of the first is 68.
  Click(files, 30, r.yTop - 2 - row - row / 2);  // the second row: Erase, disabled
  EXPECT_TRUE(Commands().empty());
  Click(files, 30, r.yTop - 2 - row / 2);  // the first row: Copy
  Pump();
  // Reads the events directly instead of through Commands(), which drops the flag checked below.
  const std::vector<Event> commands = Events(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 203);
  EXPECT_EQ(commands[0].flag, TRUE) << "chosen with the mouse";
}

TEST_F(MenuTest, WhileOpenTheMenuHoldsTheMouse) {
  const auto font = pm::FontOf(bar_);
  WinSetFocus(HWND_DESKTOP, window_);
  Click(bar_, 12, 15);
  HWND files = TopPullDown();
  ASSERT_NE(files, NULLHANDLE);
  // The window system hands every click to the bar now, in the bar's coordinates.
  RECTL r;
  WinQueryWindowRect(files, &r);
  POINTL copy{30, r.yTop - 2 - (font->metrics().height + 6) / 2};
  // The point is worked out in the pull-down's coordinates and must be converted, since the click
  // is sent to the bar.
  WinMapWindowPoints(files, bar_, &copy, 1);
  Click(bar_, copy.x, copy.y);
  EXPECT_EQ(Commands(), std::vector<USHORT>{203}) << "a click on Copy through the bar";
  ClearEvents();
  Click(bar_, 12, 15);
  ASSERT_NE(TopPullDown(), NULLHANDLE);
  // Bar coordinates: y -200 from the bar's bottom at 270 is y 70 in the test window.
  Click(bar_, 350, -200);  // on the window below, far from the menu
  EXPECT_EQ(TopPullDown(), NULLHANDLE) << "a click outside closes the menu";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace controls_test

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/combo_box_test.cpp: the drop-down and drop-down-list combination boxes.
#include <string>
#include <vector>

#include "controls/harness.h"

namespace controls_test {
namespace {

// Exercises combination boxes through the windows they are made of: keys go to whichever window
// has the focus, clicks go to the list or the field found by its child identifier. Each test
// builds a box holding the same three items, acts on it, and then checks the box's text, whether
// its list is showing, and what the owner was told. Keys the box uses itself must not appear in
// KeysSeen, while those it has no use for must.
constexpr ULONG kComboId = 111;

class ComboBoxTest : public ControlTest {
 protected:
  // The items are dir (0), copy a b (1) and erase x (2), and the expected indexes and texts in the
  // tests depend on that order. Events are cleared last, so notifications caused by filling and
  // focusing the box are not counted as a test's own.
  HWND MakeCombo(ULONG style) {
    HWND combo = Create(WC_COMBOBOX, style, "", 10, 10, 240, 140, kComboId);
    for (const char* item : {"dir", "copy a b", "erase x"}) {
      WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    }
    WinSetFocus(HWND_DESKTOP, combo);
    ClearEvents();
    return combo;
  }
  static HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }
  static bool ListShowing(HWND combo) {
    return WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0) != nullptr;
  }
  // Window coordinates grow upwards, so rows are counted down from the top edge, less 2 for the
  // border. The result is the middle of row i: with a top of 100 and rows 16 high, row 1 gives 100
  // - 2 - 16 - 8 = 74. It assumes the list is not scrolled.
  static LONG ItemY(HWND list, int i) {
    RECTL r;
    WinQueryWindowRect(list, &r);
    const LONG h = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHEIGHT, 0, 0)));
    return r.yTop - 2 - i * h - h / 2;
  }
};

TEST_F(ComboBoxTest, EnterInTheFieldSendsCbnEnter) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  ASSERT_EQ(WinQueryWindow(Focus(), QW_PARENT), combo) << "the focus goes into the field";
  Type(Focus(), "dir c:");
  EXPECT_EQ(Text(combo), "dir c:");
  Key(Focus(), VK_ENTER);
  const std::vector<USHORT> codes = Codes(kComboId);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_ENTER), codes.end())
      << "Enter in the command line box must run the command";
  EXPECT_TRUE(KeysSeen().empty()) << "Enter is the box's own key";
}

TEST_F(ComboBoxTest, ListMessagesActOnItsList) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYITEMCOUNT, 0, 0)), 3u);
  HWND list = WinWindowFromID(combo, CBID_LIST);
  ASSERT_NE(list, NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), 3u);
  // The prefix search ignores case: COPY finds "copy a b" at index 1.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(combo, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, LIT_FIRST),
                                    MPFROMP("COPY"))),
            1);
  // Text set on the box must arrive in its entry field, since that is where the user sees and
  // edits it.
  WinSetWindowText(combo, "typed");
  EXPECT_EQ(Text(WinWindowFromID(combo, CBID_EDIT)), "typed");
}

TEST_F(ComboBoxTest, ChoosingFromTheListCopiesTheItem) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  HWND list = WinWindowFromID(combo, CBID_LIST);
  Key(Focus(), VK_DOWN, KC_ALT);
  ASSERT_TRUE(ListShowing(combo)) << "Alt+Down opens the list";
  Click(list, 30, ItemY(list, 1));
  EXPECT_EQ(Text(combo), "copy a b");
  DoubleClick(list, 30, ItemY(list, 2));
  EXPECT_EQ(Text(combo), "erase x");
  EXPECT_FALSE(ListShowing(combo)) << "a double click closes the list";
  const std::vector<USHORT> codes = Codes(kComboId);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_ENTER), codes.end())
      << "a double click on an item runs it";
}

TEST_F(ComboBoxTest, KeysTheBoxDoesNotUseGoToItsOwner) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  (void)combo;
  Key(Focus(), VK_ESC);
  Key(Focus(), VK_TAB);
  Key(Focus(), VK_F9);
  EXPECT_EQ(KeysSeen(), (std::vector<USHORT>{VK_ESC, VK_TAB, VK_F9}));
  Type(Focus(), std::string(40, 'a'));
  EXPECT_EQ(Text(combo), std::string(32, 'a')) << "the field keeps the default limit of 32";
}

TEST_F(ComboBoxTest, DropDownListIsChosenNotTyped) {
  HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  Type(Focus(), "zz");
  EXPECT_EQ(Text(combo), "");
  // With nothing chosen yet, the first Down picks item 0 rather than item 1; the next Down and Up
  // then move by one.
  Key(Focus(), VK_DOWN);
  EXPECT_EQ(Text(combo), "dir");
  Key(Focus(), VK_DOWN);
  EXPECT_EQ(Text(combo), "copy a b");
  Key(Focus(), VK_UP);
  EXPECT_EQ(Text(combo), "dir");
  Key(Focus(), VK_ENTER);
  const std::vector<USHORT> codes = Codes(kComboId);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_ENTER), codes.end());
  Type(Focus(), "e");
  EXPECT_EQ(Text(combo), "erase x") << "a letter picks the item it begins";
  Click(WinWindowFromID(combo, CBID_EDIT), 10, 5);
  EXPECT_TRUE(ListShowing(combo)) << "a click on the field opens the list";
  Key(Focus(), VK_ESC);
  EXPECT_FALSE(ListShowing(combo));
  EXPECT_TRUE(KeysSeen().empty()) << "Esc closed the list and went no further";
}

TEST_F(ComboBoxTest, ADisabledBoxTakesNoInput) {
  HWND combo = MakeCombo(CBS_DROPDOWN);
  // The field's handle is taken while it has the focus, because disabling the box may move the
  // focus and Focus() could then name another window.
  HWND field = Focus();
  WinEnableWindow(combo, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(combo, CBID_EDIT)))
      << "the field is disabled (and drawn so) with its box";
  Type(field, "x");
  Key(field, VK_DOWN, KC_ALT);
  EXPECT_EQ(Text(combo), "");
  EXPECT_FALSE(ListShowing(combo));
  // Enabling the box must enable its field again too; the same key to the same handle now types.
  WinEnableWindow(combo, TRUE);
  Type(field, "x");
  EXPECT_EQ(Text(combo), "x");
}

}  // namespace
}  // namespace controls_test

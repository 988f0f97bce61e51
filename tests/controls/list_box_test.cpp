// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/list_box_test.cpp: the list box's selection by mouse and keys, its
// messages and its notifications.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "controls/harness.h"

namespace controls_test {
namespace {

// Drives a list box through window messages, simulated clicks and keys, then compares its
// selection, cursor, scroll position and notifications with exact expected values. MakeList builds
// the list and stores the pixel geometry from which ItemY works out click positions, so it has to
// run before ItemY. Selection and Cursor read the state back by message, and Codes returns the
// notifications recorded by the test window. Those recordings pile up until ClearEvents, so tests
// that check one action at a time clear them in between. Table-driven suites cover selection,
// searching, the wheel and row rectangles.
constexpr ULONG kListId = 101;
const char* const kNames[] = {"alpha",   "bravo", "charlie", "delta", "echo",
                              "foxtrot", "golf",  "hotel",   "india", "juliet"};
// Page size that the expected numbers build on: with 10 items the last full page starts at 10 - 5
// = 5, with 30 items at 25.
constexpr int kVisibleRows = 5;

class ListBoxTest : public ControlTest {
 protected:
  // Fills the list first and sizes it afterwards, because the row height is known only by asking
  // the control. Names repeat after ten items, so item 12 is "charlie" again. A count of 0 gives
  // an empty list that still has its final size.
  HWND MakeList(ULONG style, int count = 10) {
    HWND list = Create(WC_LISTBOX, style, "", 10, 10, 200, 100, kListId);
    for (int i = 0; i < count; ++i) {
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(kNames[i % 10]));
    }
    itemHeight_ = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHEIGHT, 0, 0)));
    // Exactly kVisibleRows rows inside the two-pixel frame.
    WinSetWindowPos(list, NULLHANDLE, 10, 10, 200, kVisibleRows * itemHeight_ + 4, SWP_SIZE);
    // Must match the height passed to WinSetWindowPos, since ItemY measures down from this top
    // edge.
    height_ = kVisibleRows * itemHeight_ + 4;
    return list;
  }

  // A point on item i, which must be visible.
  LONG ItemY(HWND list, int i) const {
    // Takes the current scroll position into account, so the same item gives another y once the
    // list has scrolled. The top index has to be asked for again on each call.
    const LONG top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
    // Window y grows upward, so rows are counted down from the top edge, less the two-pixel frame.
    // With 16-pixel rows height_ is 84, and item 2 with top index 0 gives 84 - 2 - 32 - 8 = 42,
    // the middle of the third row.
    return height_ - 2 - (i - top) * itemHeight_ - itemHeight_ / 2;
  }

  // Walks the selected items: LIT_FIRST asks for the first one, and passing back the index just
  // received asks for the next one after it. An empty set means nothing is selected.
  static std::set<int> Selection(HWND list) {
    std::set<int> out;
    SHORT i = LIT_FIRST;
    while (true) {
      // The cast restores the sign. SHORT1FROMMR gives an unsigned 16-bit number, so without it a
      // negative LIT_NONE would arrive as a large positive index and the comparison below would
      // not end the walk.
      i = static_cast<SHORT>(
          SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(i), MPVOID)));
      if (i == LIT_NONE) break;
      out.insert(i);
      // Cuts the walk off at 101 distinct indices. The lists read through this helper hold at most
      // 30 items, so no expected selection comes near the limit.
      if (out.size() > 100) break;
    }
    return out;
  }

  // The cursor is the item with the focus frame and is separate from the selection: Ctrl+arrow
  // moves it without selecting anything, and toggling an item off leaves it there.
  static int Cursor(HWND list) {
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR), MPVOID)));
  }

  LONG itemHeight_ = 0;
  LONG height_ = 0;
};

// One user action: a click on an item (with shift keys) or a key.
struct Step {
  // Decides which fields count: a click uses item and flags, a key press uses vk and flags.
  bool click;
  int item;  // for a click
  USHORT vk;
  USHORT flags;
};
// ClickOn and Press fill the unused field with 0, so a case table reads as a list of actions.
Step ClickOn(int item, USHORT flags = 0) { return {true, item, 0, flags}; }
Step Press(USHORT vk, USHORT flags = 0) { return {false, 0, vk, flags}; }

struct SelectionCase {
  const char* what;
  ULONG style;
  std::vector<Step> steps;
  // The complete selection after the last step; an extra selected item fails the case just as a
  // missing one does.
  std::set<int> selected;
  int cursor;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct. It has to stay in the same namespace as SelectionCase to be found.
std::ostream& operator<<(std::ostream& os, const SelectionCase& c) { return os << c.what; }

class ListBoxSelection : public ListBoxTest,
                         public testing::WithParamInterface<SelectionCase> {};

TEST_P(ListBoxSelection, FollowsTheUsersClicksAndKeys) {
  const SelectionCase& c = GetParam();
  HWND list = MakeList(c.style);
  WinSetFocus(HWND_DESKTOP, list);
  // Positions are worked out step by step, not in advance, because an earlier key may have
  // scrolled the list.
  for (const Step& step : c.steps) {
    if (step.click) {
      Click(list, 20, ItemY(list, step.item), step.flags);
    } else {
      Key(list, step.vk, step.flags);
    }
  }
  EXPECT_EQ(Selection(list), c.selected) << c.what << ": the wrong items are highlighted";
  EXPECT_EQ(Cursor(list), c.cursor) << c.what << ": the cursor frame is on the wrong item";
}

constexpr ULONG kExtended = LS_EXTENDEDSEL;
// Single selection is the absence of both style bits, so it has no LS_ constant of its own.
constexpr ULONG kSingle = 0;
constexpr ULONG kMultiple = LS_MULTIPLESEL;

// Range cases depend on the anchor, the item a Shift range starts from. Clicking 2, then Shift+4,
// then Shift+0 gives {2,3,4} and then {0,1,2}: the range is redrawn from 2, not from 4. Ctrl+click
// moves the anchor, so 0, Ctrl+2, Ctrl+Shift+4 keeps 0 and adds 2 to 4. Toggling item 1 off with
// Ctrl still puts the cursor on 1. Page Down from 0 lands on 4, which keeps one row of the old
// page in view.
INSTANTIATE_TEST_SUITE_P(
    All, ListBoxSelection,
    testing::Values(
        SelectionCase{"click selects one", kExtended, {ClickOn(3)}, {3}, 3},
        SelectionCase{
            "a second click clears the first", kExtended, {ClickOn(1), ClickOn(3)}, {3}, 3},
        SelectionCase{"shift+click selects from the anchor",
                      kExtended,
                      {ClickOn(1), ClickOn(4, KC_SHIFT)},
                      {1, 2, 3, 4},
                      4},
        SelectionCase{"shift+click upward keeps the anchor",
                      kExtended,
                      {ClickOn(2), ClickOn(4, KC_SHIFT), ClickOn(0, KC_SHIFT)},
                      {0, 1, 2},
                      0},
        SelectionCase{
            "ctrl+click adds one", kExtended, {ClickOn(1), ClickOn(3, KC_CTRL)}, {1, 3}, 3},
        SelectionCase{"ctrl+click toggles off",
                      kExtended,
                      {ClickOn(1), ClickOn(3, KC_CTRL), ClickOn(1, KC_CTRL)},
                      {3},
                      1},
        SelectionCase{"ctrl+shift+click adds a range",
                      kExtended,
                      {ClickOn(0), ClickOn(2, KC_CTRL), ClickOn(4, KC_CTRL | KC_SHIFT)},
                      {0, 2, 3, 4},
                      4},
        SelectionCase{"a plain arrow moves the selection",
                      kExtended,
                      {ClickOn(1), Press(VK_DOWN), Press(VK_DOWN)},
                      {3},
                      3},
        SelectionCase{"shift+arrows extend from the anchor",
                      kExtended,
                      {ClickOn(2), Press(VK_DOWN, KC_SHIFT), Press(VK_DOWN, KC_SHIFT)},
                      {2, 3, 4},
                      4},
        SelectionCase{"shift+up extends upward",
                      kExtended,
                      {ClickOn(4), Press(VK_UP, KC_SHIFT), Press(VK_UP, KC_SHIFT)},
                      {2, 3, 4},
                      2},
        SelectionCase{"up at the top stays", kExtended, {ClickOn(0), Press(VK_UP)}, {0}, 0},
        SelectionCase{
            "end goes to the last item", kExtended, {ClickOn(0), Press(VK_END)}, {9}, 9},
        SelectionCase{"home goes to the first item",
                      kExtended,
                      {ClickOn(3), Press(VK_END), Press(VK_HOME)},
                      {0},
                      0},
        SelectionCase{"page down moves by a page less one row",
                      kExtended,
                      {ClickOn(0), Press(VK_PAGEDOWN)},
                      {kVisibleRows - 1},
                      kVisibleRows - 1},
        SelectionCase{"ctrl+arrow moves the cursor only, ctrl+space adds",
                      kExtended,
                      {ClickOn(1), Press(VK_DOWN, KC_CTRL), Press(VK_DOWN, KC_CTRL),
                       Press(VK_SPACE, KC_CTRL)},
                      {1, 3},
                      3},
        SelectionCase{
            "space selects the cursor item alone",
            kExtended,
            {ClickOn(1), ClickOn(2, KC_CTRL), Press(VK_DOWN, KC_CTRL), Press(VK_SPACE)},
            {3},
            3},
        SelectionCase{"single: ctrl+click still selects one",
                      kSingle,
                      {ClickOn(1), ClickOn(3, KC_CTRL)},
                      {3},
                      3},
        SelectionCase{"single: shift+arrow moves one",
                      kSingle,
                      {ClickOn(1), Press(VK_DOWN, KC_SHIFT)},
                      {2},
                      2},
        SelectionCase{"multiple: clicks toggle",
                      kMultiple,
                      {ClickOn(1), ClickOn(3), ClickOn(1)},
                      {3},
                      1}));

// Compares whole vectors of codes, so an additional or reordered notification fails too. The
// recorder is cleared between actions, except where the line before has just shown it to be empty.
TEST_F(ListBoxTest, TellsTheOwnerAboutSelectionFocusAndEnter) {
  HWND list = MakeList(kExtended);
  WinSetFocus(HWND_DESKTOP, list);
  EXPECT_EQ(Codes(kListId), std::vector<USHORT>{LN_SETFOCUS});
  ClearEvents();
  Click(list, 20, ItemY(list, 2));
  EXPECT_EQ(Codes(kListId), std::vector<USHORT>{LN_SELECT});
  ClearEvents();
  Click(list, 20, ItemY(list, 2));
  EXPECT_TRUE(Codes(kListId).empty()) << "a click on the only selected item changes nothing";
  Key(list, VK_ENTER);
  EXPECT_EQ(Codes(kListId), std::vector<USHORT>{LN_ENTER});
  ClearEvents();
  // Item 2 is selected at this point, so the double click on 4 changes the selection as well as
  // opening the item. LN_SELECT has to come first, so that an owner handling LN_ENTER finds the
  // new item selected.
  DoubleClick(list, 20, ItemY(list, 4));
  EXPECT_EQ(Codes(kListId), (std::vector<USHORT>{LN_SELECT, LN_ENTER}))
      << "a double click selects the item, then opens it";
  EXPECT_EQ(Selection(list), std::set<int>{4});
  ClearEvents();
  WinSetFocus(HWND_DESKTOP, window_);
  EXPECT_EQ(Codes(kListId), std::vector<USHORT>{LN_KILLFOCUS});
}

TEST_F(ListBoxTest, KeysItDoesNotUseReachTheOwner) {
  // The horizontal scroll style matters here: it gives the list a use for Left, which is therefore
  // expected to stay with the control.
  HWND list = MakeList(kExtended | LS_HORZSCROLL);
  WinSetFocus(HWND_DESKTOP, list);
  Key(list, VK_TAB);
  Key(list, VK_ESC);
  Key(list, VK_F5);
  Key(list, VK_DOWN);
  Key(list, VK_LEFT);
  EXPECT_EQ(KeysSeen(), (std::vector<USHORT>{VK_TAB, VK_ESC, VK_F5}))
      << "Tab, Esc and F5 must reach the owner; Down and Left (scrolling) must not";
  ClearEvents();
  // Sent by hand because Key sends virtual keys, while this is a character: KC_CHAR is set, 's' is
  // in the low word and the virtual key in the high word is 0.
  WinSendMsg(list, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_CTRL), MPFROM2SHORT('s', 0));
  EXPECT_EQ(KeysSeen(), std::vector<USHORT>{'s'}) << "Ctrl+S belongs to the owner";
}

TEST_F(ListBoxTest, DisabledIgnoresMouseAndKeys) {
  HWND list = MakeList(kExtended);
  // Selects item 1 while the list is still enabled, so there is a state to preserve. If the
  // disabled list reacted, the selection would become {3} after the click, or move on with Down.
  Click(list, 20, ItemY(list, 1));
  WinEnableWindow(list, FALSE);
  Click(list, 20, ItemY(list, 3));
  Key(list, VK_DOWN);
  EXPECT_EQ(Selection(list), std::set<int>{1});
  EXPECT_EQ(KeysSeen(), std::vector<USHORT>{VK_DOWN}) << "a disabled list passes keys on";
}

TEST_F(ListBoxTest, InsertsAtIndexEndAndInOrder) {
  struct Insert {
    SHORT where;
    const char* text;
    // The index reported at the moment of insertion, not the final place: "bravo" is given 0 and
    // ends up at 1 once "alpha" goes in front of it.
    SHORT expectedIndex;
  };
  // The order of the rows matters, since each expected index depends on the items already there.
  // With alpha, bravo and delta present, "charlie" sorts into 2 and "zulu" goes to the end at 4.
  // Index 99 is past the end, so "omega" is appended at 5 and not refused.
  const Insert inserts[] = {
      {LIT_END, "bravo", 0},
      {LIT_END, "delta", 1},
      {0, "alpha", 0},
      {LIT_SORTASCENDING, "charlie", 2},
      {LIT_SORTASCENDING, "zulu", 4},
      {99, "omega", 5},
  };
  HWND list = MakeList(kExtended, 0);
  for (const Insert& insert : inserts) {
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(
                  list, LM_INSERTITEM, MPFROMSHORT(insert.where), MPFROMP(insert.text)))),
              insert.expectedIndex)
        << "inserting " << insert.text;
  }
  const std::vector<std::string> expected = {"alpha", "bravo", "charlie",
                                             "delta", "zulu",  "omega"};
  // Fatal on a mismatch, so the loop below does not go on to compare the texts of a list with the
  // wrong number of items.
  ASSERT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    char buffer[32];
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), MPFROMP(buffer));
    EXPECT_EQ(std::string(buffer), expected[i]) << "item " << i;
  }
}

// Item indices are signed 16-bit numbers: the 32,768th item is refused, not given -32768.
TEST_F(ListBoxTest, HoldsAtMost32767Items) {
  // MakeList takes indices 0 to 32765, so "last" gets 32766 and brings the count to 32767, the
  // largest signed 16-bit number. The next insert must report LIT_MEMERROR.
  HWND list = MakeList(kExtended, 32766);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(
                WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("last")))),
            32766);
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(
                WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("one more")))),
            LIT_MEMERROR);
  // The refused insert must leave the count as it was.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), 32767u);
}

// Many items in one message: each text keeps its handle, wherever the batch goes, and a
// batch past the limit inserts what fits.
TEST_F(ListBoxTest, InsertsABatchOfItemsWithTheirHandles) {
  struct BatchCase {
    int before;      // items already in the list
    LONG where;      // the batch's index
    ULONG count;     // items in the batch
    ULONG inserted;  // what the list reports
    int firstAt;     // where the batch's first item lands
  };
  const BatchCase cases[] = {
      {0, LIT_END, 3, 3, 0}, {4, LIT_END, 3, 3, 4}, {4, 1, 3, 3, 1},
      {4, 99, 2, 2, 4},      {4, -7, 2, 0, -1},     {32765, LIT_END, 5, 2, 32765},
  };
  static int tags[5];
  const char* const texts[] = {"one", "two", "three", "four", "five"};
  for (const BatchCase& c : cases) {
    HWND list = MakeList(kExtended, c.before);
    LBOXITEM items[5];
    for (ULONG i = 0; i < c.count; ++i) items[i] = {texts[i], MPFROMP(&tags[i])};
    LBOXINFO info = {c.where, c.count, 0, 0};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_INSERTITEMS, MPFROMP(&info), MPFROMP(items))),
              c.inserted)
        << c.count << " items at " << c.where << " into " << c.before;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)),
              static_cast<ULONG>(c.before) + c.inserted);
    for (ULONG i = 0; i < c.inserted; ++i) {
      const SHORT at = static_cast<SHORT>(c.firstAt + static_cast<int>(i));
      char buffer[16];
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(at, sizeof buffer), MPFROMP(buffer));
      EXPECT_STREQ(buffer, texts[i]) << "item " << at;
      EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(at), MPVOID),
                MRFROMP(&tags[i]))
          << "item " << at << " lost its handle";
    }
    if (c.before > 0 && c.firstAt == 1) {
      char buffer[16];
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(c.firstAt + c.inserted, sizeof buffer),
                 MPFROMP(buffer));
      EXPECT_STREQ(buffer, kNames[1]) << "the item the batch went before moved behind it";
      EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0), MPVOID), MRFROMP(nullptr));
    }
    WinDestroyWindow(list);
  }
}

std::string NameOf(HWND list, SHORT index) {
  char buffer[64] = "unchanged";
  const LONG length = static_cast<LONG>(LONGFROMMR(
      WinSendMsg(list, LM_QUERYITEMNAME, MPFROM2SHORT(index, sizeof buffer), buffer)));
  EXPECT_EQ(length, static_cast<LONG>(std::strlen(buffer))) << "item " << index;
  return buffer;
}

TEST_F(ListBoxTest, ItemNamesComeFromTheHandlesAndMoveWithTheirItems) {
  char first[] = "Tax 2023";
  char second[] = "\xE6\x8A\xA5\xE5\x91\x8A.txt";
  HWND plain = MakeList(kExtended, 0);
  HWND named = MakeList(kExtended | LS_ITEMNAMES, 0);
  for (HWND list : {plain, named}) {
    LBOXITEM items[3] = {{"TAX2~MEQ", MPFROMP(first)},
                         {"readme.txt", MPVOID},
                         {"g6h6~0gc.txt", MPFROMP(second)}};
    LBOXINFO info = {LIT_END, 3, 0, 0};
    WinSendMsg(list, LM_INSERTITEMS, MPFROMP(&info), MPFROMP(items));
  }
  first[0] = 'X';  // the list keeps its own copy of a name
  EXPECT_EQ(NameOf(named, 0), "Tax 2023");
  EXPECT_EQ(NameOf(named, 1), "");
  EXPECT_EQ(NameOf(named, 2), second);
  EXPECT_EQ(NameOf(plain, 0), "") << "a list without LS_ITEMNAMES showed a handle as a name";
  EXPECT_EQ(WinSendMsg(plain, LM_QUERYITEMHANDLE, MPFROMSHORT(0), MPVOID), MRFROMP(first));

  WinSendMsg(named, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("new"));
  EXPECT_EQ(NameOf(named, 0), "") << "an inserted item took a neighbour's name";
  EXPECT_EQ(NameOf(named, 1), "Tax 2023");
  WinSendMsg(named, LM_DELETEITEM, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(NameOf(named, 2), second) << "the names did not close up after a deletion";
  char renamed[] = "Budget 2024 (final) v2.xlsx";
  WinSendMsg(named, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMP(renamed));
  EXPECT_EQ(NameOf(named, 1), renamed);
  WinSendMsg(named, LM_SETITEMHANDLE, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(NameOf(named, 1), "");
  EXPECT_EQ(NameOf(named, 9), "");
  WinSendMsg(named, LM_DELETEALL, MPVOID, MPVOID);
  WinSendMsg(named, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("again"));
  EXPECT_EQ(NameOf(named, 0), "");
}

// Every selected index in one message, in order; a short array gets the first of them and
// the count says how many there are.
TEST_F(ListBoxTest, GivesEverySelectedIndexInOneMessage) {
  struct SelectionsCase {
    std::vector<SHORT> selected;
    ULONG room;
  };
  const SelectionsCase cases[] = {{{}, 8}, {{0, 3, 9}, 8}, {{1, 2, 5, 6}, 2}, {{4}, 0}};
  for (const SelectionsCase& c : cases) {
    HWND list = MakeList(kExtended);
    for (SHORT i : c.selected)
      WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMLONG(TRUE));
    std::vector<SHORT> out(8, -9);
    const ULONG count = LONGFROMMR(
        WinSendMsg(list, LM_QUERYSELECTIONS, MPFROMP(out.data()), MPFROMLONG(c.room)));
    EXPECT_EQ(count, c.selected.size());
    const size_t filled = std::min<size_t>(c.room, c.selected.size());
    EXPECT_EQ(std::vector<SHORT>(out.begin(), out.begin() + filled),
              std::vector<SHORT>(c.selected.begin(), c.selected.begin() + filled));
    EXPECT_EQ(out[filled], -9) << "written past the selected items or the room given";
    WinDestroyWindow(list);
  }
}

TEST_F(ListBoxTest, ItemTextQueriesHonourTheBuffer) {
  HWND list = MakeList(kExtended);
  char buffer[8] = "xxxxxxx";
  // The size in the high word includes the terminator: with 4 bytes "charlie" is cut to "cha", and
  // the result 3 counts the characters copied without the terminator.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(2, 4), MPFROMP(buffer))),
            3u);
  EXPECT_STREQ(buffer, "cha");
  // The buffer still holds "cha" from the query before, so the check after this one shows that a
  // missing item actively empties it.
  EXPECT_EQ(
      LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(42, 8), MPFROMP(buffer))), 0u);
  EXPECT_STREQ(buffer, "") << "an item that does not exist gives an empty text";
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(2), 0)), 7u);
  // A missing item gives LIT_ERROR here, unlike the text query's 0, so a caller can tell it from
  // an item whose text is empty.
  EXPECT_EQ(static_cast<SHORT>(
                SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(42), 0))),
            LIT_ERROR);
  // "Charles" has seven characters, which with the terminator fill the 8-byte buffer of the next
  // query exactly.
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(2), MPFROMP("Charles"))));
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(2, 8), MPFROMP(buffer));
  EXPECT_STREQ(buffer, "Charles");
}

struct SearchCase {
  USHORT flags;
  // The search begins with the item after this one; LIT_FIRST makes it begin with item 0.
  SHORT start;
  const char* text;
  SHORT expected;
};

class ListBoxSearch : public ListBoxTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(ListBoxSearch, FindsTheFirstMatchAfterTheStart) {
  const SearchCase& c = GetParam();
  HWND list = MakeList(kExtended, 0);
  // The mixed case and the shared beginnings are deliberate: "ap" matches items 0, 1 and 3 when
  // case is ignored, but just 1 and 3 when it counts.
  for (const char* item : {"Apple", "apricot", "Banana", "apple pie", ".TXT e.exe"}) {
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  }
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(
                list, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, c.start), MPFROMP(c.text)))),
            c.expected)
      << "searching \"" << c.text << "\" with flags " << c.flags << " after " << c.start;
}

// Without LSS_PREFIX or LSS_SUBSTRING the whole text must match, ignoring case: "APPLE" finds 0,
// "appl" finds nothing. Starting at 3, "ap" fails on item 4 and wraps round to 0. A search text
// longer than the item is no prefix match, even if it begins with the item's full text.
INSTANTIATE_TEST_SUITE_P(
    All, ListBoxSearch,
    testing::Values(SearchCase{LSS_PREFIX, LIT_FIRST, "ap", 0},
                    SearchCase{LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "ap", 1},
                    SearchCase{LSS_PREFIX, 0, "AP", 1}, SearchCase{LSS_PREFIX, 3, "ap", 0},
                    SearchCase{LSS_PREFIX, LIT_FIRST, ".txt", 4},
                    SearchCase{LSS_PREFIX, LIT_FIRST, ".TXT e.exe and more", LIT_NONE},
                    SearchCase{0, LIT_FIRST, "APPLE", 0},
                    SearchCase{0, LIT_FIRST, "appl", LIT_NONE},
                    SearchCase{LSS_SUBSTRING, LIT_FIRST, "PIE", 3},
                    SearchCase{LSS_PREFIX, LIT_FIRST, "zz", LIT_NONE}));

TEST_F(ListBoxTest, SelectionMessagesAndTheWalk) {
  HWND list = MakeList(kExtended);
  EXPECT_EQ(static_cast<SHORT>(
                SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0))),
            LIT_NONE);
  for (int i : {1, 3, 4}) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  EXPECT_EQ(Selection(list), (std::set<int>{1, 3, 4})) << "extended selection keeps all three";
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(FALSE));
  EXPECT_EQ(Selection(list), (std::set<int>{1, 4}));
  // LM_DELETEITEM returns the number of items left. Removing item 0 shifts the rest down by one,
  // so the selected items 1 and 4 become 0 and 3.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), 0)), 9u);
  EXPECT_EQ(Selection(list), (std::set<int>{0, 3})) << "the selection moves with its items";
  // LIT_NONE as the index with FALSE clears the whole selection in one message.
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  EXPECT_TRUE(Selection(list).empty());

  // Created directly with its own id and position, because MakeList would place it over the first
  // list and overwrite the stored geometry.
  HWND single = Create(WC_LISTBOX, kSingle, "", 220, 10, 100, 100, 102);
  for (const char* name : kNames) {
    WinSendMsg(single, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
  }
  WinSendMsg(single, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  WinSendMsg(single, LM_SELECTITEM, MPFROMSHORT(6), MPFROMSHORT(TRUE));
  EXPECT_EQ(Selection(single), std::set<int>{6}) << "single selection keeps only the last";
  EXPECT_TRUE(WinSendMsg(single, LM_DELETEALL, 0, 0));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(single, LM_QUERYITEMCOUNT, 0, 0)), 0u);
  EXPECT_TRUE(Selection(single).empty());
}

TEST_F(ListBoxTest, TopIndexIsKeptWithinTheList) {
  HWND list = MakeList(kExtended, 0);
  // An empty list has no top item and must say LIT_NONE, not 0, which would name an item that is
  // not there.
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0))),
            LIT_NONE);
  for (const char* name : kNames) {
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
  }
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(3), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), 3);
  // Item 9 as the top would leave four empty rows, so the list settles on 5 and shows items 5 to
  // 9.
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(9), 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), 10 - kVisibleRows)
      << "the list never scrolls past its last full page";
  WinSetFocus(HWND_DESKTOP, list);
  Key(list, VK_HOME);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), 0)
      << "moving the cursor to the first item scrolls it into view";
}

TEST_F(ListBoxTest, ScrollBarArrowsAndThumbScroll) {
  HWND list = MakeList(kExtended);
  // Seven pixels in from the right frame, the middle of a bar 14 pixels wide: x = 191.
  const LONG barX = 200 - 2 - 7;
  const auto top = [list] { return SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)); };
  Click(list, barX, 8);  // the down arrow at the bottom of the bar
  EXPECT_EQ(top(), 1);
  // The list did not have the focus before, so the click on its bar first brings LN_SETFOCUS and
  // then LN_SCROLL.
  EXPECT_EQ(Codes(kListId), (std::vector<USHORT>{LN_SETFOCUS, LN_SCROLL}));
  // Returning to the top also prepares the drag below, which expects to find the thumb directly
  // under this arrow.
  Click(list, barX, height_ - 8);  // the up arrow
  EXPECT_EQ(top(), 0);
  // Drag the thumb, just below the up arrow, far down: the list ends at its last page.
  const LONG thumbY = height_ - 2 - 14 - 3;
  // Sent as three separate messages because the button must stay down during the move. The list
  // has to keep following the pointer although y = -200 is far below its bottom edge.
  WinSendMsg(list, WM_BUTTON1DOWN, MPFROM2SHORT(barX, thumbY), 0);
  WinSendMsg(list, WM_MOUSEMOVE, MPFROM2SHORT(barX, -200), 0);
  WinSendMsg(list, WM_BUTTON1UP, MPFROM2SHORT(barX, -200), 0);
  EXPECT_EQ(top(), 10 - kVisibleRows);
  EXPECT_TRUE(Selection(list).empty()) << "scrolling selects nothing";
}

struct WheelCase {
  const char* what;
  int startTop;
  std::vector<SHORT> notches;  // positive: away from the user (up)
  int top;                     // the top line afterwards, of 30 with 5 in view
};

class ListBoxWheel : public ListBoxTest, public testing::WithParamInterface<WheelCase> {};

// Scrolls by three lines per notch and stops at both ends: {-1, -1, 1} goes 3, 6, 3, while ten
// notches down from 20 would reach 50 and stop at 25, the last full page of 30 items.
TEST_P(ListBoxWheel, ScrollsThreeLinesANotchWithinTheList) {
  const WheelCase& c = GetParam();
  HWND list = MakeList(kExtended, 30);
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(c.startTop), 0);
  ClearEvents();
  for (SHORT n : c.notches) {
    WinSendMsg(list, WM_MOUSEWHEEL, MPFROM2SHORT(20, ItemY(list, c.startTop)),
               MPFROM2SHORT(n, 0));
  }
  EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0))), c.top)
      << c.what;
  EXPECT_TRUE(Selection(list).empty()) << c.what << ": the wheel selected something";
}

INSTANTIATE_TEST_SUITE_P(
    All, ListBoxWheel,
    testing::Values(WheelCase{"one notch down", 0, {-1}, 3},
                    WheelCase{"two notches down at once", 0, {-2}, 6},
                    WheelCase{"down, then up", 0, {-1, -1, 1}, 3},
                    WheelCase{"up at the top", 0, {1}, 0},
                    WheelCase{"far down: the last page", 20, {-10}, 30 - kVisibleRows}));

TEST_F(ListBoxTest, TheWheelOverAChildScrollsTheListAroundIt) {
  HWND list = MakeList(kExtended, 30);
  // The list is both parent and owner of the static control, so a wheel message handed upward
  // reaches it by either route.
  HWND inside = WinCreateWindow(list, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 20, 10, list,
                                HWND_TOP, 999, nullptr, nullptr);
  WinSendMsg(inside, WM_MOUSEWHEEL, MPFROM2SHORT(5, 5), MPFROM2SHORT(-1, 0));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)), 3);
}

TEST_F(ListBoxTest, ASecondPressOnAnotherItemIsNoDoubleClick) {
  HWND list = MakeList(kExtended);
  Click(list, 20, ItemY(list, 1));
  ClearEvents();
  // The desktop calls it a double click; it went down on the next line.
  WinSendMsg(list, WM_BUTTON1DBLCLK, MPFROM2SHORT(20, ItemY(list, 2)),
             MPFROM2SHORT(0, KC_CTRL));
  // The press above was sent by hand, so its release has to follow by hand too, or the list would
  // be left with the button down.
  WinSendMsg(list, WM_BUTTON1UP, MPFROM2SHORT(20, ItemY(list, 2)), MPFROM2SHORT(0, KC_CTRL));
  const std::vector<USHORT> codes = Codes(kListId);
  // Counts LN_ENTER alone, since the Ctrl+click may rightly report a changed selection.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LN_ENTER), 0)
      << "a click and a Ctrl+click on the next line opened an item";
  EXPECT_EQ(Selection(list), (std::set<int>{1, 2})) << "the Ctrl+click adds its line";
}

class ListBoxItemRect : public ListBoxTest, public testing::WithParamInterface<ULONG> {};

// Where the list says a row is, a click selects that row; the rows it says are in view
// are the ones not covered by a scroll bar.
TEST_P(ListBoxItemRect, AClickWhereTheListSaysARowIsSelectsThatRow) {
  const bool horizontalBar = (GetParam() & LS_HORZSCROLL) != 0;
  HWND list = MakeList(GetParam());
  // Starting at item 2 puts rows above the view as well as below it, so a rectangle worked out
  // without the scroll position would lead the click to the wrong item.
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(2), 0);
  int inView = 0;
  for (int i = 0; i < 10; ++i) {
    RECTL row{};
    // FALSE means the row is not in view; such rows are neither clicked nor counted.
    if (!WinSendMsg(list, LM_QUERYITEMRECT, MPFROMSHORT(i), &row)) continue;
    ++inView;
    Click(list, (row.xLeft + row.xRight) / 2, (row.yBottom + row.yTop) / 2);
    EXPECT_EQ(Selection(list), std::set<int>{i})
        << "a click in the middle of row " << i << " selected something else";
  }
  // Integer division drops a row that the 14-pixel bar covers in part. With 16-pixel rows that is
  // 80 / 16 = 5 without the bar and (80 - 14) / 16 = 4 with it.
  const int wholeRows = (kVisibleRows * itemHeight_ - (horizontalBar ? 14 : 0)) / itemHeight_;
  EXPECT_EQ(inView, wholeRows) << (horizontalBar ? "with" : "without")
                               << " a horizontal scroll bar";
  RECTL row{};
  EXPECT_FALSE(WinSendMsg(list, LM_QUERYITEMRECT, MPFROMSHORT(1), &row)) << "above the top";
  // The ten items end at index 9, so 10 is the first index past the end.
  EXPECT_FALSE(WinSendMsg(list, LM_QUERYITEMRECT, MPFROMSHORT(10), &row)) << "no such item";
}

INSTANTIATE_TEST_SUITE_P(Styles, ListBoxItemRect,
                         testing::Values(kExtended, kExtended | LS_HORZSCROLL));

}  // namespace
}  // namespace controls_test

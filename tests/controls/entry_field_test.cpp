// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/entry_field_test.cpp: typing, the text limit, the caret and the selection.
#include <string>
#include <vector>

#include "controls/harness.h"

namespace controls_test {
namespace {

// Tests the single-line entry field by sending it keys and text and comparing its contents,
// selection and messages to the owner. Most editing rules are rows of one table: each row sets a
// text and a selection, plays its keys, and names the text and selection that must result. The
// remaining tests cover the text limit, notifications, keys passed on to the owner and the
// read-only style.
constexpr ULONG kEntryId = 402;

class EntryFieldTest : public ControlTest {
 protected:
  HWND MakeField(PCSZ text = "") {
    HWND field =
        Create(WC_ENTRYFIELD, ES_MARGIN | ES_AUTOSCROLL, text, 10, 10, 200, 24, kEntryId);
    WinSetFocus(HWND_DESKTOP, field);
    return field;
  }
  // EM_QUERYSEL packs both ends into one result, the start in the low half and the end in the high
  // half. The lower position comes first even when the caret is there, so the pair does not tell
  // on which side the caret stands.
  static std::pair<int, int> Selection(HWND field) {
    MRESULT r = WinSendMsg(field, EM_QUERYSEL, 0, 0);
    return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
  }
};

TEST_F(EntryFieldTest, TypingStopsAtTheDefaultLimitOf32) {
  HWND field = MakeField();
  Type(field, std::string(40, 'x'));
  EXPECT_EQ(Text(field), std::string(32, 'x')) << "the 33rd character must be refused";
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(5), 0);
  // The field is emptied first so that the new limit is counted from zero: of the seven letters
  // typed, five fit.
  WinSetWindowText(field, "");
  Type(field, "abcdefg");
  EXPECT_EQ(Text(field), "abcde");
}

TEST_F(EntryFieldTest, TextSetByTheProgramIsKeptWhole) {
  HWND field = MakeField();
  const std::string path = "C:\\A\\VERY\\LONG\\DIRECTORY\\PATH\\BEYOND\\THIRTY\\TWO";
  WinSetWindowText(field, path.c_str());
  EXPECT_EQ(Text(field), path) << "a target path longer than the limit must not be cut";
  // The selection is made empty at the end of the 47-character path. X is then a pure insertion;
  // with text selected it would replace characters and could be accepted.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(path.size(), path.size()), 0);
  Type(field, "X");
  EXPECT_EQ(Text(field), path) << "but typing beyond the limit is refused";
}

struct EditCase {
  const char* what;
  const char* initial;
  int anchor, caret;                            // EM_SETSEL before the keys
  std::vector<std::pair<USHORT, USHORT>> keys;  // virtual key, shift flags; 0 key: type 'Z'
  const char* text;
  std::pair<int, int> selection;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.what; }

class EntryFieldEditing : public EntryFieldTest,
                          public testing::WithParamInterface<EditCase> {};

TEST_P(EntryFieldEditing, EditsAsUsersExpect) {
  const EditCase& c = GetParam();
  HWND field = MakeField(c.initial);
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(c.anchor, c.caret), 0);
  // The keys act one after another on the same field, so a row can combine moves with typing: Home
  // and then Z turns "hello" into "Zhello" with the caret at 1.
  for (const auto& [vk, flags] : c.keys) {
    if (vk == 0) {
      Type(field, "Z");
    } else {
      Key(field, vk, flags);
    }
  }
  EXPECT_EQ(Text(field), c.text) << c.what;
  EXPECT_EQ(Selection(field), c.selection) << c.what;
}

// Positions count the gaps between characters, from 0 before the first. Typing Z over 1 to 4 of
// "hello" leaves h, Z, o and the caret at 2. Two Shift+Left from 5 put the caret at 3, reported as
// 3 to 5. Ctrl+Left from 11 in "copy c:\dir" stops at 8, just after the backslash, so punctuation
// separates words as a space does.
INSTANTIATE_TEST_SUITE_P(
    All, EntryFieldEditing,
    testing::Values(
        EditCase{"typing replaces the selection", "hello", 1, 4, {{0, 0}}, "hZo", {2, 2}},
        EditCase{"backspace deletes before the caret",
                 "hello",
                 5,
                 5,
                 {{VK_BACKSPACE, 0}},
                 "hell",
                 {4, 4}},
        EditCase{"backspace at the start does nothing",
                 "hello",
                 0,
                 0,
                 {{VK_BACKSPACE, 0}},
                 "hello",
                 {0, 0}},
        EditCase{
            "delete removes after the caret", "hello", 0, 0, {{VK_DELETE, 0}}, "ello", {0, 0}},
        EditCase{
            "delete removes the selection", "hello", 1, 3, {{VK_DELETE, 0}}, "hlo", {1, 1}},
        EditCase{"home then type inserts first",
                 "hello",
                 5,
                 5,
                 {{VK_HOME, 0}, {0, 0}},
                 "Zhello",
                 {1, 1}},
        EditCase{"end after a selection collapses it",
                 "hello",
                 0,
                 2,
                 {{VK_END, 0}},
                 "hello",
                 {5, 5}},
        EditCase{"shift+left selects backward",
                 "hello",
                 5,
                 5,
                 {{VK_LEFT, KC_SHIFT}, {VK_LEFT, KC_SHIFT}},
                 "hello",
                 {3, 5}},
        EditCase{"shift+home selects to the start",
                 "hello",
                 3,
                 3,
                 {{VK_HOME, KC_SHIFT}},
                 "hello",
                 {0, 3}},
        EditCase{"left with a selection goes to its start",
                 "hello",
                 1,
                 4,
                 {{VK_LEFT, 0}},
                 "hello",
                 {1, 1}},
        EditCase{"right stops at the end", "hi", 2, 2, {{VK_RIGHT, 0}}, "hi", {2, 2}},
        EditCase{"ctrl+left jumps a word",
                 "copy c:\\dir",
                 11,
                 11,
                 {{VK_LEFT, KC_CTRL}},
                 "copy c:\\dir",
                 {8, 8}}));

TEST_F(EntryFieldTest, TellsTheOwnerAboutChangesAndFocus) {
  HWND field = Create(WC_ENTRYFIELD, ES_MARGIN, "", 10, 10, 200, 24, kEntryId);
  WinSetFocus(HWND_DESKTOP, field);
  Type(field, "ab");
  WinSetFocus(HWND_DESKTOP, window_);
  // The order matters as well as the codes: focus gained, one change for each of the two letters,
  // focus lost.
  EXPECT_EQ(Codes(kEntryId),
            (std::vector<USHORT>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS}));
  // The query clears the flag it reports, which is why the same call gives FALSE the second time.
  EXPECT_TRUE(WinSendMsg(field, EM_QUERYCHANGED, 0, 0));
  EXPECT_FALSE(WinSendMsg(field, EM_QUERYCHANGED, 0, 0)) << "the change is reported once";
}

TEST_F(EntryFieldTest, KeysItDoesNotUseReachTheOwner) {
  HWND field = MakeField("text");
  // Key sends a press and a release, but the owner's window records presses only, so each key is
  // expected once.
  for (USHORT vk : {VK_ENTER, VK_TAB, VK_ESC, VK_UP, VK_F2}) Key(field, vk);
  // Sent by hand because Type cannot add Ctrl. Without KC_VIRTUALKEY the owner records the
  // character, hence the 'c' at the end of the list.
  WinSendMsg(field, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_CTRL), MPFROM2SHORT('c', 0));
  EXPECT_EQ(KeysSeen(), (std::vector<USHORT>{VK_ENTER, VK_TAB, VK_ESC, VK_UP, VK_F2, 'c'}));
  EXPECT_EQ(Text(field), "text") << "Ctrl+C must not type a c";
}

TEST_F(EntryFieldTest, ReadOnlyRefusesEditing) {
  HWND field = Create(WC_ENTRYFIELD, ES_READONLY, "fixed", 10, 10, 200, 24, kEntryId);
  WinSetFocus(HWND_DESKTOP, field);
  // The typed letter and the backspace test insertion and deletion separately; both must leave the
  // text alone.
  Type(field, "x");
  Key(field, VK_BACKSPACE);
  EXPECT_EQ(Text(field), "fixed");
}

}  // namespace
}  // namespace controls_test

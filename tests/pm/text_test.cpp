// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/text_test.cpp: message texts wrapped at blanks, the key table, and texts as the
// transcript writes them.
#include <gtest/gtest.h>

#include "platform/pm/core/keys.h"
#include "platform/pm/core/text_wrap.h"
#include "platform/pm/script/transcript.h"

namespace {

struct WrapCase {
  const char* text;
  int width;  // in characters of a fixed-width measure
  std::vector<std::string> lines;
};

class WrapTest : public testing::TestWithParam<WrapCase> {};

// The cases hold three rules: a line breaks at a blank where one fits, the blanks at the break
// vanish, and a word wider than the line is cut at the width.
TEST_P(WrapTest, BreaksAtBlanks) {
  // Each byte counts as one unit, so the width in a case is a plain character count.
  auto width = [](std::string_view s) { return static_cast<int>(s.size()); };
  EXPECT_EQ(pm::WrapText(GetParam().text, GetParam().width, width), GetParam().lines)
      << "\"" << GetParam().text << "\"";
}

// "invalid file info in" has exactly 20 characters, so a line may fill the whole width. The 26
// characters of the long path are cut after 10 and 20, which leaves 6. Leading blanks stay, and a
// newline at the start gives an empty first line.
INSTANTIATE_TEST_SUITE_P(
    All, WrapTest,
    testing::Values(
        WrapCase{"copy files to", 40, {"copy files to"}},
        WrapCase{"invalid file info in C:\\A\\B error",
                 20,
                 {"invalid file info in", "C:\\A\\B error"}},
        WrapCase{"       Leaving Kestrand/2, are you sure?",
                 60,
                 {"       Leaving Kestrand/2, are you sure?"}},
        WrapCase{"\nprogram started incorrectly", 40, {"", "program started incorrectly"}},
        WrapCase{"C:\\VERYLONGDIRECTORYNAME\\X", 10, {"C:\\VERYLON", "GDIRECTORY", "NAME\\X"}},
        WrapCase{"a  b", 1, {"a", "b"}}));

struct KeyCase {
  const char* name;
  UCHAR scan;
  USHORT virtualKey;
};

// Up and KeypadUp share VK_UP but differ in scan code, 0x61 against 72, so the name must tell the
// two keys apart. The letters carry 0 as their virtual key.
TEST(KeysTest, NamesGiveTheHardwareScanCodes) {
  const KeyCase cases[] = {{"Esc", 1, VK_ESC},
                           {"Tab", 15, VK_TAB},
                           {"Enter", 28, VK_NEWLINE},
                           {"F1", 59, VK_F1},
                           {"F10", 68, VK_F10},
                           {"F11", 87, VK_F11},
                           {"F12", 88, VK_F12},
                           {"Up", 0x61, VK_UP},
                           {"Delete", 0x69, VK_DELETE},
                           {"KeypadUp", 72, VK_UP},
                           {"Space", 57, VK_SPACE},
                           {"a", 30, 0},
                           {"q", 16, 0},
                           {"z", 44, 0}};
  for (const KeyCase& c : cases) {
    const pm::KeyInfo* key = pm::FindKeyByName(c.name);
    // An unknown name stops the test here, before the null pointer is read.
    ASSERT_NE(key, nullptr) << c.name;
    EXPECT_EQ(key->scanCode, c.scan) << c.name;
    EXPECT_EQ(key->virtualKey, c.virtualKey) << c.name;
  }
  EXPECT_EQ(pm::FindKeyByName("NoSuchKey"), nullptr);
}

TEST(KeysTest, CharactersCarryShiftButNotCtrl) {
  auto upper = pm::FindKeyForCharacter('S');
  ASSERT_TRUE(upper);
  EXPECT_TRUE(upper->shift);
  pm::KeyInput ctrlS = pm::MakeKeyInput(*upper->key, KC_CTRL | KC_SHIFT, false);
  EXPECT_EQ(ctrlS.character, 'S') << "Ctrl does not change the character";
  EXPECT_EQ(ctrlS.scanCode, 31);
  // KC_KEYUP is in the mask but not in the expected value, so a press that carried it would fail.
  EXPECT_EQ(ctrlS.flags & (KC_CHAR | KC_CTRL | KC_SHIFT | KC_KEYUP),
            KC_CHAR | KC_CTRL | KC_SHIFT);
  // The last argument makes this a release; Shift turns Tab into VK_BACKTAB.
  pm::KeyInput backTab = pm::MakeKeyInput(*pm::FindKeyByName("Tab"), KC_SHIFT, true);
  EXPECT_EQ(backTab.virtualKey, VK_BACKTAB);
  EXPECT_TRUE(backTab.flags & KC_KEYUP);
}

TEST(TranscriptTest, QuotesCodePage850AsItsGlyphs) {
  EXPECT_EQ(pm::QuoteForTranscript("a\"b\\c\td\ne"), "\"a\\\"b\\\\c\\td\\ne\"");
  // These control bytes have glyphs in code page 850 and are written as such, while the tab and
  // newline above become escapes.
  EXPECT_EQ(pm::QuoteForTranscript("\x10x\x11\xB3\x1F"), "\"\u25BAx\u25C4\u2502\u25BC\"");
  EXPECT_EQ(pm::QuoteForTranscript("\x81"), "\"\u00FC\"") << "accented letters as themselves";
}

TEST(TranscriptTest, QuotesHostNamesAsUtf8WithTheSameEscapes) {
  struct Case {
    const char* name;
    const char* quoted;
  };
  // The byte FF becomes one U+FFFD. The sequence E6 8A lacks its third byte and gives two, one for
  // each byte left.
  const Case cases[] = {
      {"say \"hi\" \\ bye\t.txt", "\"say \\\"hi\\\" \\\\ bye\\t.txt\""},
      {"\xE6\x8A\xA5\xE5\x91\x8A \xC3\x89t\xC3\xA9",
       "\"\xE6\x8A\xA5\xE5\x91\x8A \xC3\x89t\xC3\xA9\""},
      {"bad\xFFname", "\"bad\uFFFDname\""},
      {"cut\xE6\x8A", "\"cut\uFFFD\uFFFD\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pm::QuoteUtf8ForTranscript(c.name), c.quoted);
  }
}

}  // namespace

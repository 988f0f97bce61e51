// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/cp850_test.cpp: code page 850 bytes and their characters.
#include "platform/pm/paint/cp850.h"

#include <gtest/gtest.h>

namespace {

// Checks the code page 850 tables and the text converters built on the same bytes. A table of byte
// and character pairs is run through Cp850ToUnicode and UnicodeToCp850, then a sweep over all 256
// bytes looks for bytes that do not survive the round trip. The last test converts whole strings,
// including input that has no counterpart and must turn into question marks.
struct Cp850Case {
  unsigned char byte;
  char32_t codePoint;
  const char* what;
};

class Cp850Test : public testing::TestWithParam<Cp850Case> {};

TEST_P(Cp850Test, MapsBothWays) {
  const Cp850Case& c = GetParam();
  EXPECT_EQ(pm::Cp850ToUnicode(c.byte), c.codePoint) << c.what;
  // The result is an optional: an empty one compares unequal to the byte, so a missing mapping
  // fails here as well.
  EXPECT_EQ(pm::UnicodeToCp850(c.codePoint), c.byte) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    ProgramGlyphs, Cp850Test,
    testing::Values(
        Cp850Case{0x10, 0x25BA, "right triangle"}, Cp850Case{0x11, 0x25C4, "left triangle"},
        Cp850Case{0x1E, 0x25B2, "up triangle"}, Cp850Case{0x1F, 0x25BC, "down triangle"},
        Cp850Case{0xB3, 0x2502, "box line"}, Cp850Case{0xC4, 0x2500, "horizontal line"},
        Cp850Case{0xDA, 0x250C, "corner"}, Cp850Case{0xCD, 0x2550, "double line"},
        Cp850Case{0xDB, 0x2588, "full block"}, Cp850Case{0x81, 0x00FC, "u umlaut"},
        Cp850Case{0x84, 0x00E4, "a umlaut"}, Cp850Case{0x8E, 0x00C4, "A umlaut"},
        Cp850Case{0x99, 0x00D6, "O umlaut"}, Cp850Case{0xE1, 0x00DF, "sharp s"},
        Cp850Case{0x82, 0x00E9, "e acute"}, Cp850Case{0x9C, 0x00A3, "pound"},
        Cp850Case{0x9D, 0x00D8, "O slash"}, Cp850Case{0xD5, 0x0131, "dotless i"},
        Cp850Case{0xF8, 0x00B0, "degree"}, Cp850Case{0xFF, 0x00A0, "no-break space"},
        Cp850Case{0x7F, 0x2302, "house"}, Cp850Case{'A', 'A', "ASCII"},
        Cp850Case{'~', '~', "tilde"}));

TEST(Cp850, EveryByteComesBackExceptTheTwoTwins) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const auto back = pm::UnicodeToCp850(pm::Cp850ToUnicode(static_cast<unsigned char>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    // 0x14 and 0x15 show the same pilcrow and section sign as 0xF4 and 0xF5.
    const int expected = b == 0x14 ? 0xF4 : b == 0x15 ? 0xF5 : b;
    EXPECT_EQ(*back, expected) << "byte " << b;
  }
}

TEST(Cp850, TextConversion) {
  // The literal is split before the "e" because a hex escape takes as many hex digits as follow
  // it.
  EXPECT_EQ(pm::Cp850TextToUtf8("Gr\x94\xE1"
                                "e \xB3"),
            "Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x94\x82");
  EXPECT_EQ(pm::Utf8TextToCp850("Gr\xC3\xB6\xC3\x9F"
                                "e"),
            "Gr\x94\xE1"
            "e");
  EXPECT_EQ(pm::Cp850TextToUtf8("a\tb"), "a\tb") << "a tab must stay a tab";
  EXPECT_EQ(pm::Utf8TextToCp850("\xE2\x82\xAC"), "?")
      << "the euro sign is not in code page 850";
  // 0xFF starts no character and 0xC3 lacks its second byte; each gives one '?' and the letters
  // around them stay.
  EXPECT_EQ(pm::Utf8TextToCp850("a\xFF"
                                "b\xC3"),
            "a?b?")
      << "broken UTF-8";
  EXPECT_EQ(pm::Utf8TextToCp850("\xC0\xAF"), "??") << "an overlong slash must not become '/'";
}

}  // namespace

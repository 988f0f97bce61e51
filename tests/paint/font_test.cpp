// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/font_test.cpp: font names, metrics, code page 850 glyphs and the shapes that
// must join, drawn with known faces.
#include "platform/pm/paint/font.h"

#include <gtest/gtest.h>

#include <thread>

#include "ink.h"
#include "platform/pm/paint/bitmap_font.h"
#include "platform/pm/paint/painter.h"
#include "test_faces.h"

namespace {

using paint_test::Ink;
using paint_test::InkOf;

// Checks fonts mostly through the ink they leave: text is drawn in colour 0 on a surface filled
// with this paper colour, and InkOf then reports the box and the number of pixels that differ from
// it. Widths measured by the font size the surfaces, so measuring and drawing are tested together.
// The first tests cover names and metrics, the next ones single-byte text, then UTF-8 text with
// fallback faces, fitting and wrapping. The last ones look at what happens when no face file can
// be opened.
constexpr pm::Rgb kPaper = 0xFFFFCC;

// One font name and what it must resolve to. The sizes fit points times 4/3, rounded: 8 gives
// 10.67 and so 11, 14 gives 18.67 and so 19. Names with no usable number, or with 0, get 12, the
// same as size 9.
struct NameCase {
  const char* name;
  bool fixedPitch;
  int pixelSize;  // at scale 1
};

class FontNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FontNameTest, MapsToTheRightFaceAndSize) {
  const NameCase& c = GetParam();
  EXPECT_EQ(pm::Font::IsFixedPitchName(c.name), c.fixedPitch) << "font \"" << c.name << "\"";
  EXPECT_EQ(pm::Font::PixelSize(c.name), c.pixelSize) << "font \"" << c.name << "\"";
  // The scale multiplies the size that is already rounded: "8.Courier" must give 22 at scale 2,
  // while rounding 21.33 afterwards would give 21.
  EXPECT_EQ(pm::Font::PixelSize(c.name, 2), 2 * c.pixelSize) << "font \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontNameTest,
    testing::Values(NameCase{"8.Courier", true, 11}, NameCase{"10.System Monospaced", true, 13},
                    NameCase{"10.System VIO", true, 13},
                    NameCase{"12.Lucida Console Mono", true, 16},
                    NameCase{"9.courier new", true, 12}, NameCase{"9.WarpSans", false, 12},
                    NameCase{"10.Helv", false, 13}, NameCase{"8.Helvetica", false, 11},
                    NameCase{"10.System Proportional", false, 13},
                    NameCase{"14.Tms Rmn", false, 19}, NameCase{"Courier", true, 12},
                    NameCase{"", false, 12}, NameCase{"x.Courier", true, 12},
                    NameCase{"0.Courier", true, 12}));

class FontTest : public paint_test::PinnedFaces {};

TEST_F(FontTest, FixedPitchFaceHasEqualAdvances) {
  const auto font = pm::Font::Get("8.Courier");
  const pm::FontMetrics& m = font->metrics();
  EXPECT_TRUE(m.fixedPitch);
  EXPECT_EQ(font->textWidth("i"), font->textWidth("W"));
  // Ten different letters must add up to exactly ten cells, so neither kerning nor fractional
  // advances may creep into a fixed pitch font.
  EXPECT_EQ(font->textWidth("ABCDEFGHIJ"), 10 * font->textWidth("i"));
  EXPECT_EQ(m.averageWidth, font->textWidth("a"));
  // A pane line is 42 characters; box lines and triangles take one cell like letters.
  EXPECT_EQ(font->textWidth("\xB3\x10\x1F\xC4"), 4 * m.averageWidth);
  EXPECT_GE(m.height, 11);
  EXPECT_LE(m.height, 16);
  // The baseline lies in the lower half of the line but above its bottom edge, which leaves room
  // for descenders.
  EXPECT_GT(m.ascent, m.height / 2);
  EXPECT_LT(m.ascent, m.height);
}

TEST_F(FontTest, ProportionalFaceForDialogs) {
  const auto font = pm::Font::Get(pm::Font::DefaultName());
  EXPECT_EQ(pm::Font::DefaultName(), "9.WarpSans");
  EXPECT_FALSE(font->metrics().fixedPitch);
  EXPECT_GT(font->textWidth("W"), font->textWidth("i"));
  EXPECT_GT(font->metrics().averageWidth, 3);
  EXPECT_EQ(font->textWidth(""), 0);
}

TEST_F(FontTest, ScaleTwoDoublesTheMetrics) {
  const pm::FontMetrics& one = pm::Font::Get("8.Courier", 1)->metrics();
  const pm::FontMetrics& two = pm::Font::Get("8.Courier", 2)->metrics();
  // The tolerance allows for rounding at each size: a height of 14 at scale 1 accepts 26 to 30 at
  // scale 2.
  EXPECT_NEAR(two.height, 2 * one.height, 2);
  EXPECT_NEAR(two.averageWidth, 2 * one.averageWidth, 1);
}

TEST_F(FontTest, SameNameGivesTheSameFont) {
  // This compares the pointers, so the second call must hand out the very same object and not just
  // an equal font.
  EXPECT_EQ(pm::Font::Get("8.Courier"), pm::Font::Get("8.Courier"));
  EXPECT_NE(pm::Font::Get("8.Courier"), pm::Font::Get("9.Courier"));
}

// Draws text at the surface's top left and returns the surface.
pm::Surface Drawn(const pm::Font& font, std::string_view text, int lines = 1) {
  // The four spare columns keep ink that reaches past the last advance on the surface, where a
  // test can see it.
  pm::Surface s(font.textWidth(text) + 4, font.metrics().height * lines, kPaper);
  for (int i = 0; i < lines; ++i) {
    // Lines are set exactly one metrics height apart with no extra space, so a glyph that does not
    // fill its cell leaves a visible gap between rows. The clip is the whole surface.
    font.draw(s, 0, i * font.metrics().height, text, 0, 0, 0, s.width(), s.height());
  }
  return s;
}

TEST_F(FontTest, BoxLineJoinsFromRowToRow) {
  for (int scale : {1, 2}) {
    const auto font = pm::Font::Get("8.Courier", scale);
    const pm::Surface s = Drawn(*font, "\xB3", 3);
    const Ink ink = InkOf(s, kPaper);
    ASSERT_FALSE(ink.empty());
    // With three rows stacked from the top edge, ink must begin in the first pixel row and end in
    // the last one, so the line fills its cell from edge to edge.
    EXPECT_EQ(ink.top, 0) << "scale " << scale;
    EXPECT_EQ(ink.bottom, s.height()) << "scale " << scale;
    for (int y = 0; y < s.height(); ++y) {
      // A strip one pixel high is searched at a time, because the box around the whole line would
      // hide a gap in its middle.
      EXPECT_FALSE(InkOf(s, kPaper, 0, y, s.width(), y + 1).empty())
          << "the pane's vertical line has a gap in row " << y << " at scale " << scale;
    }
  }
}

TEST_F(FontTest, HorizontalBoxLineJoinsFromCellToCell) {
  const auto font = pm::Font::Get("8.Courier");
  const pm::Surface s = Drawn(*font, "\xC4\xC4\xC4\xC5\xC4");
  const Ink ink = InkOf(s, kPaper);
  EXPECT_EQ(ink.left, 0);
  // The right edge must be exactly five cells: a shorter line would leave a gap before the next
  // cell, a longer one would spill into it.
  EXPECT_EQ(ink.right, 5 * font->metrics().averageWidth);
  // The loop ends at the ink's right edge, since the spare columns that Drawn adds are blank.
  for (int x = 0; x < ink.right; ++x) {
    EXPECT_FALSE(InkOf(s, kPaper, x, 0, x + 1, s.height()).empty()) << "gap in column " << x;
  }
}

struct TriangleCase {
  const char* text;
  const char* what;
  // Selects the shape test: a triangle pointing left or right must be taller than wide, one
  // pointing up or down wider than tall.
  bool pointsSideways;
};

TEST_F(FontTest, TrianglesAreDrawnInsideTheirCell) {
  const auto font = pm::Font::Get("8.Courier");
  const int cell = font->metrics().averageWidth;
  const TriangleCase cases[] = {{"\x10", "right", true},
                                {"\x11", "left", true},
                                {"\x1E", "up", false},
                                {"\x1F", "down", false}};
  for (const TriangleCase& c : cases) {
    const pm::Surface s = Drawn(*font, c.text);
    const Ink ink = InkOf(s, kPaper);
    ASSERT_FALSE(ink.empty()) << "the " << c.what << " triangle was not drawn";
    EXPECT_LE(ink.right, cell) << c.what;
    if (c.pointsSideways) {
      EXPECT_GT(ink.height(), ink.width()) << c.what;
    } else {
      EXPECT_GT(ink.width(), ink.height()) << c.what;
    }
  }
}

TEST_F(FontTest, AccentedLettersAreTheirOwnGlyphs) {
  const auto font = pm::Font::Get("8.Courier");
  const char* pairs[][2] = {{"a", "\x84"}, {"o", "\x94"}, {"u", "\x81"},
                            {"A", "\x8E"}, {"e", "\x82"}, {"s", "\xE1"}};
  // Each pair is a plain letter and the byte of a related one. In a fixed pitch font both surfaces
  // have the same size, so a difference in the pixels comes from the glyphs and not from the
  // width.
  for (const auto& pair : pairs) {
    const pm::Surface plain = Drawn(*font, pair[0]);
    const pm::Surface accented = Drawn(*font, pair[1]);
    const Ink b = InkOf(accented, kPaper);
    ASSERT_FALSE(b.empty()) << "code page 850 byte drawn as nothing, base letter " << pair[0];
    EXPECT_NE(plain.pixels(), accented.pixels()) << "same picture as \"" << pair[0] << "\"";
    // One extra column is allowed for ink that reaches slightly past the cell.
    EXPECT_LE(b.right, font->metrics().averageWidth + 1);
  }
}

TEST_F(FontTest, ClipKeepsGlyphsInside) {
  const auto font = pm::Font::Get("8.Courier");
  pm::Surface s(60, 20, kPaper);
  // The text starts left of and above the surface, so negative positions are covered too. The last
  // four numbers are the clip: columns 10 to 29 and rows 2 to 7, right and bottom exclusive.
  font->draw(s, -3, -4, "WWWWWWWWWWWW", 0, 10, 2, 30, 8);
  const Ink ink = InkOf(s, kPaper);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30);
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.bottom, 8);
}

TEST_F(FontTest, TwoThreadsDrawTheSamePicture) {
  const auto font = pm::Font::Get("10.System Monospaced");
  const std::string text = "Kestrand/2 \xB3 \x84\x94\x81 \x10 0123456789 abcdefghijklmnop";
  const pm::Surface expected = Drawn(*font, text);
  // Each thread writes only its own surface and both are read after the joins, so the font is the
  // one object the threads use together.
  pm::Surface a, b;
  std::thread first([&] { a = Drawn(*font, text); });
  std::thread second([&] { b = Drawn(*font, text); });
  first.join();
  second.join();
  EXPECT_EQ(a.pixels(), expected.pixels());
  EXPECT_EQ(b.pixels(), expected.pixels());
}

// UTF-8 text drawn at the surface's top left.
pm::Surface DrawnUtf8(const pm::Font& font, std::string_view utf8) {
  pm::Surface s(font.textWidthUtf8(utf8) + 4, font.metrics().height, kPaper);
  font.drawUtf8(s, 0, 0, utf8, 0, 0, 0, s.width(), s.height());
  return s;
}

bool HasCjkFace() {
  const auto font = pm::Font::Get("8.Courier");
  // Two ideographs no main face has: with a fallback face they differ, as boxes they are alike.
  return DrawnUtf8(*font, "\u62A5").pixels() != DrawnUtf8(*font, "\u544A").pixels();
}

TEST_F(FontTest, Utf8TextMatchesCodePage850Text) {
  for (const char* name : {"8.Courier", "9.WarpSans"}) {
    const auto font = pm::Font::Get(name);
    // The accented letters are two bytes each in the first string and one byte (0x90 and 0x82) in
    // the second. Equal pixels mean that both text paths choose the same glyphs and the same
    // advances.
    EXPECT_EQ(DrawnUtf8(*font, "Tax 2024 \u00C9t\u00E9").pixels(),
              Drawn(*font, "Tax 2024 \x90t\x82").pixels())
        << "a name in " << name << " looks unlike the same name in a pane line";
  }
}

TEST_F(FontTest, BytesThatAreNoUtf8ShowAsReplacementCharacters) {
  const auto font = pm::Font::Get("9.WarpSans");
  const std::string replacement = "\uFFFD";
  struct Case {
    std::string bad, shown;
  };
  // Each bad byte must show as one U+FFFD, and good text after it must survive. In "\xC3(" the
  // bracket is no continuation byte and stays; "\xE6\x8A" is a three-byte character cut short,
  // which gives two marks; "\xED\xA0\x80" would decode to the surrogate U+D800, which UTF-8
  // forbids, and gives three.
  const Case cases[] = {{"a\xFF"
                         "b",
                         "a" + replacement + "b"},
                        {"\xC3(", replacement + "("},
                        {"\xE6\x8A", replacement + replacement},
                        {"\xED\xA0\x80", replacement + replacement + replacement}};
  for (const Case& c : cases) {
    // The width is compared on its own as well, so that measuring and drawing treat bad bytes
    // alike.
    EXPECT_EQ(font->textWidthUtf8(c.bad), font->textWidthUtf8(c.shown));
    EXPECT_EQ(DrawnUtf8(*font, c.bad).pixels(), DrawnUtf8(*font, c.shown).pixels())
        << "bytes that are no UTF-8 are not drawn as U+FFFD";
  }
}

TEST_F(FontTest, CharacterNoFaceHasIsAHollowBox) {
  const auto font = pm::Font::Get("8.Courier");
  // A private-use character of the last plane: no face on the machine draws it.
  const pm::Surface s = DrawnUtf8(*font, "\U0010FFFD");
  const Ink ink = InkOf(s, kPaper);
  ASSERT_FALSE(ink.empty()) << "a character without a glyph was drawn as nothing";
  EXPECT_GE(ink.width(), 2);
  EXPECT_GE(ink.height(), 3);
  // Right and bottom are exclusive: ink from column 1 up to 7 gives the middle column 4, which
  // lies between the sides.
  const int midX = (ink.left + ink.right) / 2;
  const int midY = (ink.top + ink.bottom) / 2;
  EXPECT_EQ(s.pixel(midX, midY), kPaper) << "the box is not hollow";
  // The middle of the left side and the middle of the top must carry ink; together with the blank
  // centre this tells a frame from a filled block.
  EXPECT_NE(s.pixel(ink.left, midY), kPaper);
  EXPECT_NE(s.pixel(midX, ink.top), kPaper);
}

TEST_F(FontTest, IdeographsComeFromAFallbackFace) {
  if (!HasCjkFace()) GTEST_SKIP() << "no face with CJK ideographs (fonts-noto-cjk)";
  const auto font = pm::Font::Get("8.Courier");
  const pm::Surface s = DrawnUtf8(*font, "\u62A5\u544A.txt");
  const int ideographs = font->textWidthUtf8("\u62A5\u544A");
  EXPECT_GT(ideographs, font->textWidthUtf8("ab")) << "ideographs narrower than letters";
  // Only the first half of the two ideographs' width is searched, so that ink of the second one
  // cannot stand in for a missing first.
  const Ink first = InkOf(s, kPaper, 0, 0, ideographs / 2, s.height());
  EXPECT_GT(first.pixels, 8) << "the first ideograph drew next to nothing";
  // The hollow box has ink too and would pass the pixel count above, so the ideograph is also
  // compared with a character that has no glyph.
  EXPECT_NE(DrawnUtf8(*font, "\u62A5").pixels(), DrawnUtf8(*font, "\U0010FFFD").pixels())
      << "an ideograph is drawn as the box of a missing glyph";
}

TEST_F(FontTest, FitUtf8CutsAtACharacterAndEndsInAnEllipsis) {
  const auto font = pm::Font::Get("9.WarpSans");
  const std::string name = "IMG_2024 0612 \u00C9t\u00E9 0001.jpg";
  const int whole = font->textWidthUtf8(name);
  // A text exactly as wide as the space must come back unchanged, without an ellipsis.
  EXPECT_EQ(pm::FitUtf8(name, *font, whole), name);
  // The widths are one pixel too few, about half, the width of a prefix that ends right behind an
  // accented letter, and 1, where not even the ellipsis has room.
  for (int width : {whole - 1, whole / 2, font->textWidthUtf8("IMG_2024 0612 \u00C9"), 1}) {
    const std::string fitted = pm::FitUtf8(name, *font, width);
    // The ellipsis is three bytes in UTF-8. This must be an ASSERT because the substr calls below
    // subtract 3 from the size, which would wrap on a shorter string.
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\u2026") << "width " << width;
    const std::string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "not a prefix: " << fitted;
    // The accented letter takes bytes 14 and 15 of the name, so a kept length of 15 would split
    // it.
    EXPECT_NE(kept.size(), name.find("\u00C9") + 1) << "cut inside a character";
    // The result still ends in an ellipsis when the width is too small for one, so the width limit
    // can only be checked above that size.
    if (width > font->textWidthUtf8("\u2026")) {
      EXPECT_LE(font->textWidthUtf8(fitted), width) << fitted;
    }
  }
}

TEST_F(FontTest, WrapUtf8KeepsEveryCharacterAndBreaksAfterSlashesAndBlanks) {
  const auto font = pm::Font::Get("9.WarpSans");
  const std::string path =
      "/home/user/Photos/\u00C9t\u00E9 2024/IMG_2024 0612 \u00C9t\u00E9.jpg";
  for (int width : {1, font->textWidthUtf8("/home/user/Pho"), font->textWidthUtf8(path) / 2,
                    font->textWidthUtf8(path)}) {
    const std::vector<std::string> lines = pm::WrapUtf8(path, *font, width);
    std::string joined;
    for (const std::string& line : lines) {
      // An empty line would mean that the wrapping made no progress, which is most likely at width
      // 1, where no character fits.
      ASSERT_FALSE(line.empty()) << "width " << width;
      if (width > 1) {  // at width 1 each line is one character, wider than that
        EXPECT_LE(font->textWidthUtf8(line), width) << line;
      }
      joined += line;
    }
    // Joining the lines must give back the path byte for byte, so a blank at a break stays in its
    // line and no hyphen or other mark is added.
    EXPECT_EQ(joined, path) << "width " << width;
    if (width == font->textWidthUtf8("/home/user/Pho")) {
      // Fourteen characters would fit, but the line has to go back to the slash and end after
      // eleven.
      EXPECT_EQ(lines[0], "/home/user/") << "not broken after the last slash that fits";
    }
    if (width == font->textWidthUtf8(path)) {
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

TEST_F(FontTest, TwoThreadsDrawTheSameNames) {
  // A size no other test uses: both threads find the fallback faces at once.
  const auto font = pm::Font::Get("15.System Monospaced");
  // The string mixes ideographs, accented letters, a broken byte and a character without a glyph,
  // so the threads go through each kind of lookup together.
  const std::string names = "\u62A5\u544A \u00C9t\u00E9 \xFF \u8B70\u4E8B\u9332 \U0010FFFD";
  pm::Surface a, b;
  std::thread first([&] { a = DrawnUtf8(*font, names); });
  std::thread second([&] { b = DrawnUtf8(*font, names); });
  first.join();
  second.join();
  EXPECT_EQ(a.pixels(), b.pixels());
  // The single-threaded picture is drawn last on purpose: drawn first, it would have done the
  // lookups before the threads started.
  EXPECT_EQ(a.pixels(), DrawnUtf8(*font, names).pixels());
}

TEST(FontFiles, MissingFileGivesNoFont) {
  // Asking for a particular file reports failure with a null pointer, unlike Get, which still
  // returns a usable font in the next test.
  EXPECT_EQ(pm::Font::GetFromFile("/nonexistent/face.ttf", 12), nullptr);
}

TEST(FontFiles, WithoutAnyFaceTextStillShows) {
  pm::Font::PinFaceFiles("/nonexistent/mono.ttf", "/nonexistent/sans.ttf");
  const auto font = pm::Font::Get("8.Courier");
  // The pins are set through a static call and would reach beyond this test, so they are changed
  // before the first ASSERT, which may return early.
  pm::Font::PinFaceFiles("", "");
  ASSERT_NE(font, nullptr);
  const pm::Surface s = Drawn(*font, "Ab\xB3");
  EXPECT_FALSE(InkOf(s, kPaper).empty()) << "the built-in font drew nothing";
  EXPECT_EQ(font->textWidth("Ab\xB3"), 3 * font->metrics().averageWidth);
  // Blanks must stay blank: a font that drew a box for each character would pass the ink check
  // above.
  const pm::Surface blank = Drawn(*font, "   ");
  EXPECT_TRUE(InkOf(blank, kPaper).empty()) << "blanks drew ink";
}

TEST(FontFiles, BuiltInFontTellsLettersApart) {
  // The font is made directly, so this test depends on neither pinned files nor the name lookup.
  const auto font = pm::MakeBitmapFont(11);
  EXPECT_NE(Drawn(*font, "O").pixels(), Drawn(*font, "Q").pixels());
  EXPECT_NE(Drawn(*font, "l").pixels(), Drawn(*font, "1").pixels());
}

}  // namespace

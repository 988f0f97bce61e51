// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/painter_test.cpp: window coordinates, clipping, shapes and text placement.
#include "platform/pm/paint/painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ink.h"
#include "test_faces.h"

namespace {

using paint_test::Ink;
using paint_test::InkOf;

// Paints on small white surfaces and then reads the pixels back through InkOf. Painter takes
// window coordinates, which count upwards from the bottom left, while Surface and Ink count rows
// downwards from the top, so most checks convert between the two. Rectangles leave out their right
// and top edges, but lines and triangles include their end points. The shape tests share a window
// set off from the surface's corner, so that a forgotten offset shows; the text tests use a window
// that covers the whole surface.
constexpr pm::Rgb kWhite = 0xFFFFFF;
constexpr pm::Rgb kRed = 0xFF0000;

// A 40 x 30 surface holding a 20 x 10 window whose bottom left corner is at (5, 8) from
// the surface's bottom left, i.e. the window covers surface rows 12..21 from the top.
struct WindowOnSurface {
  pm::Surface surface{40, 30, kWhite};
  RECTL window{5, 8, 25, 18};
  // The clip is given in window coordinates. The painter draws straight into this surface, so a
  // test may use a temporary painter and look at the surface afterwards.
  pm::Painter painter(const RECTL& clip) { return pm::Painter(surface, window, clip); }
  pm::Painter painter() { return painter(RECTL{0, 0, 20, 10}); }
};

TEST(Painter, WindowCoordinatesStartAtTheBottomLeft) {
  WindowOnSurface w;
  // Right and top are exclusive, so this rectangle is a single pixel.
  w.painter().fillRect(RECTL{0, 0, 1, 1}, kRed);
  // Window (0,0) is surface column 5, row 30 - 1 - 8 = 21 from the top.
  EXPECT_EQ(w.surface.pixel(5, 21), kRed) << "the window's bottom-left pixel was not painted";
  const Ink ink = InkOf(w.surface, kWhite);
  EXPECT_EQ(ink.pixels, 1) << "a 1 x 1 rectangle painted " << ink.pixels << " pixels";
  // The size is that of the window, 25 - 5 by 18 - 8, and not that of the surface.
  EXPECT_EQ(w.painter().width(), 20);
  EXPECT_EQ(w.painter().height(), 10);
}

struct ClipCase {
  const char* what;
  RECTL clip;         // given to the painter, window coordinates
  RECTL extraClip;    // intersected afterwards
  RECTL fill;         // painted
  RECTL expectedInk;  // surface coordinates, top-left origin
};

class PainterClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(PainterClipTest, PaintsOnlyInsideWindowAndClip) {
  const ClipCase& c = GetParam();
  WindowOnSurface w;
  // The clip moves with the window. In the second case {2, 3, 6, 5} becomes columns 5 + 2 = 7 up
  // to 11 and rows 30 - 8 - 5 = 17 up to 19, right and bottom exclusive.
  pm::Painter p = w.painter(c.clip);
  // This can only narrow the clip. In the third case {10, 0, 30, 2} reaches past the window's
  // right edge at 20, so columns 15 to 24 and rows 20 and 21 remain.
  p.intersectClip(c.extraClip);
  p.fillRect(c.fill, kRed);
  const Ink ink = InkOf(w.surface, kWhite);
  // The fields of expectedInk keep their RECTL names, but yBottom holds the upper row and yTop the
  // lower one, so the height is yTop - yBottom: {7, 17, 11, 19} gives 4 * 2 = 8 pixels.
  const long expectedPixels = long{c.expectedInk.xRight - c.expectedInk.xLeft} *
                              (c.expectedInk.yTop - c.expectedInk.yBottom);
  EXPECT_EQ(ink.pixels, expectedPixels) << c.what;
  // InkOf returns zeros for its edges when nothing was painted, so the edges are compared only
  // where ink is expected.
  if (expectedPixels > 0) {
    EXPECT_EQ(ink.left, c.expectedInk.xLeft) << c.what;
    EXPECT_EQ(ink.top, c.expectedInk.yBottom) << c.what;
    EXPECT_EQ(ink.right, c.expectedInk.xRight) << c.what;
    EXPECT_EQ(ink.bottom, c.expectedInk.yTop) << c.what;
  }
}

// expectedInk holds {left, top, right, bottom} of the surface box (top-left origin).
INSTANTIATE_TEST_SUITE_P(
    Cases, PainterClipTest,
    testing::Values(ClipCase{"a fill larger than the window stays inside it",
                             {0, 0, 20, 10},
                             {-100, -100, 100, 100},
                             {-50, -50, 50, 50},
                             {5, 12, 25, 22}},
                    ClipCase{"the clip narrows the window",
                             {2, 3, 6, 5},
                             {-100, -100, 100, 100},
                             {0, 0, 20, 10},
                             {7, 17, 11, 19}},
                    ClipCase{"intersectClip narrows further",
                             {0, 0, 20, 10},
                             {10, 0, 30, 2},
                             {0, 0, 20, 10},
                             {15, 20, 25, 22}},
                    ClipCase{"a clip outside the window paints nothing",
                             {30, 0, 40, 10},
                             {-100, -100, 100, 100},
                             {0, 0, 20, 10},
                             {0, 0, 0, 0}},
                    ClipCase{"an inverted rectangle paints nothing",
                             {0, 0, 20, 10},
                             {-100, -100, 100, 100},
                             {10, 8, 2, 1},
                             {0, 0, 0, 0}},
                    ClipCase{"extreme coordinates are clipped, not wrapped",
                             {0, 0, 20, 10},
                             {-100, -100, 100, 100},
                             {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                             {5, 12, 25, 22}}));

TEST(Painter, WindowPartlyOffTheSurfaceIsClippedToTheSurface) {
  pm::Surface surface(10, 10, kWhite);
  pm::Painter p(surface, RECTL{-5, -5, 5, 5}, RECTL{0, 0, 10, 10});
  p.fillRect(RECTL{0, 0, 10, 10}, kRed);
  const Ink ink = InkOf(surface, kWhite);
  // The window hangs over the left and bottom edges by 5, which leaves 5 x 5 pixels. They end at
  // the surface's last row, hence a bottom of 10.
  EXPECT_EQ(ink.pixels, 25);
  EXPECT_EQ(ink.left, 0);
  EXPECT_EQ(ink.bottom, 10);
}

TEST(Painter, FrameRectLeavesTheInsideAlone) {
  WindowOnSurface w;
  // The sides grow inwards from the rectangle; growing outwards would give more pixels than the
  // count below.
  w.painter().frameRect(RECTL{2, 2, 12, 8}, kRed, 2);
  // Outline of 10 x 6 with 2-pixel sides: 60 - 6 * 2 = 48 pixels.
  EXPECT_EQ(InkOf(w.surface, kWhite).pixels, 48);
  // Window point (6, 4) is surface column 11, row 17. The inside spans x 4 to 9 and y 4 to 5, so
  // this pixel lies directly above the bottom side and would catch one that is too thick.
  EXPECT_EQ(w.surface.pixel(5 + 6, 29 - 8 - 4), kWhite) << "the frame's inside was painted";
}

struct LineCase {
  const char* what;
  POINTL from, to;
  std::vector<POINTL> mustHave;  // window coordinates
  long pixels;
};

class PainterLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(PainterLineTest, DrawsBothEndsAndNothingElse) {
  const LineCase& c = GetParam();
  // Each line is drawn in both directions, on a fresh surface each time, and must give the same
  // pixel count and the same required points.
  for (bool reversed : {false, true}) {
    WindowOnSurface w;
    const POINTL a = reversed ? c.to : c.from;
    const POINTL b = reversed ? c.from : c.to;
    // The last case spans two billion columns, which still fits in 32 bits, and must leave just
    // the 20 pixels of the window's row.
    w.painter().line(a.x, a.y, b.x, b.y, kRed);
    // The expected count is the longer of the two distances plus one, since both ends are drawn:
    // (0,0) to (10,2) gives 10 + 1 = 11, one pixel per column.
    EXPECT_EQ(InkOf(w.surface, kWhite).pixels, c.pixels)
        << c.what << (reversed ? " (reversed)" : "");
    for (const POINTL& pt : c.mustHave) {
      // Window row 0 is surface row 29 - 8 = 21, and rows count upwards from there; 29 is the
      // surface's last row.
      EXPECT_EQ(w.surface.pixel(5 + pt.x, 29 - 8 - pt.y), kRed)
          << c.what << ": no ink at (" << pt.x << "," << pt.y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PainterLineTest,
    testing::Values(LineCase{"horizontal", {2, 3}, {9, 3}, {{2, 3}, {9, 3}}, 8},
                    LineCase{"vertical", {4, 1}, {4, 8}, {{4, 1}, {4, 8}}, 8},
                    LineCase{"diagonal", {0, 0}, {5, 5}, {{0, 0}, {3, 3}, {5, 5}}, 6},
                    LineCase{"shallow", {0, 0}, {10, 2}, {{0, 0}, {10, 2}}, 11},
                    LineCase{"a single point", {7, 7}, {7, 7}, {{7, 7}}, 1},
                    LineCase{"from far outside, clipped to the window row",
                             {-1000000000, 4},
                             {1000000000, 4},
                             {{0, 4}, {19, 4}},
                             20}));

TEST(Painter, FillTriangleCoversItsCornersSymmetrically) {
  WindowOnSurface w;
  // A downward arrow: base from (4,7) to (10,7), apex at (7,4).
  w.painter().fillTriangle(POINTL{4, 7}, POINTL{10, 7}, POINTL{7, 4}, kRed);
  const Ink ink = InkOf(w.surface, kWhite);
  // The corners belong to the triangle, so the base from 4 to 10 is 7 pixels wide, one more than a
  // rectangle with these edges would be.
  EXPECT_EQ(ink.width(), 7);
  EXPECT_EQ(ink.height(), 4);
  EXPECT_EQ(ink.pixels, 7 + 5 + 3 + 1) << "rows of 7, 5, 3 and 1 pixels expected";
  for (int row = ink.top; row < ink.bottom; ++row) {
    // Each column on the left is compared with its mirror image on the right; with a width of 7
    // these are columns 0 to 2, and the middle one needs no partner.
    for (int dx = 0; dx < ink.width() / 2; ++dx) {
      EXPECT_EQ(w.surface.pixel(ink.left + dx, row), w.surface.pixel(ink.right - 1 - dx, row))
          << "the arrow is lopsided in row " << row;
    }
  }
}

TEST(Painter, FlatTriangleStillShowsAsALine) {
  WindowOnSurface w;
  w.painter().fillTriangle(POINTL{1, 1}, POINTL{5, 1}, POINTL{9, 1}, kRed);
  // Three corners on one line enclose no area, yet the pixels from 1 to 9 must be painted, both
  // ends included.
  EXPECT_EQ(InkOf(w.surface, kWhite).pixels, 9);
}

class PainterText : public paint_test::PinnedFaces {};

struct AlignCase {
  ULONG flags;
  const char* what;
};

TEST_F(PainterText, AlignsTextInItsBox) {
  const auto font = pm::Font::Get("8.Courier");
  const int textWidth = font->textWidth("MMMM");
  const AlignCase cases[] = {{DT_LEFT | DT_TOP, "left, top"},
                             {DT_CENTER | DT_VCENTER, "centred"},
                             {DT_RIGHT | DT_BOTTOM, "right, bottom"}};
  for (const AlignCase& c : cases) {
    pm::Surface surface(100, 60, kWhite);
    pm::Painter p(surface, RECTL{0, 0, 100, 60}, RECTL{0, 0, 100, 60});
    // The box lies at equal distances from opposite edges of the surface, so its rows are 10 to 49
    // counted from either side.
    const RECTL box{10, 10, 90, 50};  // surface columns 10..89, rows 10..49 from the top
    p.drawText(box, "MMMM", *font, 0, c.flags);
    const Ink ink = InkOf(surface, kWhite);
    ASSERT_FALSE(ink.empty()) << c.what << ": no text drawn";
    const int inkCentreX = (ink.left + ink.right) / 2;
    const int inkCentreY = (ink.top + ink.bottom) / 2;
    if (c.flags & DT_CENTER) {
      // The middle of the box is column (10 + 90) / 2 = 50 and row 60 - (10 + 50) / 2 = 30. The
      // ink may be a little off because the line is centred with its ascent and descent, not by
      // the visible shape of the letters.
      EXPECT_NEAR(inkCentreX, 50, 2) << c.what;
      EXPECT_NEAR(inkCentreY, 30, 3) << c.what;
    } else if (c.flags & DT_RIGHT) {
      EXPECT_NEAR(ink.right, 90, 2) << c.what;
      EXPECT_GE(ink.left, 90 - textWidth - 1) << c.what;
      EXPECT_LE(ink.bottom, 50) << c.what;
      // Capitals stand on the baseline, so their ink ends above the bottom of the box, but by no
      // more than one line height.
      EXPECT_GE(ink.bottom, 50 - font->metrics().height) << c.what;
    } else {
      EXPECT_NEAR(ink.left, 10, 2) << c.what;
      EXPECT_GE(ink.top, 10) << c.what;
      EXPECT_LE(ink.top, 10 + font->metrics().ascent) << c.what;
    }
  }
}

TEST_F(PainterText, MnemonicUnderlinesTheLetterAfterTheTilde) {
  const auto font = pm::Font::Get(pm::Font::DefaultName());
  pm::Surface plain(80, 30, kWhite);
  pm::Surface marked(80, 30, kWhite);
  pm::Painter(plain, RECTL{0, 0, 80, 30}, RECTL{0, 0, 80, 30})
      .drawText(RECTL{0, 0, 80, 30}, "File", *font, 0, DT_LEFT | DT_VCENTER);
  pm::Painter(marked, RECTL{0, 0, 80, 30}, RECTL{0, 0, 80, 30})
      .drawText(RECTL{0, 0, 80, 30}, "F~ile", *font, 0, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  // The same letters at the same places, plus an underline below the "i" only.
  const int iLeft = font->textWidth("F");
  // The tilde takes no room in the marked text, so the "i" starts right after the advance of "F"
  // in both pictures.
  const int iRight = iLeft + font->textWidth("i");
  const Ink plainInk = InkOf(plain, kWhite);
  int underlinePixels = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      // Equal pixels are skipped, which leaves the underline alone. A letter that moved because of
      // the tilde would leave differences outside the range of the "i" and fail below.
      if (plain.pixel(x, y) == marked.pixel(x, y)) continue;
      ++underlinePixels;
      EXPECT_GE(x, iLeft) << "the underline starts before the \"i\"";
      EXPECT_LT(x, iRight) << "the underline runs past the \"i\"";
      // "File" has no descenders, so the bottom of its ink is the baseline. The underline belongs
      // near it, and half a line height is the slack.
      EXPECT_GE(y, plainInk.bottom - font->metrics().height / 2)
          << "something other than an underline changed, at row " << y;
    }
  }
  EXPECT_GT(underlinePixels, 0) << "\"~i\" was not underlined";
  pm::Surface tildeShown(80, 30, kWhite);
  pm::Painter(tildeShown, RECTL{0, 0, 80, 30}, RECTL{0, 0, 80, 30})
      .drawText(RECTL{0, 0, 80, 30}, "F~ile", *font, 0, DT_LEFT | DT_VCENTER);
  EXPECT_GT(InkOf(tildeShown, kWhite).width(), plainInk.width())
      << "without DT_MNEMONIC the tilde must be drawn";
}

TEST_F(PainterText, TextIsClippedToItsBox) {
  const auto font = pm::Font::Get("8.Courier");
  pm::Surface surface(100, 40, kWhite);
  pm::Painter p(surface, RECTL{0, 0, 100, 40}, RECTL{0, 0, 100, 40});
  p.drawText(RECTL{10, 0, 30, 40}, "A very long line that cannot fit", *font, 0,
             DT_LEFT | DT_VCENTER);
  const Ink ink = InkOf(surface, kWhite);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 30) << "text ran out of its box";
}

TEST_F(PainterText, WordBreakWrapsAtBlanks) {
  const auto font = pm::Font::Get(pm::Font::DefaultName());
  const int h = font->metrics().height;
  pm::Surface surface(200, 10 * h, kWhite);
  pm::Painter p(surface, RECTL{0, 0, 200, 10 * h}, RECTL{0, 0, 200, 10 * h});
  // The box just holds the first three words, so the break must come before "file" and the rest
  // fits on a second line.
  const int boxWidth = font->textWidth("Cannot copy the") + 2;
  p.drawText(RECTL{0, 0, boxWidth, 10 * h}, "Cannot copy the file to itself", *font, 0,
             DT_LEFT | DT_TOP | DT_WORDBREAK);
  const Ink ink = InkOf(surface, kWhite);
  EXPECT_LE(ink.right, boxWidth);
  // A single line cannot leave ink taller than its own height, so more than h proves a second
  // line. The surface has room for ten, so a third line would show instead of being cut off.
  EXPECT_GT(ink.height(), h) << "the text was not wrapped onto a second line";
  EXPECT_LE(ink.height(), 2 * h) << "the text took more than two lines";
}

}  // namespace

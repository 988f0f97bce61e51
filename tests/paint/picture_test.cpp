// SPDX-License-Identifier: GPL-3.0-or-later
// tests/paint/picture_test.cpp: a painted sample against its reference picture, and PNG
// files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/pm/paint/painter.h"
#include "platform/pm/paint/png.h"
#include "support/image_compare.h"
#include "test_faces.h"

namespace {

// Paints a small sample window with menu bar, pane and button, and compares it with a stored
// picture. A second test changes one digit of the sample and expects the comparison to fail, which
// shows that it is strict enough to be of use. The PNG tests write a surface to a temporary file
// and read it back, then try files and surfaces that must be refused.
constexpr pm::Rgb kPaneYellow = 0xFFFFCC;
constexpr pm::Rgb kDialogGrey = 0xCCCCCC;

std::string Reference(const char* name) {
  return std::string(KESTRAND_PAINT_REFERENCES) + "/" + name;
}

// A pane, a menu bar and a button, drawn the way the controls draw them.
pm::Surface PaintSample(const char* secondLine) {
  // Everything below is laid out from the bottom left, so the menu bar at the top takes the y
  // values from 120 - menuHeight to 120.
  pm::Surface s(320, 120, kDialogGrey);
  pm::Painter p(s, RECTL{0, 0, 320, 120}, RECTL{0, 0, 320, 120});
  const auto menuFont = pm::Font::Get(pm::Font::DefaultName());
  const auto paneFont = pm::Font::Get("8.Courier");

  // Positions follow the font heights, so another face would move the whole layout and not just
  // change the letters. The tests that compare the sample therefore run in the PinnedFaces
  // fixture.
  const LONG menuHeight = menuFont->metrics().height + 4;
  p.fillRect(RECTL{0, 120 - menuHeight, 320, 120}, 0xFFFFFF);
  p.drawText(RECTL{6, 120 - menuHeight, 60, 120}, "~File", *menuFont, 0,
             DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  p.drawText(RECTL{60, 120 - menuHeight, 130, 120}, "~Options", *menuFont, 0,
             DT_LEFT | DT_VCENTER | DT_MNEMONIC);

  const RECTL pane{6, 30, 314, 120 - menuHeight - 4};
  p.fillRect(pane, kPaneYellow);
  p.frameRect(pane, 0x808080);
  const int lineHeight = paneFont->metrics().height;
  const char* lines[] = {"..          \xB3<DIR>   \xB3 1.01.94 \xB3 12:00", secondLine,
                         "\x10 \x84\x94\x81\x8E\x99\x9A \xE1 \xC4\xC4\xC5\xC4\xC4 \x1F\x11"};
  // This is the upper edge of the next line; it shrinks by one line height per turn because y
  // grows upwards.
  LONG top = pane.yTop - 2;
  for (int i = 0; i < 3; ++i) {
    // The second line is shown as selected. Its bar has to be filled before the text is drawn, or
    // it would cover the letters.
    if (i == 1)
      p.fillRect(RECTL{pane.xLeft + 1, top - lineHeight, pane.xRight - 1, top}, 0x000080);
    p.drawTextAt(pane.xLeft + 3, top, lines[i], *paneFont, i == 1 ? 0xFFFFFF : 0);
    top -= lineHeight;
  }

  const RECTL button{220, 4, 300, 26};
  p.fillRect(button, kDialogGrey);
  p.frameRect(button, 0);
  // The frame takes the outermost pixel on each side, so the light and the dark line lie one pixel
  // further in. Line ends are inclusive: from 221 to 298 in a button that reaches from 220 up to
  // 300.
  p.line(button.xLeft + 1, button.yTop - 2, button.xRight - 2, button.yTop - 2, 0xFFFFFF);
  p.line(button.xLeft + 1, button.yBottom + 1, button.xRight - 2, button.yBottom + 1, 0x808080);
  p.drawText(button, "~Cancel", *menuFont, 0, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  p.fillTriangle(POINTL{20, 8}, POINTL{34, 8}, POINTL{27, 20}, 0x008000);
  p.line(40, 4, 60, 24, 0xC00000);
  return s;
}

class Picture : public paint_test::PinnedFaces {};

constexpr const char* kSecondLine = "KESTRAND INI\xB3    1024\xB3 3.12.95 \xB3 09:41";

TEST_F(Picture, SampleMatchesItsReference) {
  const pm::ReferenceMatch match =
      pm::MatchReference(PaintSample(kSecondLine), Reference("sample.png"));
  EXPECT_TRUE(match.matches) << "the painted sample looks different: " << match.message;
}

TEST_F(Picture, ComparisonFailsOnADeliberateChange) {
  if (std::getenv("KESTRAND_UPDATE_REFERENCES")) GTEST_SKIP() << "updating references";
  const std::optional<pm::Surface> reference = pm::ReadPng(Reference("sample.png"));
  ASSERT_TRUE(reference.has_value()) << "no reference picture";
  // One changed digit in a pane line must be noticed.
  const pm::Surface changed = PaintSample("KESTRAND INI\xB3    1025\xB3 3.12.95 \xB3 09:41");
  const pm::ImageDifference difference = pm::CompareImages(changed, *reference, 64);
  EXPECT_TRUE(difference.sameSize);
  // The digit is the only difference from the sample, so the count shows whether a change of a few
  // pixels is seen at all.
  EXPECT_GT(difference.differingPixels, 0) << "a changed digit went unnoticed";
  const pm::ReferenceMatch match =
      pm::MatchReference(changed, Reference("sample.png"), 64, 0.0);
  EXPECT_FALSE(match.matches) << "a changed digit was taken for the reference";
  // A picture of another size never matches.
  EXPECT_FALSE(pm::CompareImages(pm::Surface(10, 10), *reference, 255).sameSize);
}

TEST(Png, WritesAndReadsBackEveryPixel) {
  // Width and height differ, so a reader or writer that swaps them is caught. The colour formula
  // gives each pixel its own value, and the largest parts, 0xDE0000, 0xCC00 and 24, do not carry
  // into one another.
  pm::Surface s(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x)
      s.row(y)[x] = static_cast<uint32_t>(x * 0x250000 + y * 0x3300 + x * y);
  }
  const auto path = std::filesystem::temp_directory_path() / "kestrand_png_test.png";
  ASSERT_TRUE(pm::WritePng(s, path.string()));
  const std::optional<pm::Surface> back = pm::ReadPng(path.string());
  // The file is removed before the first check of the result, so a failed read does not leave it
  // behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 7);
  EXPECT_EQ(back->height(), 5);
  EXPECT_EQ(back->pixels(), s.pixels());
}

TEST(Png, RefusesWhatIsNoPicture) {
  EXPECT_FALSE(pm::ReadPng("/nonexistent/picture.png").has_value());
  const auto path = std::filesystem::temp_directory_path() / "kestrand_not_a_png.png";
  // The stream is a temporary and closes at the end of this statement, so the text is in the file
  // before ReadPng opens it.
  std::ofstream(path) << "not a picture";
  EXPECT_FALSE(pm::ReadPng(path.string()).has_value());
  std::filesystem::remove(path);
  EXPECT_FALSE(pm::WritePng(pm::Surface(4, 4), "/nonexistent/folder/out.png"));
  // The folder exists here, unlike in the line above, so the refusal has to come from the
  // default-constructed surface.
  EXPECT_FALSE(
      pm::WritePng(pm::Surface(), (std::filesystem::temp_directory_path() / "e.png").string()));
}

}  // namespace

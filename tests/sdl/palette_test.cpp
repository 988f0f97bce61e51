// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/palette_test.cpp: what the palettes offer and where the user picks it.
#include <gtest/gtest.h>

#include <algorithm>

#include "palette.h"

namespace {

using pm::sdl::Palette;
using pm::sdl::PaletteKind;

POINTL CentreOf(const RECTL& r) {
  return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

// Ties three things together for each cell: itemAt finds it at its centre, paint draws it there,
// and the colour drawn is the item's rgb. Scale 2 is run as well, since cells and picture must
// grow alike.
TEST(Palette, ColourCellsShowAndGiveTheirColour) {
  for (int scale : {1, 2}) {
    const Palette palette(PaletteKind::Colour, scale);
    const pm::Surface picture = palette.paint(-1);
    // An empty list would skip the loop below and pass unseen.
    ASSERT_FALSE(palette.items().empty());
    for (size_t i = 0; i < palette.items().size(); ++i) {
      const auto& item = palette.items()[i];
      const POINTL centre = CentreOf(item.cell);
      EXPECT_EQ(palette.itemAt(centre.x, centre.y), static_cast<int>(i)) << item.label;
      // Cells count y from the bottom and the picture's rows from the top, so y is flipped: at a
      // height of 100, y 0 is row 99.
      EXPECT_EQ(picture.pixel(centre.x, palette.height() - 1 - centre.y), item.rgb)
          << "the cell of " << item.label << " shows another colour at scale " << scale;
    }
    EXPECT_EQ(palette.itemAt(0, 0), -1) << "the margin picks a colour";
  }
  const Palette palette(PaletteKind::Colour, 1);
  const auto& items = palette.items();
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) {
    return i.rgb == 0xFFFFCC;
  })) << "the panes' pale yellow is not offered";
}

TEST(Palette, FontRowsGiveTheirNames) {
  const Palette palette(PaletteKind::Font, 1);
  std::vector<std::string> names;
  for (const auto& item : palette.items()) {
    const POINTL centre = CentreOf(item.cell);
    EXPECT_EQ(palette.items()[static_cast<size_t>(palette.itemAt(centre.x, centre.y))].fontName,
              item.fontName);
    names.push_back(item.fontName);
  }
  for (const char* expected : {"8.Courier", "10.System Monospaced", "9.WarpSans", "10.Helv"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end())
        << expected << " is not offered";
  }
  // -1 paints with nothing picked and 0 with the first font picked, so a difference between the
  // two pictures comes from the mark on that row.
  const pm::Surface plain = palette.paint(-1);
  const pm::Surface picked = palette.paint(0);
  EXPECT_NE(plain.pixels(), picked.pixels()) << "the picked font is not shown as picked";
}

}  // namespace

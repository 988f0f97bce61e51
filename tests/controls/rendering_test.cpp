// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/rendering_test.cpp: each control in its states painted headless and
// compared with its reference picture.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "controls/harness.h"
#include "controls/test_resources.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/state.h"
#include "platform/pm/paint/font.h"
#include "platform/pm/paint/png.h"
#include "support/image_compare.h"

namespace controls_test {
namespace {

// A picture matches its reference when at most kMaxFraction of its pixels differ by more
// than kTolerance in a channel: room for a rasteriser's shading, none for a missing mark.
constexpr int kTolerance = 48;
// The share is taken of the compared area, so a small picture allows few stray pixels: 128 by 80
// is 10240 pixels, and 0.0005 of that lets 5 differ but not 6.
constexpr double kMaxFraction = 0.0005;

// Each test builds controls on the test window, brings them into a state and compares a cut-out of
// the painted surface with a PNG. Painting happens inside Render(), so a test can change a state
// and compare again without asking for a repaint.
class RenderingTest : public ControlTest {
 protected:
  void SetUp() override {
    // The pictures depend on the glyph shapes of these fonts, so without them the test is skipped
    // rather than failed. GTEST_SKIP returns from SetUp at once and the test body does not run.
    if (!std::filesystem::exists(kMonoFile) || !std::filesystem::exists(kSansFile)) {
      GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    ControlTest::SetUp();
  }

  // Paints the test window and all its children, in painting order, and cuts out the
  // rectangle (window coordinates, origin bottom left).
  pm::Surface Render(const RECTL& area) {
    // Handles, not window pointers, are carried out of the locked block, and the mutex is released
    // before any WM_PAINT is sent. Paint handlers therefore do not run under a lock taken here.
    std::vector<HWND> order;
    {
      pm::Lock lock(pm::State().mutex);
      pm::Window* top = pm::FindLocked(window_);
      std::vector<pm::Window*> windows{top};
      pm::CollectPaintOrderLocked(*top, windows);
      for (pm::Window* w : windows) {
        // Hidden windows are left out, or they would paint over what is really visible.
        if (pm::IsShowingLocked(*w)) order.push_back(w->handle);
      }
    }
    // The order matters: all windows draw into one surface, so a later one covers an earlier one
    // where they overlap.
    for (HWND hwnd : order) WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
    // The shared pointer keeps the window, and with it the surface, alive while the pixels are
    // copied.
    std::shared_ptr<pm::Window> top = pm::FindShared(window_);
    const pm::Surface& surface = top->top->pixels->surface;
    const int width = area.xRight - area.xLeft;
    const int height = area.yTop - area.yBottom;
    pm::Surface out(width, height);
    for (int row = 0; row < height; ++row) {
      // Turns window coordinates, counted from the bottom, into surface rows, counted from the
      // top. On a surface 300 high an area with yTop 124 starts at row 176. Nothing is clipped
      // here, so the area must lie within the surface.
      const int fromTop = surface.height() - area.yTop + row;
      for (int col = 0; col < width; ++col) {
        out.row(row)[col] = surface.pixel(area.xLeft + col, fromTop);
      }
    }
    return out;
  }

  static std::string Reference(const std::string& name) {
    return std::string(KESTRAND_CONTROLS_REFERENCES) + "/" + name + ".png";
  }

  // A mismatch is a non-fatal failure, so a test with several pictures goes on and reports each
  // one that differs.
  void ExpectLooksLike(const RECTL& area, const std::string& name) {
    const pm::ReferenceMatch match =
        pm::MatchReference(Render(area), Reference(name), kTolerance, kMaxFraction);
    EXPECT_TRUE(match.matches) << name << ": " << match.message;
  }
};

// The size passed includes the terminating zero: "8.Courier" has 9 characters and is sent as 10
// bytes.
void SetFont(HWND hwnd, const char* name) {
  WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(name) + 1),
                  const_cast<char*>(name));
}

void SetBackground(HWND hwnd, ULONG rgb) {
  WinSetPresParam(hwnd, PP_BACKGROUNDCOLOR, sizeof rgb, &rgb);
}

TEST_F(RenderingTest, StaticTexts) {
  Create(WC_STATIC, SS_TEXT | DT_LEFT | DT_VCENTER, "Select drive:", 4, 100, 150, 20, 1);
  Create(WC_STATIC, SS_TEXT | DT_CENTER | DT_VCENTER, "c:\\left\\directory\\files", 4, 76, 240,
         20, 2);
  Create(WC_STATIC, SS_TEXT | DT_RIGHT, "right", 4, 52, 150, 20, 3);
  HWND summary = Create(WC_STATIC, SS_TEXT | DT_CENTER, "\x1F 12 files use 4096 bytes \x1F", 4,
                        28, 240, 20, 4);
  SetFont(summary, "8.Courier");
  HWND disabled = Create(WC_STATIC, SS_TEXT, "disabled", 4, 4, 150, 20, 5);
  // The disabled look comes from the window's state and not from a style bit, so it is set after
  // creation.
  WinEnableWindow(disabled, FALSE);
  ExpectLooksLike({0, 0, 250, 124}, "static_texts");
}

TEST_F(RenderingTest, PushButtons) {
  Create(WC_BUTTON, BS_PUSHBUTTON, "Cancel", 4, 4, 80, 28, 1);
  // The default button and the focused one are deliberately different windows, so the picture
  // shows the two marks apart.
  Create(WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT, "OK", 90, 4, 80, 28, 2);
  HWND focused = Create(WC_BUTTON, BS_PUSHBUTTON, "~Abort", 176, 4, 80, 28, 3);
  HWND disabled = Create(WC_BUTTON, BS_PUSHBUTTON, "Off", 262, 4, 80, 28, 4);
  WinSetFocus(HWND_DESKTOP, focused);
  WinEnableWindow(disabled, FALSE);
  // The area leaves a 4 pixel margin around the row of buttons: 262 + 80 + 4 = 346 wide and 4 + 28
  // + 4 = 36 high.
  ExpectLooksLike({0, 0, 346, 36}, "push_buttons");
}

TEST_F(RenderingTest, CheckBoxStates) {
  const char* texts[] = {"Archive", "System", "Hidden"};
  // One number serves as check state, text index, id offset and position. State 0 is the lowest
  // box at y 4, state 1 is at 28 and state 2, the third state, is at 52.
  for (USHORT state = 0; state < 3; ++state) {
    HWND box = Create(WC_BUTTON, BS_AUTO3STATE, texts[state], 4, 4 + 24 * state, 120, 20,
                      static_cast<ULONG>(601 + state));
    WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(state), 0);
  }
  ExpectLooksLike({0, 0, 128, 80}, "check_boxes");
}

TEST_F(RenderingTest, EntryFieldWithSelection) {
  // Given the text's rectangle; the margin frame goes around it.
  HWND field =
      Create(WC_ENTRYFIELD, ES_MARGIN | ES_AUTOSCROLL, "enter name", 8, 36, 200, 16, 1);
  Create(WC_ENTRYFIELD, ES_MARGIN, "not focused", 8, 8, 200, 16, 2);
  WinSetFocus(HWND_DESKTOP, field);
  // The selection runs from offset 6 up to but not including 10, which is "name" in "enter name".
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(6, 10), 0);
  SWP pos{};
  WinQueryWindowPos(field, &pos);
  // The margin is 3 pixels on each side: x moves from 8 to 5, and the height grows from 16 to 16 +
  // 3 + 3 = 22.
  EXPECT_EQ(pos.x, 5);
  EXPECT_EQ(pos.cy, 22) << "the field grows by its margin on each side";
  ExpectLooksLike({0, 0, 216, 60}, "entry_fields");
}

TEST_F(RenderingTest, PaneListBox) {
  HWND list = Create(WC_LISTBOX, LS_NOADJUSTPOS | LS_HORZSCROLL | LS_EXTENDEDSEL, "", 4, 4, 300,
                     150, 101);
  SetFont(list, "8.Courier");
  SetBackground(list, 0xFFFFCC);
  // '|' stands for the box line 0xB3, '<' and '>' for the triangles 0x11 and 0x10.
  const char* lines[] = {
      "<..>      |   |<DIR>   |01-02-96|12:00|    ",
      "CONFIG  |SYS|     1024|01-02-96|12:00|A   ",
      "README  |TXT|      512|03-04-97|08:30|A R ",
      "KESTRAND|EXE|   123456|05-06-98|23:59|A   ",
      "A_VERY_LONG_ITEM_THAT_NEEDS_THE_HORIZONTAL_SCROLL_BAR_TO_BE_SEEN",
  };
  for (const char* line : lines) {
    std::string text = line;
    // None of the replacement bytes is itself one of the three characters looked for, so the tests
    // can follow each other without changing a character twice.
    for (char& c : text) {
      if (c == '|') c = '\xB3';
      if (c == '<') c = '\x11';
      if (c == '>') c = '\x10';
    }
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
  }
  // Indexes start at 0, so the CONFIG and README lines are selected. Both can be selected at once
  // because the list has LS_EXTENDEDSEL.
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  WinSetFocus(HWND_DESKTOP, list);
  // Ctrl is held because a plain Down in an extended-selection list would replace the two selected
  // lines.
  Key(list, VK_DOWN, KC_CTRL);
  Key(list, VK_DOWN, KC_CTRL);
  ExpectLooksLike({0, 0, 308, 158}, "pane_list");
  // Disabling comes last and changes nothing else, so the second picture has the same lines,
  // selection and scroll position as the first.
  WinEnableWindow(list, FALSE);
  ExpectLooksLike({0, 0, 308, 158}, "pane_list_disabled");
}

// The columns of pixels that hold ink of a colour where blue leads (the names' colour on a
// light background), and those with any ink, in a band of rows (surface rows from the top).
struct Columns {
  // -1 means that no such column was found. Callers check firstBlue before they calculate with the
  // other values.
  int firstBlue = -1, lastBlue = -1, lastInk = -1;
};
// Goes through the columns from left to right, so the first hit sets firstBlue and later ones only
// move the last columns on. toRow is exclusive, and only pixels exactly equal to background count
// as empty.
Columns ColumnsOf(const pm::Surface& s, int fromRow, int toRow, pm::Rgb background) {
  Columns c;
  for (int x = 0; x < s.width(); ++x) {
    for (int y = fromRow; y < toRow; ++y) {
      const pm::Rgb p = s.pixel(x, y);
      if (p == background) continue;
      c.lastInk = x;
      const int r = static_cast<int>(p >> 16) & 0xFF, b = static_cast<int>(p) & 0xFF;
      // The margin of 40 keeps out black text (0 against 0) and the light background 0xFFFFCC (204
      // against 255). Pure blue passes with 255 against 0, and so does a half-shaded edge of it,
      // with about 229 against 127.
      if (b > r + 40) {
        if (c.firstBlue < 0) c.firstBlue = x;
        c.lastBlue = x;
      }
    }
  }
  return c;
}

TEST_F(RenderingTest, NamesStandBesideTheLinesAndScrollWithThem) {
  constexpr LONG kWidth = 390;  // within the 400 pixels of the test window
  HWND list = Create(WC_LISTBOX, LS_NOADJUSTPOS | LS_HORZSCROLL | LS_EXTENDEDSEL | LS_ITEMNAMES,
                     "", 4, 4, kWidth, 100, 101);
  SetFont(list, "8.Courier");
  SetBackground(list, 0xFFFFCC);
  // The literal is split after \xB3 where a hex digit follows, because a hex escape takes in all
  // hex digits after it: "\xB3" joined to "01" or "a" would be read as one longer escape.
  const std::string line =
      "img_~000.jpg\xB3     1024\xB3"
      "01-02-24\xB3"
      "12:00\xB3"
      "a---";
  const std::string plainLine =
      "readme.txt  \xB3      512\xB3"
      "03-04-24\xB3"
      "08:30\xB3"
      "a---";
  char shortName[] = "Tax 2023";
  char longName[] =
      "IMG_2024 0612 \xC3\x89t\xC3\xA9 0001 with a much longer tail than the pane shows.jpg";
  // The first and third items share the same line text, so their names must start in the same
  // column. The second has no name and shows that nothing is drawn then.
  LBOXITEM items[3] = {{line.c_str(), MPFROMP(shortName)},
                       {plainLine.c_str(), MPVOID},
                       {line.c_str(), MPFROMP(longName)}};
  LBOXINFO info = {LIT_END, 3, 0, 0};
  WinSendMsg(list, LM_INSERTITEMS, MPFROMP(&info), MPFROMP(items));
  const auto font = pm::Font::Get("8.Courier");
  const int rowHeight = font->metrics().height;
  const int textRight = 4 + 2 + 2 + font->textWidth(line);  // list x, frame, indent
  // 4 + 390 - 2 - 16 = 376: the right edge of the list, less its frame and the vertical scroll
  // bar. No name may reach this column.
  const int itemsRight = 4 + kWidth - 2 - 16;               // less the frame and the bar
  // Renders afresh on each call, so the same row can be measured again after scrolling.
  auto rows = [&](int row) {
    const pm::Surface s = Render({0, 0, kWidth + 8, 108});
    // The list's top edge is at 104 from the bottom and its frame takes 2, so the first row begins
    // at 108 - 102 = 6 from the top of the picture. With rows 14 high, row 2 begins at 34.
    const int top = 108 - (4 + 100 - 2) + row * rowHeight;
    return ColumnsOf(s, top, top + rowHeight, 0xFFFFCC);
  };

  const Columns named = rows(0);
  ASSERT_GE(named.firstBlue, 0) << "no name was drawn beside the first line";
  EXPECT_GT(named.firstBlue, textRight) << "the name overlaps its line";
  // The blue ink may be no wider than the name itself plus 2 pixels, which would fail if anything
  // else were drawn in that colour on the row.
  EXPECT_LT(named.lastBlue - named.firstBlue, font->textWidthUtf8("Tax 2023") + 2);
  EXPECT_EQ(rows(1).firstBlue, -1) << "a line without a name got one";
  const Columns cut = rows(2);
  ASSERT_GE(cut.firstBlue, 0);
  // Two pixels of play, since the names begin with different letters, whose ink need not start at
  // the same distance from the text position.
  EXPECT_NEAR(cut.firstBlue, named.firstBlue, 2) << "the names do not start in one column";
  EXPECT_LT(cut.lastBlue, itemsRight) << "a long name ran under the scroll bar";
  // Together with the check above, this puts the end of the cut name within three average
  // characters of the scroll bar.
  EXPECT_GT(cut.lastBlue, itemsRight - 3 * font->metrics().averageWidth)
      << "a long name was not drawn up to the edge";

  // Scrolled to its far end, the row shows the end of the long name: its last letter, the g
  // of ".jpg", reaches below the baseline, where a cut name's ellipsis does not.
  const pm::Surface before = Render({0, 0, kWidth + 8, 108});
  WinSetFocus(HWND_DESKTOP, list);
  // The count has only to be large enough to reach the end. The list must stop there by itself,
  // since the checks below expect the last letter to be in view.
  for (int i = 0; i < 200; ++i) Key(list, VK_RIGHT);
  const pm::Surface after = Render({0, 0, kWidth + 8, 108});
  const Columns scrolled = rows(2);
  ASSERT_GE(scrolled.firstBlue, 0);
  EXPECT_LT(scrolled.firstBlue, named.firstBlue) << "the names did not scroll with the lines";
  EXPECT_LT(scrolled.lastBlue, itemsRight);
  const int rowTop = 108 - (4 + 100 - 2) + 2 * rowHeight;
  const int baseline = rowTop + font->metrics().ascent;
  // Looks only at the rows below the baseline and asks whether blue ink there comes within 6
  // columns of the name's end. Descenders further left, as in the middle of a cut name, do not
  // count. With no blue below the baseline the column is -1 and the answer is false.
  auto descends = [&](const pm::Surface& s, int lastBlue) {
    return ColumnsOf(s, baseline + 1, rowTop + rowHeight, 0xFFFFCC).lastBlue >= lastBlue - 6;
  };
  EXPECT_FALSE(descends(before, cut.lastBlue)) << "the cut name does not end in an ellipsis";
  EXPECT_TRUE(descends(after, scrolled.lastBlue))
      << "scrolled to the end, the long name is still cut";
}

TEST_F(RenderingTest, ComboBoxClosedAndOpen) {
  // The height of 120 covers the entry and its drop-down list. The closed picture therefore cuts
  // out only the top strip, from y 96, and the open one takes the whole height.
  HWND combo = Create(WC_COMBOBOX, CBS_DROPDOWN, "", 4, 4, 240, 120, 111);
  for (const char* item : {"dir", "copy a b", "erase x"}) {
    WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  }
  WinSetWindowText(combo, "dir c:");
  ExpectLooksLike({0, 96, 248, 128}, "combo_closed");
  WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  WinSendMsg(combo, CBM_SHOWLIST, MPFROMSHORT(TRUE), 0);
  ExpectLooksLike({0, 0, 248, 128}, "combo_open");
}

TEST_F(RenderingTest, SpinButton) {
  HWND spin = Create(WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT, "", 4, 4,
                     70, 24, 701);
  // The upper limit goes first, then the lower. The limits are set before the value so that 24
  // already lies within 1 to 31.
  WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(31), MPFROMLONG(1));
  WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(24), 0);
  ExpectLooksLike({0, 0, 78, 32}, "spin_button");
}

TEST_F(RenderingTest, MenuBarWithOpenPullDowns) {
  HWND bar =
      Create(WC_MENU, 0, "", 0, 276, 400, 24, FID_MENU, const_cast<MenuRes*>(TestMenu()));
  ExpectLooksLike({0, 270, 400, 300}, "menu_bar");
  WinSendMsg(bar, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_ALT), MPFROM2SHORT('f', 0));
  ExpectLooksLike({0, 150, 400, 300}, "menu_files_open");
  // Two Escs are needed: the first closes the pull-down and the second leaves the bar, so that
  // Alt+O starts from an inactive menu.
  WinSendMsg(bar, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ESC));
  WinSendMsg(bar, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_ESC));
  WinSendMsg(bar, WM_CHAR, MPFROMSHORT(KC_CHAR | KC_ALT), MPFROM2SHORT('o', 0));
  Type(bar, "w");
  ExpectLooksLike({0, 150, 400, 300}, "menu_submenu_open");
  // F10 leaves the active menu before the bar is disabled.
  WinSendMsg(bar, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_F10));
  WinEnableWindow(bar, FALSE);
  ExpectLooksLike({0, 270, 400, 300}, "menu_bar_disabled");
}

// The comparison itself must be able to fail: a checked box is not an unchecked one.
TEST_F(RenderingTest, ComparisonFailsOnADeliberateChange) {
  const char* texts[] = {"Archive", "System", "Hidden"};
  for (USHORT state = 0; state < 3; ++state) {
    HWND box = Create(WC_BUTTON, BS_AUTO3STATE, texts[state], 4, 4 + 24 * state, 120, 20,
                      static_cast<ULONG>(601 + state));
    // Same boxes as in CheckBoxStates, except that the first gets state 1 instead of 0. The states
    // are 1, 1 and 2, and one check mark is the whole difference from the reference.
    WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(state == 0 ? 1 : state), 0);
  }
  const std::optional<pm::Surface> reference = pm::ReadPng(Reference("check_boxes"));
  ASSERT_TRUE(reference.has_value()) << "the check box reference is missing";
  // Uses the raw comparison instead of ExpectLooksLike(), which would report the intended mismatch
  // as a failure.
  const pm::ImageDifference difference =
      pm::CompareImages(Render({0, 0, 128, 80}), *reference, kTolerance);
  EXPECT_TRUE(difference.sameSize);
  // Strictly greater, as a fraction equal to the limit still counts as a match: at least 6 of the
  // 10240 pixels must differ.
  EXPECT_GT(difference.fraction, kMaxFraction)
      << "a check mark where the reference has an empty box went unnoticed";
}

// A progress line's path too wide for its box keeps its start and its file name around
// "..."; one that fits is shown whole.
struct ShortenCase {
  const char* what;
  const char* text;
  LONG width;
  const char* start;  // what it must begin with
  const char* end;    // and end with
  // Whether "..." must appear; if false, the result must equal text exactly.
  bool shortened;
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShortenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.what; }

// Derives from ControlTest and not from RenderingTest: nothing is compared with a picture, so the
// font check and its skip do not apply.
class ShortenTest : public ControlTest, public testing::WithParamInterface<ShortenCase> {};

TEST_P(ShortenTest, FitsTheBoxAndKeepsTheEnds) {
  const ShortenCase& c = GetParam();
  const auto font = pm::Font::Get(pm::Font::DefaultName());
  const std::string shown = pm::look::ShortenInTheMiddle(*font, c.text, c.width);
  EXPECT_LE(pm::look::TextWidth(*font, shown), c.width) << c.what << ": " << shown;
  // rfind with position 0 can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(shown.rfind(c.start, 0), 0u) << c.what << ": " << shown;
  const std::string end = c.end;
  // The size is compared first, because with a result shorter than the ending the subtraction
  // would wrap around to a huge unsigned offset.
  EXPECT_TRUE(shown.size() >= end.size() &&
              shown.compare(shown.size() - end.size(), end.size(), end) == 0)
      << c.what << ": " << shown;
  EXPECT_EQ(shown.find("...") != std::string::npos, c.shortened) << c.what << ": " << shown;
  if (!c.shortened) {
    EXPECT_EQ(shown, c.text) << c.what;
  }
}

// At 60 pixels the third case asks only for "C" at the start and "TXT" at the end, while the
// second must keep "DIALOG.CPP" whole. The generator names the cases by index because googletest
// allows no spaces in test names, and the descriptions contain them.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenTest,
    testing::Values(
        ShortenCase{"a path that fits", "C:\\TREE\\ONE.TXT", 300, "C:\\TREE", "ONE.TXT", false},
        ShortenCase{"a deep path",
                    "C:\\PROJECTS\\KESTRAND\\SOURCES\\PLATFORM\\WINDOWS\\DIALOG.CPP", 180,
                    "C:\\", "DIALOG.CPP", true},
        ShortenCase{"a path far too long",
                    "C:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\REPORT.TXT", 60, "C",
                    "TXT", true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace controls_test

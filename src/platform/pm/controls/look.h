// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/look.h: the platform's classic look shared by the standard
// controls: its colours, 3-D bevels, arrows, scroll bars and code page 850 text lines.
#pragma once

#include <string>
#include <string_view>

#include "platform/pm/paint/font.h"
#include "platform/pm/paint/painter.h"

namespace pm::look {

inline constexpr Rgb kDialogBackground = 0xCCCCCC;
inline constexpr Rgb kWindowBackground = 0xFFFFFF;
inline constexpr Rgb kText = 0x000000;
inline constexpr Rgb kDisabledText = 0x808080;
inline constexpr Rgb kHighlight = 0x000080;
inline constexpr Rgb kHighlightText = 0xFFFFFF;
inline constexpr Rgb kBevelLight = 0xFFFFFF;
inline constexpr Rgb kBevelShadow = 0x808080;
inline constexpr Rgb kBevelDark = 0x000000;
inline constexpr Rgb kButtonFace = 0xCCCCCC;
inline constexpr Rgb kScrollTrack = 0xE4E4E4;
inline constexpr Rgb kIndeterminate = 0x808080;

// Width of a vertical scroll bar and height of a horizontal one, in pixels.
inline constexpr int kScrollBarSize = 14;

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top);
RECTL Inset(const RECTL& rect, LONG by);
bool Contains(const RECTL& rect, LONG x, LONG y);

// A bevel of the given thickness along the rectangle's edges: raised is light at the top
// and left, sunken light at the bottom and right.
void DrawBevel(Painter& painter, const RECTL& rect, bool raised, int thickness = 1);
// The one-pixel dotted frame that marks the cursor of the control with the focus: every
// other pixel along the rectangle's inner edge.
void DrawDottedFrame(Painter& painter, const RECTL& rect, Rgb color);
// The two-pixel sunken frame of list boxes and entry fields.
void DrawSunkenFrame(Painter& painter, const RECTL& rect);
// A raised button face with its bevel; pressed draws it sunken.
void DrawButtonFace(Painter& painter, const RECTL& rect, bool pressed);

enum class Direction { Up, Down, Left, Right };
// A filled arrow centred in the rectangle.
void DrawArrow(Painter& painter, const RECTL& rect, Direction direction, Rgb color);

// One line of code page 850 text whose top edge is at y = top. The box line 0xB3 is drawn
// as a vertical line over the whole row height (so that it joins from row to row) and
// the triangles 0x10, 0x11 and 0x1F as geometry, whatever the font offers.
void DrawTextLine(Painter& painter, const Font& font, LONG x, LONG top, LONG rowHeight,
                  std::string_view cp850, Rgb color);
int TextWidth(const Font& font, std::string_view cp850);
// The text as it fits in width pixels: as it is when it fits, else its start and its end
// (the larger part, where a path has its file name) around "...".
std::string ShortenInTheMiddle(const Font& font, std::string_view cp850, LONG width);
// Text placed in a box with DT_LEFT/DT_CENTER/DT_RIGHT and DT_TOP/DT_VCENTER/DT_BOTTOM.
void DrawTextInBox(Painter& painter, const Font& font, const RECTL& box, std::string_view cp850,
                   Rgb color, ULONG dtFlags);

// A scroll bar: arrow buttons at both ends, the track and a thumb sized to the visible
// part. position, visible and total count in lines (or pixels).
void DrawScrollBar(Painter& painter, const RECTL& rect, bool vertical, int position,
                   int visible, int total, bool enabled);

enum class ScrollHit { None, LineBack, LineForward, PageBack, PageForward, Thumb };
ScrollHit HitScrollBar(const RECTL& rect, bool vertical, int position, int visible, int total,
                       LONG x, LONG y);
// The position a thumb dragged by `pixels` along the bar (down or right positive) from
// `position` arrives at, within 0..total - visible.
int DragThumb(const RECTL& rect, bool vertical, int position, int visible, int total,
              LONG pixels);

}  // namespace pm::look

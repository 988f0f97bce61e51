// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/tool_tip.cpp: the tooltip, a small window at the top of a top-level
// window's z-order that shows a whole text (UTF-8) near the pointer: an item's full name
// in a list box, the host path behind a label.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/core/control_state.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

constexpr LONG kPad = 3;                 // between the border and the text
constexpr Rgb kToolTipPaper = 0xFFFFE1;  // the pale yellow desktops show tooltips on
constexpr Rgb kToolTipInk = 0x000000;
constexpr LONG kBelowPointer = 20;  // the pointer's own height, so it does not hide the text

// The window's own tooltip text (WinSetToolTip), empty for none.
std::string OwnToolTipOf(HWND hwnd) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  return w ? w->toolTip : std::string();
}

HWND TopLevelOf(HWND hwnd) {
  Lock lock(State().mutex);
  return TopLevelOfLocked(hwnd);
}

// The tooltip window shown in hwnd's top-level window, and the window it speaks for.
HWND ShownToolTip(HWND hwnd, HWND* owner) {
  const HWND top = TopLevelOf(hwnd);
  const HWND tip = top ? WinWindowFromID(top, FID_TOOLTIP) : NULLHANDLE;
  if (tip && owner) *owner = WinQueryWindow(tip, QW_OWNER);
  return tip;
}

std::string TextOf(HWND hwnd) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  return w ? w->text : std::string();
}

}  // namespace

namespace controls {

MRESULT EXPENTRY ToolTipProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      if (Painter* painter = PainterOf(hps)) {
        const RECTL r = WindowRect(hwnd);
        painter->fillRect(r, kToolTipPaper);
        painter->frameRect(r, kToolTipInk, 1);
        const auto font = FontOf(hwnd);
        LONG top = r.yTop - 1 - kPad;
        for (const std::string& line :
             WrapUtf8(TextOf(hwnd), *font, static_cast<int>(r.xRight - 2 - 2 * kPad))) {
          painter->drawUtf8At(1 + kPad, top, line, *font, kToolTipInk);
          top -= font->metrics().height;
        }
      }
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
      // The pointer came onto the tooltip: it has done its work.
      WinDestroyWindow(hwnd);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace controls

void ShowOrMoveToolTip(HWND hwnd, MPARAM mp1) {
  const std::string own = OwnToolTipOf(hwnd);
  if (!own.empty()) {
    const POINTL p = controls::MousePoint(mp1);
    WinShowToolTip(hwnd, own.c_str(), p.x, p.y);
    return;
  }
  HWND owner = NULLHANDLE;
  if (HWND tip = ShownToolTip(hwnd, &owner); tip && owner != hwnd) WinDestroyWindow(tip);
}

}  // namespace pm

BOOL WinSetToolTip(HWND hwnd, PCSZ utf8) {
  using namespace pm;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return FALSE;
    w->toolTip = utf8 != nullptr ? utf8 : "";
  }
  HWND owner = NULLHANDLE;
  // A tooltip on show for the window goes with the text it showed.
  if (HWND tip = ShownToolTip(hwnd, &owner); tip && owner == hwnd) WinDestroyWindow(tip);
  return TRUE;
}

BOOL WinShowToolTip(HWND hwnd, PCSZ utf8, LONG x, LONG y) {
  using namespace pm;
  HWND owner = NULLHANDLE;
  HWND tip = ShownToolTip(hwnd, &owner);
  const std::string text = utf8 != nullptr ? utf8 : "";
  if (tip && owner == hwnd && TextOf(tip) == text) return TRUE;  // shown already: it stays
  if (tip && (owner == hwnd || !text.empty())) WinDestroyWindow(tip);
  if (text.empty()) return TRUE;
  const HWND top = TopLevelOf(hwnd);
  if (!top || top == hwnd) return FALSE;
  const RECTL area = controls::WindowRect(top);
  const auto font = FontOf(top);
  const int room = static_cast<int>(std::max<LONG>(1, area.xRight - 2 - 2 * kPad - 4));
  const std::vector<std::string> lines = WrapUtf8(text, *font, room);
  LONG widest = 0;
  for (const std::string& line : lines) {
    widest = std::max<LONG>(widest, font->textWidthUtf8(line));
  }
  const LONG cx = widest + 2 + 2 * kPad;
  const LONG cy = static_cast<LONG>(lines.size()) * font->metrics().height + 2 + 2 * kPad;
  POINTL at{x, y};
  WinMapWindowPoints(hwnd, top, &at, 1);
  LONG left = std::clamp<LONG>(at.x, 2, std::max<LONG>(2, area.xRight - cx - 2));
  LONG bottom = at.y - kBelowPointer - cy;
  if (bottom < 2) bottom = std::min<LONG>(at.y + kBelowPointer, area.yTop - cy);
  return WinCreateWindow(top, controls::kToolTipClass, text.c_str(),
                         WS_VISIBLE | WS_CLIPSIBLINGS, left, std::max<LONG>(0, bottom), cx, cy,
                         hwnd, HWND_TOP, FID_TOOLTIP, nullptr, nullptr) != NULLHANDLE
             ? TRUE
             : FALSE;
}

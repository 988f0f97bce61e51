// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/list_box.cpp: WC_LISTBOX, a scrolling list of text items with
// single, multiple or extended selection, and with LS_ITEMNAMES a column of item names
// beside the texts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

constexpr LONG kFrame = 2;  // the sunken frame around the list
constexpr LONG kTextIndent = 2;
constexpr LONG kNameGap = 2;  // characters between the widest text and the names

enum class Mode { Single, Multiple, Extended };

// items, handles, names and selected run in parallel: index i means the same item in all four, so
// an insertion or deletion must touch each of them. In an empty list cursor, anchor and top are 0,
// which is then no valid index; code that reads an item through them checks Count first.
struct ListState : StyledState {
  std::vector<std::string> items;
  std::vector<MPARAM> handles;     // each item's handle, beside its text
  std::vector<std::string> names;  // with LS_ITEMNAMES: the name each handle gave
  std::vector<uint8_t> selected;
  int cursor = 0;
  int anchor = 0;
  int top = 0;
  LONG hscroll = 0;     // pixels scrolled out at the left
  LONG widest = 0;      // width of the widest item, valid unless widestDirty
  LONG widestName = 0;  // of the widest name, valid with widest
  bool widestDirty = true;
  bool dragging = false;  // button 1 went down on an item and is not up yet
  int pressed = -1;       // the item the last single press went down on (-1: none)
  // A scroll bar thumb being dragged: which bar, where the drag began and from which
  // position.
  enum class Thumb { None, Vertical, Horizontal } thumb = Thumb::None;
  POINTL thumbFrom{};
  LONG thumbStart = 0;
};

int Count(const ListState& s) { return static_cast<int>(s.items.size()); }

// Item indices travel as signed 16-bit numbers, so a list holds at most this many.
constexpr int kMaxItems = 32767;
constexpr int kWheelLines = 3;  // lines a notch of the mouse wheel scrolls

ULONG Style(HWND hwnd) { return StyleOf(hwnd); }

// When both style bits are set, extended selection wins over multiple.
Mode SelectionMode(HWND hwnd) {
  const ULONG style = Style(hwnd);
  if (style & LS_EXTENDEDSEL) return Mode::Extended;
  if (style & LS_MULTIPLESEL) return Mode::Multiple;
  return Mode::Single;
}

bool HasHorizontalBar(HWND hwnd) { return (Style(hwnd) & LS_HORZSCROLL) != 0; }

// Kept at 1 or more because row calculations divide by it.
LONG ItemHeight(HWND hwnd) { return std::max(1, FontOf(hwnd)->metrics().height); }

struct Geometry {
  RECTL frame, items, vbar, hbar;
  bool hasHbar = false;
};

// Splits the window inside its frame into item area, vertical bar and horizontal bar. y grows
// upwards here, so the horizontal bar sits at yBottom and the first item hangs from yTop. The max
// and min calls keep the rectangles from turning inside out when the window is smaller than its
// bars.
Geometry Layout(HWND hwnd) {
  Geometry g;
  g.frame = WindowRect(hwnd);
  const RECTL inner = look::Inset(g.frame, kFrame);
  g.hasHbar = HasHorizontalBar(hwnd);
  const LONG barBottom = g.hasHbar ? inner.yBottom + look::kScrollBarSize : inner.yBottom;
  g.vbar = look::Rect(std::max(inner.xLeft, inner.xRight - look::kScrollBarSize), barBottom,
                      inner.xRight, inner.yTop);
  g.hbar = look::Rect(inner.xLeft, inner.yBottom, g.vbar.xLeft, barBottom);
  g.items = look::Rect(inner.xLeft, std::min(barBottom, inner.yTop), g.vbar.xLeft, inner.yTop);
  return g;
}

// Counts whole rows: an area 100 high with items 16 high gives 6, and the 4 pixels left over show
// part of a seventh. The floor of 1 keeps paging and scrolling working in a window lower than one
// row.
int VisibleRows(HWND hwnd) {
  const Geometry g = Layout(hwnd);
  return std::max<int>(1, (g.items.yTop - g.items.yBottom) / ItemHeight(hwnd));
}

// The highest index that may stand in the first row: with 10 items and 6 rows it is 4, which puts
// the last item in the last row. A list that fits gives 0.
int MaxTop(HWND hwnd, const ListState& s) { return std::max(0, Count(s) - VisibleRows(hwnd)); }

bool HasNames(HWND hwnd) { return (Style(hwnd) & LS_ITEMNAMES) != 0; }

// The name an item's handle gives: the text it points to in a list of LS_ITEMNAMES.
std::string NameOfHandle(HWND hwnd, MPARAM handle) {
  // Without LS_ITEMNAMES a handle may be any value the program likes, so it must not be read as a
  // pointer to text.
  if (handle == nullptr || !HasNames(hwnd)) return {};
  return static_cast<const char*>(handle);
}

// Measuring goes through the whole list, so the widths are kept until widestDirty is set. Code
// that changes a text, a name or the font has to set the flag, or the horizontal range and the
// name column stay at their old values.
void MeasureWidest(HWND hwnd, ListState* s) {
  if (!s->widestDirty) return;
  const auto font = FontOf(hwnd);
  s->widest = 0;
  for (const std::string& item : s->items) {
    s->widest = std::max<LONG>(s->widest, look::TextWidth(*font, item));
  }
  s->widestName = 0;
  for (const std::string& name : s->names) {
    if (!name.empty()) s->widestName = std::max<LONG>(s->widestName, font->textWidthUtf8(name));
  }
  s->widestDirty = false;
}

LONG NameGap(HWND hwnd) { return kNameGap * std::max(1, FontOf(hwnd)->metrics().averageWidth); }

// The width of the whole row: the texts and, when any item has one, the names.
LONG Widest(HWND hwnd, ListState* s) {
  MeasureWidest(hwnd, s);
  // The gap counts only when at least one name has a width, so a list without names scrolls no
  // further than its texts need.
  const LONG names = s->widestName > 0 ? NameGap(hwnd) + s->widestName : 0;
  return s->widest + names + 2 * kTextIndent;
}

// Where the names begin, in window coordinates: one column for all, past the widest text.
LONG NameColumnX(HWND hwnd, ListState* s, const RECTL& items) {
  MeasureWidest(hwnd, s);
  return items.xLeft + kTextIndent - s->hscroll + s->widest + NameGap(hwnd);
}

// How far the row reaches beyond the item area. A row 250 wide in an area of 200 can scroll by 50;
// one that fits cannot scroll at all.
LONG MaxHScroll(HWND hwnd, ListState* s) {
  const Geometry g = Layout(hwnd);
  return std::max<LONG>(0, Widest(hwnd, s) - (g.items.xRight - g.items.xLeft));
}

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Clamps first and compares afterwards, so a request beyond either end that moves nothing neither
// redraws nor returns true. Callers can pass top - 1 or top + page without a check of their own.
bool SetTop(HWND hwnd, ListState* s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, *s));
  if (top == s->top) return false;
  s->top = top;
  Redraw(hwnd);
  return true;
}

// Scrolls by the least that shows the item: upwards it becomes the first row, downwards the last
// whole one. With 6 rows from top 0, index 8 gives top 3, showing items 3 to 8.
void EnsureVisible(HWND hwnd, ListState* s, int index) {
  const int rows = VisibleRows(hwnd);
  if (index < s->top) {
    SetTop(hwnd, s, index);
  } else if (index >= s->top + rows) {
    SetTop(hwnd, s, index - rows + 1);
  }
}

bool SetHScroll(HWND hwnd, ListState* s, LONG x) {
  x = std::clamp<LONG>(x, 0, MaxHScroll(hwnd, s));
  if (x == s->hscroll) return false;
  s->hscroll = x;
  Redraw(hwnd);
  return true;
}

// Selection primitives; each returns true when the selection changed.
bool SetSelected(ListState* s, int index, bool on) {
  if (index < 0 || index >= Count(*s)) return false;
  const uint8_t value = on ? 1 : 0;
  if (s->selected[index] == value) return false;
  s->selected[index] = value;
  return true;
}

bool ClearAll(ListState* s) {
  bool changed = false;
  for (uint8_t& flag : s->selected) {
    // Remembers whether any flag was set before it is cleared, so that an already empty selection
    // causes no LN_SELECT.
    changed = changed || flag != 0;
    flag = 0;
  }
  return changed;
}

bool SelectOnly(ListState* s, int index) {
  bool changed = false;
  // SetSelected stands left of the || on purpose: the other way round, the first change would
  // short-circuit the rest and leave their flags as they were.
  for (int i = 0; i < Count(*s); ++i) changed = SetSelected(s, i, i == index) || changed;
  return changed;
}

// The ends may come in either order, and both belong to the range. With keepOthers, items outside
// it keep their flags; otherwise they are cleared.
bool SelectRange(ListState* s, int from, int to, bool keepOthers) {
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  bool changed = false;
  for (int i = 0; i < Count(*s); ++i) {
    const bool inRange = i >= lo && i <= hi;
    if (inRange) {
      changed = SetSelected(s, i, true) || changed;
    } else if (!keepOthers) {
      changed = SetSelected(s, i, false) || changed;
    }
  }
  return changed;
}

// The user moved the cursor to index (a click with the given shift keys, or a
// cursor key); selects as the selection mode says.
bool UserSelect(HWND hwnd, ListState* s, int index, bool shift, bool ctrl, bool isClick) {
  if (Count(*s) == 0) return false;
  index = std::clamp(index, 0, Count(*s) - 1);
  // The cursor moves and is scrolled into view in every mode, even where the selection stays as it
  // is, so the redraw does not depend on the result. The return value speaks of the selection
  // alone; the caller turns it into LN_SELECT.
  s->cursor = index;
  EnsureVisible(hwnd, s, index);
  Redraw(hwnd);
  switch (SelectionMode(hwnd)) {
    case Mode::Single:
      return SelectOnly(s, index);
    case Mode::Multiple:
      // In multiple selection a click toggles its item, while a cursor key moves the cursor and
      // selects nothing.
      if (isClick) return SetSelected(s, index, s->selected[index] == 0);
      return false;
    case Mode::Extended:
      // A Shift selection leaves the anchor where it is, so the range can be drawn anew from the
      // same item. With anchor 2, Shift and a click on 5 selects 2 to 5; another on 3 then leaves
      // 2 to 3.
      if (shift) return SelectRange(s, s->anchor, index, ctrl);
      s->anchor = index;
      if (ctrl) return isClick ? SetSelected(s, index, s->selected[index] == 0) : false;
      return SelectOnly(s, index);
  }
  return false;
}

// The item under a point of the item area, or -1.
int ItemAt(HWND hwnd, const ListState& s, LONG y) {
  // Looks at y alone, so a caller that cares about the scroll bars has to test x itself.
  const Geometry g = Layout(hwnd);
  if (y >= g.items.yTop || y < g.items.yBottom) return -1;
  // yTop lies just outside the area, so the topmost pixel is yTop - 1. With yTop 100 and rows of
  // 16, y 99 to 84 is row 0 and y 83 is row 1.
  const int row = static_cast<int>((g.items.yTop - 1 - y) / ItemHeight(hwnd));
  const int index = s.top + row;
  // The row cut off at the bottom can be hit as well; the blank space below the last item gives
  // -1.
  return index < Count(s) ? index : -1;
}

// Item index under y, clamped into the list (for drags that leave the item area).
int ItemNear(HWND hwnd, ListState* s, LONG y) {
  const Geometry g = Layout(hwnd);
  if (y >= g.items.yTop) {
    // Above the area, each call scrolls one row back, so a drag held outside goes on scrolling as
    // the pointer moves. Below the area it scrolls forward in the same way and gives the last
    // whole row. In an empty list the result could be -1, which OnMouseMove rules out beforehand.
    SetTop(hwnd, s, s->top - 1);
    return s->top;
  }
  if (y < g.items.yBottom) {
    SetTop(hwnd, s, s->top + 1);
    return std::min(Count(*s) - 1, s->top + VisibleRows(hwnd) - 1);
  }
  const int row = static_cast<int>((g.items.yTop - 1 - y) / ItemHeight(hwnd));
  return std::min(Count(*s) - 1, s->top + row);
}

void ScrollByHit(HWND hwnd, ListState* s, look::ScrollHit hit, bool vertical) {
  if (vertical) {
    // A page is one row less than the view, so a row of the old view stays visible for
    // orientation: with 6 rows, a page moves 5.
    const int page = std::max(1, VisibleRows(hwnd) - 1);
    switch (hit) {
      case look::ScrollHit::LineBack:
        SetTop(hwnd, s, s->top - 1);
        break;
      case look::ScrollHit::LineForward:
        SetTop(hwnd, s, s->top + 1);
        break;
      case look::ScrollHit::PageBack:
        SetTop(hwnd, s, s->top - page);
        break;
      case look::ScrollHit::PageForward:
        SetTop(hwnd, s, s->top + page);
        break;
      case look::ScrollHit::None:
      case look::ScrollHit::Thumb:
        break;
    }
    return;
  }
  const Geometry g = Layout(hwnd);
  const LONG line = std::max(1, FontOf(hwnd)->metrics().averageWidth);
  // The page keeps one character width of the old view, and is never less than a line step, so it
  // still moves in a very narrow window.
  const LONG page = std::max<LONG>(line, g.items.xRight - g.items.xLeft - line);
  switch (hit) {
    case look::ScrollHit::LineBack:
      SetHScroll(hwnd, s, s->hscroll - line);
      break;
    case look::ScrollHit::LineForward:
      SetHScroll(hwnd, s, s->hscroll + line);
      break;
    case look::ScrollHit::PageBack:
      SetHScroll(hwnd, s, s->hscroll - page);
      break;
    case look::ScrollHit::PageForward:
      SetHScroll(hwnd, s, s->hscroll + page);
      break;
    case look::ScrollHit::None:
    case look::ScrollHit::Thumb:
      break;
  }
}

// The pointer over an item whose name is cut or out of view shows the whole name; over
// anything else no name.
void ShowNameTip(HWND hwnd, ListState* s, POINTL p) {
  const Geometry g = Layout(hwnd);
  const int index = look::Contains(g.items, p.x, p.y) ? ItemAt(hwnd, *s, p.y) : -1;
  PCSZ shown = nullptr;
  if (index >= 0 && !s->names[index].empty()) {
    const std::string& name = s->names[index];
    const LONG nameX = NameColumnX(hwnd, s, g.items);
    // A name counts as whole when its column starts inside the area and its end stays clear of the
    // right indent, the same limit PaintList cuts names to.
    const bool whole = nameX >= g.items.xLeft && nameX + FontOf(hwnd)->textWidthUtf8(name) <=
                                                     g.items.xRight - kTextIndent;
    if (!whole) shown = name.c_str();
  }
  WinShowToolTip(hwnd, shown, p.x, p.y);
}

void HideNameTip(HWND hwnd) {
  if (HasNames(hwnd)) WinShowToolTip(hwnd, nullptr, 0, 0);
}

MRESULT OnButtonDown(HWND hwnd, ListState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HideNameTip(hwnd);
  if (!IsEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (!HasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
  // Setting the focus sends messages, and the code that handles them may do away with this window.
  // The state is therefore fetched again rather than used through the old pointer.
  s = ControlStateOf<ListState>(hwnd);
  if (s == nullptr) return MRFROMLONG(TRUE);
  const POINTL p = MousePoint(mp1);
  const USHORT keys = MouseKeyFlags(mp2);
  // The earlier press is kept for the double click test below and then forgotten. A press on a
  // scroll bar or on blank space thus breaks the pair.
  const int pressedBefore = s->pressed;
  s->pressed = -1;
  const Geometry g = Layout(hwnd);
  if (look::Contains(g.vbar, p.x, p.y)) {
    const int before = s->top;
    const look::ScrollHit hit =
        look::HitScrollBar(g.vbar, true, s->top, VisibleRows(hwnd), Count(*s), p.x, p.y);
    if (hit == look::ScrollHit::Thumb) {
      // Records the pointer and the position at the start of the drag. DragThumb works from these
      // two on every move, so rounding does not add up along the way.
      s->thumb = ListState::Thumb::Vertical;
      s->thumbFrom = p;
      s->thumbStart = s->top;
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    ScrollByHit(hwnd, s, hit, true);
    // LN_SCROLL goes out when the list really moved; a click on the arrow at either end of the
    // range is silent.
    if (before != s->top) Notify(hwnd, LN_SCROLL);
    return MRFROMLONG(TRUE);
  }
  if (g.hasHbar && look::Contains(g.hbar, p.x, p.y)) {
    const LONG width = g.items.xRight - g.items.xLeft;
    // The total is at least the visible width, so a row narrower than the area is treated as one
    // that just fits.
    const look::ScrollHit hit = look::HitScrollBar(
        g.hbar, false, s->hscroll, width, std::max<LONG>(width, Widest(hwnd, s)), p.x, p.y);
    if (hit == look::ScrollHit::Thumb) {
      s->thumb = ListState::Thumb::Horizontal;
      s->thumbFrom = p;
      s->thumbStart = s->hscroll;
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    ScrollByHit(hwnd, s, hit, false);
    return MRFROMLONG(TRUE);
  }
  const int index = ItemAt(hwnd, *s, p.y);
  // ItemAt has checked y but not x, so the area is tested too.
  if (index < 0 || !look::Contains(g.items, p.x, p.y)) return MRFROMLONG(TRUE);
  bool changed = false;
  // The second press of a double click on another item than the first is a press of its own.
  if (msg == WM_BUTTON1DBLCLK && index != pressedBefore) msg = WM_BUTTON1DOWN;
  // A finished double click leaves -1, so a third quick press is taken as a fresh single press and
  // not as the end of another pair.
  s->pressed = msg == WM_BUTTON1DOWN ? index : -1;
  if (msg == WM_BUTTON1DBLCLK) {
    // The first press has normally selected the item. Selecting it again would toggle it off in
    // multiple selection, so without Shift or Ctrl an item already selected just receives the
    // cursor.
    if (!s->selected[index] || (keys & (KC_SHIFT | KC_CTRL))) {
      changed = UserSelect(hwnd, s, index, (keys & KC_SHIFT) != 0, (keys & KC_CTRL) != 0, true);
    } else {
      s->cursor = index;
      Redraw(hwnd);
    }
    // LN_SELECT precedes LN_ENTER so that the owner knows of the new selection before it acts on
    // it.
    if (changed) Notify(hwnd, LN_SELECT);
    Notify(hwnd, LN_ENTER);
    return MRFROMLONG(TRUE);
  }
  changed = UserSelect(hwnd, s, index, (keys & KC_SHIFT) != 0, (keys & KC_CTRL) != 0, true);
  // Ctrl alone toggles one item and starts no drag: a drag in extended selection replaces
  // everything outside its range and would wipe out the items picked before.
  if (!(keys & KC_CTRL) || (keys & KC_SHIFT)) {
    s->dragging = true;
    WinSetCapture(HWND_DESKTOP, hwnd);
  }
  // The owner is told last, after dragging and capture are set, and s is not used once its code
  // has run.
  if (changed) Notify(hwnd, LN_SELECT);
  return MRFROMLONG(TRUE);
}

void DragThumb(HWND hwnd, ListState* s, POINTL p) {
  const Geometry g = Layout(hwnd);
  if (s->thumb == ListState::Thumb::Vertical) {
    // y grows upwards, so the distance is taken as start minus current: dragging down from 60 to
    // 45 gives 15, a move towards the end of the list. The horizontal case subtracts the other way
    // round.
    const int top = look::DragThumb(g.vbar, true, static_cast<int>(s->thumbStart),
                                    VisibleRows(hwnd), Count(*s), s->thumbFrom.y - p.y);
    if (SetTop(hwnd, s, top)) Notify(hwnd, LN_SCROLL);
  } else {
    const LONG width = g.items.xRight - g.items.xLeft;
    SetHScroll(hwnd, s,
               look::DragThumb(g.hbar, false, static_cast<int>(s->thumbStart), width,
                               std::max<LONG>(width, Widest(hwnd, s)), p.x - s->thumbFrom.x));
  }
}

MRESULT OnMouseMove(HWND hwnd, ListState* s, MPARAM mp1) {
  if (!s->dragging || Count(*s) == 0) return MRFROMLONG(FALSE);
  const int index = ItemNear(hwnd, s, MousePoint(mp1).y);
  // ItemNear may already have scrolled the list, but while the item is the same there is nothing
  // to select, and the owner is not bothered on every pixel of movement.
  if (index == s->cursor) return MRFROMLONG(TRUE);
  bool changed = false;
  s->cursor = index;
  Redraw(hwnd);
  switch (SelectionMode(hwnd)) {
    case Mode::Single:
      changed = SelectOnly(s, index);
      break;
    case Mode::Multiple:
      break;
    case Mode::Extended:
      // Spans from the item where the press set the anchor to the one under the pointer, so
      // dragging back shrinks the selection again.
      changed = SelectRange(s, s->anchor, index, false);
      break;
  }
  if (changed) Notify(hwnd, LN_SELECT);
  return MRFROMLONG(TRUE);
}

// Folds the letters a to z alone; other bytes have to match exactly.
bool StartsWithIgnoringCase(const std::string& text, char c) {
  if (text.empty()) return false;
  auto upper = [](char ch) {
    return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  };
  return upper(text[0]) == upper(c);
}

// What a key does in a list box.
enum class KeyAction { kNone, kNavigate, kSpace, kEnter, kHorizontal, kLetter };

struct ListKey {
  KeyAction action = KeyAction::kNone;
  int target = 0;  // the item a navigation key moves the cursor to, before clamping
};

// Decides what a key means without changing the list. OnChar needs that answer for releases too,
// to know which ones to swallow. Targets may lie outside the list, such as -1 for VK_UP on the
// first item; MoveCursor clamps them.
ListKey ClassifyKey(HWND hwnd, const ListState* s, const Key& key) {
  ListKey out;
  if (key.flags & KC_VIRTUALKEY) {
    const int page = std::max(1, VisibleRows(hwnd) - 1);
    switch (key.virtualKey) {
      case VK_UP:
        return {KeyAction::kNavigate, s->cursor - 1};
      case VK_DOWN:
        return {KeyAction::kNavigate, s->cursor + 1};
      case VK_PAGEUP:
        return {KeyAction::kNavigate, s->cursor - page};
      case VK_PAGEDOWN:
        return {KeyAction::kNavigate, s->cursor + page};
      case VK_HOME:
        return {KeyAction::kNavigate, 0};
      case VK_END:
        return {KeyAction::kNavigate, Count(*s) - 1};
      case VK_SPACE:
        out.action = KeyAction::kSpace;
        break;
      case VK_ENTER:
      case VK_NEWLINE:
        // With Ctrl the action stays kNone, so the key goes on to the default procedure. The same
        // holds for Left and Right with Ctrl, or in a list without a horizontal bar.
        if (!key.ctrl()) out.action = KeyAction::kEnter;
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (HasHorizontalBar(hwnd) && !key.ctrl()) out.action = KeyAction::kHorizontal;
        break;
      default:
        break;
    }
  } else if ((key.flags & KC_CHAR) && key.character == ' ' && !key.ctrl()) {
    out.action = KeyAction::kSpace;
  }
  // Any typed character gets here, digits and punctuation included. Space has been taken out
  // above, so it does not start a letter search.
  if (out.action == KeyAction::kNone && key.typed()) out.action = KeyAction::kLetter;
  return out;
}

// Space toggles the cursor's item where items are picked one by one (multiple
// selection, or Ctrl in extended selection); else it selects as a click would.
bool SelectAtCursor(HWND hwnd, ListState* s, const Key& key) {
  const Mode mode = SelectionMode(hwnd);
  if (mode == Mode::Multiple || (mode == Mode::Extended && key.ctrl() && !key.shift())) {
    const bool changed = SetSelected(s, s->cursor, s->selected[s->cursor] == 0);
    // The anchor follows the toggled item, so a later Shift selection starts from it.
    s->anchor = s->cursor;
    Redraw(hwnd);
    return changed;
  }
  return UserSelect(hwnd, s, s->cursor, key.shift(), key.ctrl(), true);
}

// A letter selects the next item after the cursor that starts with it.
bool SelectByLetter(HWND hwnd, ListState* s, char c) {
  // Starts after the cursor, wraps round and tries the cursor's own item last: from item 3 of 5
  // the order is 4, 0, 1, 2, 3. Typing the same letter again therefore steps through all items
  // that begin with it.
  for (int step = 1; step <= Count(*s); ++step) {
    const int i = (s->cursor + step) % Count(*s);
    if (StartsWithIgnoringCase(s->items[i], c))
      return UserSelect(hwnd, s, i, false, false, false);
  }
  return false;
}

// The cursor moves to target; with Ctrl in extended selection the selection stays.
bool MoveCursor(HWND hwnd, ListState* s, const Key& key, int target) {
  // std::clamp needs an upper bound not below the lower one, so this must not be called for an
  // empty list; OnChar checks the count first.
  target = std::clamp(target, 0, Count(*s) - 1);
  // The anchor stays behind as well, so Ctrl with the arrows can travel to a distant item, and
  // Shift can still select back to the old anchor.
  if (key.ctrl() && !key.shift() && SelectionMode(hwnd) == Mode::Extended) {
    s->cursor = target;
    EnsureVisible(hwnd, s, target);
    Redraw(hwnd);
    return false;
  }
  return UserSelect(hwnd, s, target, key.shift(), key.ctrl(), false);
}

MRESULT OnChar(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  HideNameTip(hwnd);
  const Key key = DecodeKey(mp1, mp2);
  if (!IsEnabled(hwnd) || key.alt()) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  const ListKey listKey = ClassifyKey(hwnd, s, key);
  // Unused keys leave before the release test, so the default procedure sees both their press and
  // their release. For keys the list does use, the release is swallowed and the action happens
  // once.
  if (listKey.action == KeyAction::kNone) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (key.released()) return MRFROMLONG(TRUE);
  bool changed = false;
  switch (listKey.action) {
    case KeyAction::kEnter:
      // Sent without looking at the count, so an owner can receive LN_ENTER from an empty list.
      Notify(hwnd, LN_ENTER);
      return MRFROMLONG(TRUE);
    case KeyAction::kHorizontal: {
      const LONG step = std::max(1, FontOf(hwnd)->metrics().averageWidth);
      SetHScroll(hwnd, s, s->hscroll + (key.virtualKey == VK_LEFT ? -step : step));
      return MRFROMLONG(TRUE);
    }
    case KeyAction::kSpace:
      if (Count(*s) > 0) changed = SelectAtCursor(hwnd, s, key);
      break;
    case KeyAction::kLetter:
      if (Count(*s) > 0)
        changed = SelectByLetter(hwnd, s, static_cast<char>(key.character & 0xFF));
      break;
    case KeyAction::kNavigate:
      if (Count(*s) > 0) changed = MoveCursor(hwnd, s, key, listKey.target);
      break;
    case KeyAction::kNone:
      break;
  }
  if (changed) Notify(hwnd, LN_SELECT);
  return MRFROMLONG(TRUE);
}

// Three parts of a and one of b.
Rgb Mix(Rgb a, Rgb b, int partsOfA) {
  Rgb out = 0;
  // Works on the three colour bytes separately, so that none carries over into the next. With
  // three parts, 0xFF mixed with 0x00 gives 765 / 4 = 191, or 0xBF.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    out |= static_cast<Rgb>((ca * partsOfA + cb) / (partsOfA + 1)) << shift;
  }
  return out;
}

// The names' colour: a deep blue on a light background, a pale one on a dark background,
// so that a name never reads as part of its line.
Rgb NameColor(Rgb background) {
  // Brightness weighted 3 : 6 : 1 for red, green and blue. 0xC0C0C0 gives 192 and takes the deep
  // blue; 0x000080 gives 12 and takes the pale one.
  const int luma = static_cast<int>(((background >> 16) & 0xFF) * 3 +
                                    ((background >> 8) & 0xFF) * 6 + (background & 0xFF)) /
                   10;
  return luma >= 128 ? 0x1F4E9E : 0x9CC3FF;
}

bool InComboBox(HWND hwnd) {
  char name[32] = "";
  WinQueryClassName(WinQueryWindow(hwnd, QW_PARENT), sizeof name, name);
  return std::string_view(name) == std::string_view(WC_COMBOBOX);
}

void PaintList(HWND hwnd, ListState* s) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const Geometry g = Layout(hwnd);
    const bool enabled = IsEnabled(hwnd);
    const bool focused = HasFocus(hwnd);
    // The list of a combination box is in use whenever it shows: its box keeps the focus.
    const bool active = focused || InComboBox(hwnd);
    const auto font = FontOf(hwnd);
    const LONG itemHeight = ItemHeight(hwnd);
    const int rows = VisibleRows(hwnd);
    const Rgb background = ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW);
    const Rgb foreground =
        enabled ? ColorOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : look::kDisabledText;
    const Rgb hilite =
        enabled ? ColorOf(hwnd, PP_HILITEBACKGROUNDCOLOR, 0x000080) : look::kBevelShadow;
    const Rgb hiliteText = ColorOf(hwnd, PP_HILITEFOREGROUNDCOLOR, 0xFFFFFF);
    const Rgb nameColor = enabled ? NameColor(background) : look::kDisabledText;
    const Rgb hiliteName = Mix(hiliteText, hilite, 3);
    const LONG nameX = NameColumnX(hwnd, s, g.items);
    look::DrawSunkenFrame(*painter, g.frame);
    look::DrawScrollBar(*painter, g.vbar, true, s->top, rows, Count(*s), enabled);
    if (g.hasHbar) {
      const LONG width = g.items.xRight - g.items.xLeft;
      look::DrawScrollBar(*painter, g.hbar, false, s->hscroll, width,
                          std::max<LONG>(width, Widest(hwnd, s)), enabled);
      painter->fillRect(look::Rect(g.vbar.xLeft, g.hbar.yBottom, g.vbar.xRight, g.hbar.yTop),
                        look::kButtonFace);
    }
    painter->fillRect(g.items, background);
    // Bars, frame and corner are painted before the clip is narrowed; from here on, scrolled rows
    // and the cut-off last row cannot run over them.
    painter->intersectClip(g.items);
    // One row more than the whole ones, to fill the strip at the bottom where part of an item
    // shows.
    const int last = std::min(Count(*s), s->top + rows + 1);
    for (int i = s->top; i < last; ++i) {
      // Rows hang down from the top edge: with yTop 100, rows of 16 and top 3, item 5 begins at
      // 68.
      const LONG top = g.items.yTop - (i - s->top) * itemHeight;
      const RECTL row = look::Rect(g.items.xLeft, top - itemHeight, g.items.xRight, top);
      const bool selected = s->selected[i] != 0;
      // The list with the focus shows its selection as a solid bar; any other as a pale,
      // outlined one, so that of two lists the one with the keyboard stands out.
      const bool bar = selected && active;
      if (bar) {
        painter->fillRect(row, hilite);
      } else if (selected) {
        painter->fillRect(row, Mix(background, hilite, 3));
        painter->frameRect(row, hilite, 1);
      }
      look::DrawTextLine(*painter, *font, g.items.xLeft + kTextIndent - s->hscroll, top,
                         itemHeight, s->items[i], bar ? hiliteText : foreground);
      if (!s->names[i].empty() && nameX < g.items.xRight) {
        // The name is cut to the space left in the row; ShowNameTip offers the full one for names
        // that do not fit.
        const LONG room = g.items.xRight - kTextIndent - nameX;
        const LONG textTop = top - (itemHeight - font->metrics().height) / 2;
        painter->drawUtf8At(nameX, textTop, FitUtf8(s->names[i], *font, static_cast<int>(room)),
                            *font, bar ? hiliteName : nameColor);
      }
      // The cursor's frame is drawn after the texts so that nothing covers it, in a colour that
      // stands out from the row beneath.
      if (focused && i == s->cursor) {
        look::DrawDottedFrame(*painter, row, bar ? hiliteText : foreground);
      }
    }
    if (focused && Count(*s) == 0) {
      // An empty list shows the focus as its cursor on the first row.
      look::DrawDottedFrame(
          *painter,
          look::Rect(g.items.xLeft, g.items.yTop - itemHeight, g.items.xRight, g.items.yTop),
          foreground);
    }
  }
  WinEndPaint(hps);
}

// Keeps cursor and anchor on the items they stood on: with the cursor at 4, an insertion at 2
// makes it 5. It runs after the insertion, when Count already includes the new item.
void AdjustAfterInsert(ListState* s, int index) {
  if (s->cursor >= index && Count(*s) > 1) ++s->cursor;
  if (s->anchor >= index && Count(*s) > 1) ++s->anchor;
}

MRESULT InsertItem(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  const SHORT where = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  if (Count(*s) >= kMaxItems) return MRFROMLONG(static_cast<ULONG>(LIT_MEMERROR));
  std::string item = text != nullptr ? std::string(text) : std::string();
  int index = Count(*s);
  if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    const bool ascending = where == LIT_SORTASCENDING;
    // The search relies on the list being in the same order already, so mixing sorted and placed
    // insertions gives unreliable positions. Equal texts go behind those already there. The
    // comparison is by bytes, so "Zoo" comes before "apple".
    auto pos = std::upper_bound(s->items.begin(), s->items.end(), item,
                                [ascending](const std::string& a, const std::string& b) {
                                  return ascending ? a < b : b < a;
                                });
    index = static_cast<int>(pos - s->items.begin());
  } else if (where >= 0 && where < Count(*s)) {
    // A position at or beyond the end matches none of these branches and appends, since index
    // still holds the count.
    index = where;
  } else if (where != LIT_END && where < 0) {
    return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
  }
  if (index == Count(*s)) {
    s->items.push_back(std::move(item));
    // A new item starts with a null handle and an empty name; LM_SETITEMHANDLE fills in both.
    s->handles.push_back(nullptr);
    s->names.emplace_back();
    s->selected.push_back(0);
  } else {
    s->items.insert(s->items.begin() + index, std::move(item));
    s->handles.insert(s->handles.begin() + index, nullptr);
    s->names.insert(s->names.begin() + index, std::string());
    // Indices from here on have shifted, so the remembered press could now point to a different
    // item and wrongly complete a double click.
    s->pressed = -1;
    s->selected.insert(s->selected.begin() + index, 0);
    AdjustAfterInsert(s, index);
  }
  s->widestDirty = true;
  Redraw(hwnd);
  return MRFROMLONG(static_cast<ULONG>(index));
}

// Many items with their handles at one place, in their order, as one change of the list.
MRESULT InsertItems(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  const auto* info = static_cast<const LBOXINFO*>(PVOIDFROMMP(mp1));
  const auto* given = static_cast<const LBOXITEM*>(PVOIDFROMMP(mp2));
  if (info == nullptr || (given == nullptr && info->ulItemCount > 0)) return MRFROMLONG(0);
  int index = Count(*s);
  if (info->lItemIndex >= 0 && info->lItemIndex < Count(*s)) {
    index = static_cast<int>(info->lItemIndex);
  } else if (info->lItemIndex != LIT_END && info->lItemIndex < 0) {
    return MRFROMLONG(0);
  }
  const int room = kMaxItems - Count(*s);
  // The count is cut down while still unsigned, so a huge one cannot turn negative in the cast.
  // With 32760 items present and 20 given, 7 go in, and the returned 7 tells the caller so.
  const int count =
      std::min<int>(room, static_cast<int>(std::min<ULONG>(info->ulItemCount, kMaxItems)));
  if (count <= 0) return MRFROMLONG(0);
  std::vector<std::string> texts;
  std::vector<MPARAM> handles;
  std::vector<std::string> names(static_cast<size_t>(count));
  texts.reserve(static_cast<size_t>(count));
  handles.reserve(static_cast<size_t>(count));
  // Texts and names are gathered in full before the list is touched, so the four vectors then grow
  // one straight after the other by the same count.
  for (int i = 0; i < count; ++i) {
    texts.emplace_back(given[i].pszText != nullptr ? given[i].pszText : "");
    handles.push_back(given[i].hItem);
    if (given[i].hItem != nullptr) names[i] = NameOfHandle(hwnd, given[i].hItem);
  }
  // Must be worked out before the insertion, which changes Count.
  const bool atEnd = index == Count(*s);
  s->items.insert(s->items.begin() + index, std::make_move_iterator(texts.begin()),
                  std::make_move_iterator(texts.end()));
  s->handles.insert(s->handles.begin() + index, handles.begin(), handles.end());
  s->names.insert(s->names.begin() + index, std::make_move_iterator(names.begin()),
                  std::make_move_iterator(names.end()));
  s->selected.insert(s->selected.begin() + index, static_cast<size_t>(count), 0);
  if (!atEnd) {
    s->pressed = -1;
    // Count now includes the new items, so being greater than count means that the list held
    // something before, and the cursor has an item to follow.
    if (s->cursor >= index && Count(*s) > count) s->cursor += count;
    if (s->anchor >= index && Count(*s) > count) s->anchor += count;
  }
  s->widestDirty = true;
  Redraw(hwnd);
  return MRFROMLONG(static_cast<ULONG>(count));
}

MRESULT DeleteItem(HWND hwnd, ListState* s, int index) {
  // An index outside the list deletes nothing and returns the unchanged count, the same kind of
  // answer as a deletion.
  if (index < 0 || index >= Count(*s)) return MRFROMLONG(static_cast<ULONG>(Count(*s)));
  s->items.erase(s->items.begin() + index);
  s->handles.erase(s->handles.begin() + index);
  s->names.erase(s->names.begin() + index);
  s->pressed = -1;
  s->selected.erase(s->selected.begin() + index);
  // The comparison is strict: when the cursor's own item goes, the index stays and now means the
  // next item. If it was the last, the clamp steps back: cursor 4 of 5 items becomes 3 of 4.
  if (s->cursor > index) --s->cursor;
  if (s->anchor > index) --s->anchor;
  s->cursor = std::clamp(s->cursor, 0, std::max(0, Count(*s) - 1));
  s->anchor = std::clamp(s->anchor, 0, std::max(0, Count(*s) - 1));
  // Needs the shortened list, since MaxTop counts the items; otherwise the view could end in blank
  // rows.
  s->top = std::clamp(s->top, 0, MaxTop(hwnd, *s));
  s->widestDirty = true;
  Redraw(hwnd);
  return MRFROMLONG(static_cast<ULONG>(Count(*s)));
}

MRESULT SelectItem(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const bool on = SHORT1FROMMP(mp2) != 0;
  bool changed = false;
  if (index == LIT_NONE) {
    // LIT_NONE stands for the whole list and can only clear it; a request to select with it is
    // refused.
    if (on) return MRFROMLONG(FALSE);
    changed = ClearAll(s);
  } else {
    if (index < 0 || index >= Count(*s)) return MRFROMLONG(FALSE);
    if (SelectionMode(hwnd) == Mode::Single) {
      changed = on ? SelectOnly(s, index) : SetSelected(s, index, false);
      if (on) {
        // In single selection cursor and anchor follow the selected item, so the arrow keys go on
        // from there. In the other modes they stay with the user.
        s->cursor = s->anchor = index;
        EnsureVisible(hwnd, s, index);
      }
    } else {
      changed = SetSelected(s, index, on);
    }
  }
  if (changed) {
    Redraw(hwnd);
    // A selection made by the program is reported like one made by the user. Selecting what is
    // already selected sends nothing, which lets an owner repeat the call from its own handler
    // without going round in circles.
    Notify(hwnd, LN_SELECT);
  }
  return MRFROMLONG(TRUE);
}

// Counts on beyond the room given and returns the full number. With three selected and room for
// two, two are written and 3 comes back; a null array just counts.
MRESULT QuerySelections(const ListState& s, MPARAM mp1, MPARAM mp2) {
  auto* out = static_cast<SHORT*>(PVOIDFROMMP(mp1));
  const ULONG room = out != nullptr ? LONGFROMMP(mp2) : 0;
  ULONG count = 0;
  for (int i = 0; i < Count(s); ++i) {
    if (!s.selected[i]) continue;
    if (count < room) out[count] = static_cast<SHORT>(i);
    ++count;
  }
  return MRFROMLONG(count);
}

MRESULT QuerySelection(const ListState& s, MPARAM mp1) {
  const SHORT start = static_cast<SHORT>(SHORT1FROMMP(mp1));
  if (start == LIT_CURSOR) {
    return MRFROMLONG(static_cast<ULONG>(Count(s) > 0 ? s.cursor : LIT_NONE));
  }
  // The search starts after the given index, so feeding in the last answer walks the selection.
  // With 2 and 5 selected, LIT_FIRST gives 2, then 2 gives 5 and 5 gives LIT_NONE.
  const int from = start == LIT_FIRST ? 0 : start + 1;
  for (int i = std::max(0, from); i < Count(s); ++i) {
    if (s.selected[i]) return MRFROMLONG(static_cast<ULONG>(i));
  }
  return MRFROMLONG(static_cast<ULONG>(LIT_NONE));
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Matches(const std::string& item, const std::string& wanted, USHORT flags) {
  const bool caseSensitive = (flags & LSS_CASESENSITIVE) != 0;
  auto same = [caseSensitive](char a, char b) {
    return caseSensitive ? a == b : Upper(a) == Upper(b);
  };
  if (flags & LSS_PREFIX) {
    // The size test must come first: std::equal reads as many bytes of the item as wanted has.
    // When both flags are set, the prefix test is the one that counts.
    return item.size() >= wanted.size() &&
           std::equal(wanted.begin(), wanted.end(), item.begin(), same);
  }
  if (flags & LSS_SUBSTRING) {
    return std::search(item.begin(), item.end(), wanted.begin(), wanted.end(), same) !=
           item.end();
  }
  return item.size() == wanted.size() &&
         std::equal(wanted.begin(), wanted.end(), item.begin(), same);
}

MRESULT SearchString(const ListState& s, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  const SHORT start = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  if (text == nullptr || Count(s) == 0) return MRFROMLONG(static_cast<ULONG>(LIT_NONE));
  if (start != LIT_FIRST && (start < 0 || start >= Count(s))) {
    return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
  }
  const std::string wanted(text);
  const int first = start == LIT_FIRST ? 0 : start + 1;
  for (int n = 0; n < Count(s); ++n) {
    // Begins after start, wraps past the end and looks at start itself last. When start is the
    // last item, first equals the count and the remainder brings it back to 0.
    const int i = (first + n) % Count(s);
    if (Matches(s.items[i], wanted, flags)) return MRFROMLONG(static_cast<ULONG>(i));
  }
  return MRFROMLONG(static_cast<ULONG>(LIT_NONE));
}

MRESULT QueryItemText(const ListState& s, MPARAM mp1, MPARAM mp2) {
  const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
  const LONG cchMax = SHORT2FROMMP(mp1);
  char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
  if (index < 0 || index >= Count(s)) {
    // For a bad index the buffer is still made an empty string, so a caller that ignores the
    // result does not read what was there before. LM_QUERYITEMNAME does the same.
    if (buffer != nullptr && cchMax > 0) buffer[0] = '\0';
    return MRFROMLONG(0);
  }
  return MRFROMLONG(static_cast<ULONG>(CopyText(s.items[index], cchMax, buffer)));
}

MRESULT ListMessage(HWND hwnd, ListState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(static_cast<ULONG>(Count(*s)));
    case LM_INSERTITEM:
      return InsertItem(hwnd, s, mp1, mp2);
    case LM_DELETEITEM:
      return DeleteItem(hwnd, s, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    case LM_INSERTITEMS:
      return InsertItems(hwnd, s, mp1, mp2);
    case LM_DELETEALL:
      HideNameTip(hwnd);  // the name it showed belongs to an item that goes
      s->items.clear();
      s->handles.clear();
      s->names.clear();
      s->pressed = -1;
      s->selected.clear();
      s->cursor = s->anchor = s->top = 0;
      s->hscroll = 0;
      s->widest = 0;
      s->widestName = 0;
      // With no items left the zero widths just set are already right, so there is nothing to
      // measure.
      s->widestDirty = false;
      Redraw(hwnd);
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM:
      return SelectItem(hwnd, s, mp1, mp2);
    case LM_QUERYSELECTION:
      return QuerySelection(*s, mp1);
    case LM_QUERYSELECTIONS:
      return QuerySelections(*s, mp1, mp2);
    case LM_SETTOPINDEX: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      // An empty list accepts any index that is not negative; SetTop then clamps it to 0.
      if (index < 0 || (index >= Count(*s) && Count(*s) > 0)) return MRFROMLONG(FALSE);
      SetTop(hwnd, s, index);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYTOPINDEX:
      return MRFROMLONG(static_cast<ULONG>(Count(*s) > 0 ? s->top : LIT_NONE));
    case LM_SEARCHSTRING:
      return SearchString(*s, mp1, mp2);
    case LM_QUERYITEMTEXT:
      return QueryItemText(*s, mp1, mp2);
    case LM_QUERYITEMTEXTLENGTH: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (index < 0 || index >= Count(*s)) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
      return MRFROMLONG(static_cast<ULONG>(s->items[index].size()));
    }
    case LM_SETITEMTEXT: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      if (index < 0 || index >= Count(*s)) return MRFROMLONG(FALSE);
      s->items[index] = text != nullptr ? text : "";
      s->widestDirty = true;
      Redraw(hwnd);
      return MRFROMLONG(TRUE);
    }
    case LM_SETITEMHANDLE: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (index < 0 || index >= Count(*s)) return MRFROMLONG(FALSE);
      s->handles[index] = mp2;
      if (HasNames(hwnd)) {
        // The name is copied out of the handle's text at this moment. If the program alters that
        // text later, it has to set the handle again for the list to show it.
        s->names[index] = NameOfHandle(hwnd, mp2);
        s->widestDirty = true;
        Redraw(hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMNAME: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      const LONG cchMax = SHORT2FROMMP(mp1);
      char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
      if (index < 0 || index >= Count(*s)) {
        if (buffer != nullptr && cchMax > 0) buffer[0] = '\0';
        return MRFROMLONG(0);
      }
      return MRFROMLONG(static_cast<ULONG>(CopyText(s->names[index], cchMax, buffer)));
    }
    case LM_QUERYITEMHANDLE: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      if (index < 0 || index >= Count(*s)) return MRFROMP(nullptr);
      return MRFROMP(s->handles[index]);
    }
    case LM_QUERYITEMHEIGHT:
      return MRFROMLONG(static_cast<ULONG>(ItemHeight(hwnd)));
    case LM_QUERYITEMRECT: {
      const SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      auto* rect = static_cast<RECTL*>(PVOIDFROMMP(mp2));
      if (index < 0 || index >= Count(*s) || rect == nullptr) return MRFROMLONG(FALSE);
      const Geometry g = Layout(hwnd);
      const LONG itemHeight = ItemHeight(hwnd);
      const LONG top = g.items.yTop - (index - s->top) * itemHeight;
      *rect = look::Rect(g.items.xLeft, top - itemHeight, g.items.xRight, top);
      // The rectangle is filled in even for an item scrolled out of view; TRUE says that its row
      // lies wholly inside the area. A row cut off at the bottom gives FALSE.
      return MRFROMLONG(index >= s->top && rect->yBottom >= g.items.yBottom ? TRUE : FALSE);
    }
  }
  return MRFROMLONG(0);
}

// Relies on the list messages being numbered in one run, with three outside it named singly. A new
// message outside the run must be added here as well as in ListMessage, or it ends up in the
// default procedure.
bool IsListMessage(ULONG msg) {
  return (msg >= LM_QUERYITEMCOUNT && msg <= LM_QUERYITEMRECT) || msg == LM_INSERTITEMS ||
         msg == LM_QUERYITEMNAME || msg == LM_QUERYSELECTIONS;
}

}  // namespace

MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* state = ControlStateOf<ListState>(hwnd);
  // Handled before the null test, because the state does not exist until this message has attached
  // it.
  if (msg == WM_CREATE) {
    auto created = std::make_unique<ListState>();
    created->style = CreationStyle(mp2);
    AttachControlState(hwnd, std::move(created));
    return MRFROMLONG(0);
  }
  if (state == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (IsListMessage(msg)) return ListMessage(hwnd, state, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintList(hwnd, state);
      return MRFROMLONG(0);
    case WM_CHAR:
      return OnChar(hwnd, state, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return OnButtonDown(hwnd, state, msg, mp1, mp2);
    case WM_MOUSEWHEEL: {
      HideNameTip(hwnd);
      // Three lines a notch, as the scroll bar's arrows would move them.
      const int before = state->top;
      // The notch count is signed, and a positive one scrolls towards the start: from top 10, one
      // notch gives 7 and minus one gives 13.
      SetTop(hwnd, state, state->top - kWheelLines * static_cast<SHORT>(SHORT1FROMMP(mp2)));
      if (before != state->top) Notify(hwnd, LN_SCROLL);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      // A thumb drag and an item drag each start from their own branch of OnButtonDown, so at most
      // one is under way. Names are offered when neither is.
      if (state->thumb != ListState::Thumb::None) {
        DragThumb(hwnd, state, MousePoint(mp1));
        return MRFROMLONG(TRUE);
      }
      if (state->dragging) return OnMouseMove(hwnd, state, mp1);
      if (HasNames(hwnd)) ShowNameTip(hwnd, state, MousePoint(mp1));
      break;
    case WM_BUTTON1UP:
      if (state->thumb != ListState::Thumb::None) {
        state->thumb = ListState::Thumb::None;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        return MRFROMLONG(TRUE);
      }
      if (state->dragging) {
        state->dragging = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_SETFOCUS:
      Redraw(hwnd);
      Notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
      return MRFROMLONG(0);
    case WM_SIZE:
      // A taller window shows more rows, which lowers the highest top allowed; without the clamp a
      // list scrolled to its end would show blank rows. The horizontal scroll is pulled back for
      // the same reason.
      state->top = std::clamp(state->top, 0, MaxTop(hwnd, *state));
      state->hscroll = std::clamp<LONG>(state->hscroll, 0, MaxHScroll(hwnd, state));
      Redraw(hwnd);
      break;
    case WM_PRESPARAMCHANGED:
      // The font may be among the parameters changed, so the stored widths can no longer be relied
      // on.
      state->widestDirty = true;
      Redraw(hwnd);
      break;
    case WM_ENABLE:
      Redraw(hwnd);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/menu.cpp: WC_MENU, the menu bar of a frame, and the pull-downs and
// submenus it opens as child windows of the frame on top of its other children.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/controls/menu_model.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

// These sizes feed measuring, hit testing and painting alike: PullDownSize adds up the columns,
// PullDownItemRect places the rows and PaintPullDown draws into them. A changed column must stay
// in step in PullDownSize and PaintPullDown, or text will run into the check mark or the arrow.
constexpr LONG kBarPadding = 7;    // on each side of a bar item's text
constexpr LONG kCheckColumn = 16;  // left of a pull-down item's text
constexpr LONG kArrowColumn = 16;  // right of the key text (submenu arrow)
constexpr LONG kKeyGap = 20;       // between an item's text and its key text
constexpr LONG kSeparatorHeight = 8;
constexpr LONG kBorder = 2;

// Travels from OpenSubmenu to the pull-down's WM_CREATE as its control data. It lives on
// OpenSubmenu's stack, so the window copies the fields and keeps no pointer to it.
struct PullDownInit {
  HWND bar;
  MenuModel* model;
  size_t level;
};

// The state of one pull-down window. It borrows model from the tree in the bar's root, and hot is
// the highlighted item or -1.
struct PullDownState : StyledState {
  HWND bar = NULLHANDLE;
  MenuModel* model = nullptr;
  size_t level = 0;
  int hot = -1;
};

// One entry in the bar's chain of open pull-downs; its index in that chain is its level.
struct OpenPullDown {
  HWND window = NULLHANDLE;
  MenuModel* model = nullptr;
};

// The bar keeps the state of the whole menu, and the pull-downs send their input back to it.
// Activate takes the focus, OpenSubmenu adds a level, CloseFrom removes levels and Deactivate ends
// it all. A menu can be active with nothing open, as after F10.
struct MenuBarState : StyledState {
  // Owns every submenu through its items. The open list and the pull-down windows hold plain
  // pointers into this tree, so items must not be added, removed or replaced while a pull-down is
  // open.
  MenuModel root;
  std::vector<OpenPullDown> open;  // the open pull-down first, then its open submenus
  int hot = -1;                    // the highlighted bar item while the bar is active
  bool active = false;             // the bar holds the keyboard focus
  // The window that had the focus when the bar became active; Deactivate returns the focus to it.
  HWND focusBefore = NULLHANDLE;
  // Set while Deactivate itself moves the focus, so that WM_SETFOCUS does not take the loss for
  // the user going elsewhere.
  bool givingFocusBack = false;
  bool captured = false;  // the bar holds the mouse while a pull-down is open
};

// Six pixels more than the font: a 14-pixel font gives rows of 20.
LONG RowHeight(const Font& font) { return font.metrics().height + 6; }

LONG ItemHeight(const MenuItem& item, const Font& font) {
  return item.separator() ? kSeparatorHeight : RowHeight(font);
}

// The mnemonic marker is painted as an underline and not as a character, so it is stripped before
// measuring.
LONG BarItemWidth(const MenuItem& item, const Font& font) {
  return look::TextWidth(font, StripMnemonic(item.label())) + 2 * kBarPadding;
}

// Adds up the widths of the items before this one: after an item 40 wide, one 50 wide spans x 42
// to 92. Nothing is cached, so a changed text needs only a repaint. The bottom row is left out for
// the shadow line PaintBar draws there, and an index past the end gives a rectangle of no width.
RECTL BarItemRect(HWND bar, const MenuBarState& s, size_t index) {
  const RECTL rect = WindowRect(bar);
  const auto font = FontOf(bar);
  LONG x = rect.xLeft + 2;
  for (size_t i = 0; i < index && i < s.root.items.size(); ++i) {
    x += BarItemWidth(s.root.items[i], *font);
  }
  const LONG width = index < s.root.items.size() ? BarItemWidth(s.root.items[index], *font) : 0;
  return look::Rect(x, rect.yBottom + 1, x + width, rect.yTop);
}

// Takes bar coordinates and returns -1 between or beyond the items.
int BarItemAt(HWND bar, const MenuBarState& s, LONG x, LONG y) {
  for (size_t i = 0; i < s.root.items.size(); ++i) {
    if (look::Contains(BarItemRect(bar, s, i), x, y)) return static_cast<int>(i);
  }
  return -1;
}

// The pull-down's size for its items.
void PullDownSize(const MenuModel& model, const Font& font, LONG* cx, LONG* cy) {
  // Label and key text are each as wide as their widest entry, and the key column costs nothing if
  // no item has one. A label of 60 and a key text of 30 give cx = 4 + 16 + 60 + 20 + 30 + 16 =
  // 146; two rows of 20 and a separator make cy = 4 + 20 + 20 + 8 = 52.
  LONG labelWidth = 0;
  LONG keyWidth = 0;
  LONG height = 2 * kBorder;
  for (const MenuItem& item : model.items) {
    height += ItemHeight(item, font);
    if (item.separator()) continue;
    labelWidth = std::max<LONG>(labelWidth, look::TextWidth(font, StripMnemonic(item.label())));
    keyWidth = std::max<LONG>(keyWidth, look::TextWidth(font, item.keyText()));
  }
  *cx = 2 * kBorder + kCheckColumn + labelWidth + (keyWidth > 0 ? kKeyGap + keyWidth : 0) +
        kArrowColumn;
  *cy = height;
}

// The rectangle of item index in a pull-down of the given height.
RECTL PullDownItemRect(const MenuModel& model, const Font& font, LONG cx, LONG cy,
                       size_t index) {
  // Rows are counted down from the top edge. In a height of 52 with an item, a separator and an
  // item, they cover y 30 to 50, 22 to 30 and 2 to 22.
  LONG top = cy - kBorder;
  for (size_t i = 0; i < index && i < model.items.size(); ++i)
    top -= ItemHeight(model.items[i], font);
  const LONG h = index < model.items.size() ? ItemHeight(model.items[index], font) : 0;
  return look::Rect(kBorder, top - h, cx - kBorder, top);
}

// Can return a separator's index, so callers test for that themselves. -1 means the border or
// outside.
int PullDownItemAt(HWND pulldown, const PullDownState& s, LONG x, LONG y) {
  const RECTL rect = WindowRect(pulldown);
  const auto font = FontOf(pulldown);
  for (size_t i = 0; i < s.model->items.size(); ++i) {
    const RECTL r = PullDownItemRect(*s.model, *font, rect.xRight, rect.yTop, i);
    if (look::Contains(r, x, y)) return static_cast<int>(i);
  }
  return -1;
}

// The frame is the parent of the pull-downs, which lets them reach beyond the narrow bar. A bar
// without a parent stands in for it.
HWND FrameOf(HWND bar) {
  HWND parent = WinQueryWindow(bar, QW_PARENT);
  return parent != NULLHANDLE ? parent : bar;
}

// The window that gets WM_COMMAND, and the focus when the earlier holder is gone; without an owner
// it is the parent.
HWND OwnerOf(HWND bar) {
  HWND owner = WinQueryWindow(bar, QW_OWNER);
  return owner != NULLHANDLE ? owner : WinQueryWindow(bar, QW_PARENT);
}

bool BarEnabled(HWND bar) { return IsEnabled(bar); }

// Pull-downs are windows of their own, so invalidating the bar alone would leave them showing old
// attributes or text.
void RedrawAll(HWND bar, MenuBarState* s) {
  WinInvalidateRect(bar, nullptr, FALSE);
  for (const OpenPullDown& p : s->open) WinInvalidateRect(p.window, nullptr, FALSE);
}

// Skips separators but not disabled items, which can be highlighted though not chosen. Returns -1
// for a menu of separators only.
int FirstSelectable(const MenuModel& model) {
  for (size_t i = 0; i < model.items.size(); ++i) {
    if (!model.items[i].separator()) return static_cast<int>(i);
  }
  return -1;
}

// Called for each mouse move over an item, so an unchanged highlight returns early and causes no
// repaint.
void SetPullDownHot(HWND pulldown, int hot) {
  auto* p = ControlStateOf<PullDownState>(pulldown);
  if (p == nullptr || p->hot == hot) return;
  p->hot = hot;
  WinInvalidateRect(pulldown, nullptr, FALSE);
}

int PullDownHot(HWND pulldown) {
  auto* p = ControlStateOf<PullDownState>(pulldown);
  return p != nullptr ? p->hot : -1;
}

// Closes the open pull-downs from the given level on.
void CloseFrom(MenuBarState* s, size_t level) {
  // The deepest level goes first. Each entry leaves the list before its window is destroyed, so
  // messages sent during the destruction no longer find that window through LevelOf.
  while (s->open.size() > level) {
    HWND window = s->open.back().window;
    s->open.pop_back();
    WinDestroyWindow(window);
  }
  // The mouse is released only with the last pull-down; closing a submenu keeps it captured.
  if (s->open.empty() && s->captured) {
    s->captured = false;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  }
}

// Takes the keyboard focus for the menu, remembering where it was.
void Activate(HWND bar, MenuBarState* s, int hot) {
  // The focus is recorded only on the way in. A second call while active would otherwise store the
  // bar itself as the window to return to, so it just moves the highlight.
  if (!s->active) {
    s->focusBefore = WinQueryFocus(HWND_DESKTOP);
    s->active = true;
    WinSetFocus(HWND_DESKTOP, bar);
  }
  s->hot = hot;
  WinInvalidateRect(bar, nullptr, FALSE);
}

// Works from any state, even with nothing open. active is cleared before the focus moves, so the
// WM_SETFOCUS that follows does not close the menu a second time.
void Deactivate(HWND bar, MenuBarState* s, bool giveFocusBack) {
  CloseFrom(s, 0);
  const bool wasActive = s->active;
  s->active = false;
  s->hot = -1;
  WinInvalidateRect(bar, nullptr, FALSE);
  // The focus is handed back only if the bar still has it; if another window has taken it, it
  // stays there.
  if (wasActive && giveFocusBack && HasFocus(bar)) {
    s->givingFocusBack = true;
    HWND back = s->focusBefore;
    s->focusBefore = NULLHANDLE;
    // The remembered window may have been destroyed while the menu was open.
    if (back == NULLHANDLE || !WinIsWindow(NULLHANDLE, back)) back = OwnerOf(bar);
    WinSetFocus(HWND_DESKTOP, back);
    s->givingFocusBack = false;
  }
}

// Opens the submenu of an item as a pull-down: below a bar item (level 0) or to the
// right of an item of the pull-down at level - 1.
void OpenSubmenu(HWND bar, MenuBarState* s, size_t level, size_t index) {
  // Levels from this one on close first, even when the item then turns out to have no submenu or
  // to be disabled. For level above 0 the pull-down at level - 1 must be open, as its model and
  // window are read below.
  CloseFrom(s, level);
  MenuModel* parentModel = level == 0 ? &s->root : s->open[level - 1].model;
  if (index >= parentModel->items.size()) return;
  MenuItem& item = parentModel->items[index];
  if (!item.hasSubmenu() || item.disabled()) return;
  const HWND frame = FrameOf(bar);
  const auto font = FontOf(bar);
  LONG cx = 0;
  LONG cy = 0;
  PullDownSize(*item.submenu, *font, &cx, &cy);
  POINTL anchor{};
  if (level == 0) {
    // Anchors the upper left corner of the pull-down at the item's lower left corner, converted
    // from bar to frame coordinates because the new window is a child of the frame.
    const RECTL r = BarItemRect(bar, *s, index);
    anchor = {r.xLeft, r.yBottom};
    WinMapWindowPoints(bar, frame, &anchor, 1);
  } else {
    HWND parentWindow = s->open[level - 1].window;
    const RECTL pr = WindowRect(parentWindow);
    const RECTL r = PullDownItemRect(*parentModel, *font, pr.xRight, pr.yTop, index);
    // Overlaps the parent by 2 pixels. Raising the window by its border puts its first row level
    // with the item that opened it.
    anchor = {r.xRight - 2, r.yTop + kBorder};
    WinMapWindowPoints(parentWindow, frame, &anchor, 1);
  }
  const RECTL frameRect = WindowRect(frame);
  // Shifts the pull-down left to stay within the frame: at anchor 200 in a frame 300 wide, a width
  // of 146 gives x = 154. The inner max keeps the upper bound from falling below 0, which clamp
  // does not allow.
  LONG x = std::clamp<LONG>(anchor.x, 0, std::max<LONG>(0, frameRect.xRight - cx));
  // A window is placed by its lower left corner, hence the height is subtracted. One that would
  // reach below the frame moves up instead.
  LONG y = std::max<LONG>(0, anchor.y - cy);
  PullDownInit init{bar, item.submenu.get(), level};
  HWND window = WinCreateWindow(frame, kMenuPullDownClass, "", WS_VISIBLE | WS_CLIPSIBLINGS, x,
                                y, cx, cy, bar, HWND_TOP, 0, &init, nullptr);
  // The list and the capture are untouched so far, so a failed creation leaves no half-open level
  // behind.
  if (window == NULLHANDLE) return;
  s->open.push_back({window, item.submenu.get()});
  if (!s->captured) {
    // Clicks anywhere go to the menu while it is open, so that one outside closes it.
    s->captured = true;
    WinSetCapture(HWND_DESKTOP, bar);
  }
  SetPullDownHot(window, FirstSelectable(*item.submenu));
  // Keeps the bar highlight on the item whose pull-down is open, whichever way it was opened.
  if (level == 0) {
    s->hot = static_cast<int>(index);
    WinInvalidateRect(bar, nullptr, FALSE);
  }
}

// Chooses an item: closes the menu and tells the owner. Nothing of the menu is touched
// afterwards.
void Choose(HWND bar, MenuBarState* s, USHORT id, bool mouse) {
  // The menu is closed and the focus returned before the command goes out. Posting rather than
  // sending lets this call finish before the owner acts, so the owner may even destroy the menu
  // then.
  Deactivate(bar, s, true);
  WinPostMsg(OwnerOf(bar), WM_COMMAND, MPFROMSHORT(id),
             MPFROM2SHORT(CMDSRC_MENU, mouse ? TRUE : FALSE));
}

// Acts on item index of the pull-down at level: opens its submenu or chooses it.
void ActOnItem(HWND bar, MenuBarState* s, size_t level, size_t index, bool mouse) {
  // Indexes come from keys or the mouse and are checked against what is open now. Separators and
  // disabled items do nothing and leave the menu open.
  if (level >= s->open.size()) return;
  MenuModel* model = s->open[level].model;
  if (index >= model->items.size()) return;
  const MenuItem& item = model->items[index];
  if (item.separator() || item.disabled()) return;
  if (item.hasSubmenu()) {
    OpenSubmenu(bar, s, level + 1, index);
    return;
  }
  Choose(bar, s, item.id, mouse);
}

// Only a to z are raised to upper case, so 'f' finds a mnemonic 'F' and other characters must
// match exactly. The first match wins, disabled or not.
int FindMnemonic(const MenuModel& model, char letter) {
  const char wanted =
      (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  for (size_t i = 0; i < model.items.size(); ++i) {
    if (!model.items[i].separator() && model.items[i].mnemonic() == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int StepHot(const MenuModel& model, int hot, int delta) {
  const int count = static_cast<int>(model.items.size());
  if (count == 0) return -1;
  int i = hot;
  for (int n = 0; n < count; ++n) {
    // The second modulo is needed because % keeps the sign in C++: from item 0 of 5 with delta -1,
    // -1 becomes 4 and the highlight wraps to the end.
    i = ((i + delta) % count + count) % count;
    if (!model.items[i].separator()) return i;
  }
  // Reached when each item is a separator; the loop is bounded by count so that it ends then.
  return hot;
}

void MoveOnBar(HWND bar, MenuBarState* s, int delta) {
  const int count = static_cast<int>(s->root.items.size());
  if (count == 0) return;
  // Read before CloseFrom empties the list: an open menu stays open on the neighbouring item, a
  // closed one only moves the highlight.
  const bool wasOpen = !s->open.empty();
  const int next = ((std::max(s->hot, 0) + delta) % count + count) % count;
  CloseFrom(s, 0);
  s->hot = next;
  WinInvalidateRect(bar, nullptr, FALSE);
  if (wasOpen) OpenSubmenu(bar, s, 0, static_cast<size_t>(next));
}

// Returns TRUE for a key the menu has used and FALSE for one it leaves alone. An inactive bar
// takes only F10 and Alt with a known letter; an active one takes every key.
MRESULT OnBarChar(HWND bar, MenuBarState* s, MPARAM mp1, MPARAM mp2) {
  const Key key = DecodeKey(mp1, mp2);
  // The comparison with the blank excludes control characters and the space bar, which are no
  // mnemonics.
  const bool letter = (key.flags & KC_CHAR) && key.character > ' ' && !key.ctrl();
  if (!s->active) {
    // Keys the frame passes on: F10 activates the bar, Alt+letter opens a pull-down.
    const bool f10 = key.is(VK_F10) && !key.alt() && !key.ctrl() && !key.shift();
    const bool altLetter = key.alt() && letter;
    if (!f10 && !altLetter) return MRFROMLONG(FALSE);
    if (!BarEnabled(bar) || s->root.items.empty()) return MRFROMLONG(FALSE);
    int index = 0;
    if (altLetter) {
      index = FindMnemonic(s->root, static_cast<char>(key.character & 0xFF));
      if (index < 0) return MRFROMLONG(FALSE);
    }
    // The release of a key that would activate the bar counts as used but does nothing, so one
    // keystroke acts once.
    if (key.released()) return MRFROMLONG(TRUE);
    Activate(bar, s, index);
    if (altLetter) OpenSubmenu(bar, s, 0, static_cast<size_t>(index));
    return MRFROMLONG(TRUE);
  }
  if (key.released()) return MRFROMLONG(TRUE);
  // Taken before any branch changes the list. The levels run from 0, so the topmost pull-down is
  // level depth - 1 and a submenu of it opens at level depth.
  const size_t depth = s->open.size();
  HWND top = depth > 0 ? s->open.back().window : NULLHANDLE;
  MenuModel* topModel = depth > 0 ? s->open.back().model : nullptr;
  if (key.is(VK_ESC)) {
    // Esc steps back one level at a time and leaves the menu only when no pull-down is open.
    if (depth > 0) {
      CloseFrom(s, depth - 1);
    } else {
      Deactivate(bar, s, true);
    }
  } else if (key.is(VK_F10)) {
    Deactivate(bar, s, true);
  } else if (key.is(VK_LEFT)) {
    // In a submenu, Left returns to its parent; in the first pull-down it goes to the previous bar
    // item.
    if (depth > 1) {
      CloseFrom(s, depth - 1);
    } else {
      MoveOnBar(bar, s, -1);
    }
  } else if (key.is(VK_RIGHT)) {
    // Right enters the highlighted item's submenu if it can be opened, otherwise it goes on to the
    // next bar item.
    const int hot = top != NULLHANDLE ? PullDownHot(top) : -1;
    if (topModel != nullptr && hot >= 0 && topModel->items[hot].hasSubmenu() &&
        !topModel->items[hot].disabled()) {
      OpenSubmenu(bar, s, depth, static_cast<size_t>(hot));
    } else {
      MoveOnBar(bar, s, 1);
    }
  } else if (key.is(VK_UP) || key.is(VK_DOWN)) {
    // With only the bar highlighted, either arrow opens the pull-down; after that they move within
    // it.
    if (depth == 0) {
      OpenSubmenu(bar, s, 0, static_cast<size_t>(std::max(s->hot, 0)));
    } else {
      SetPullDownHot(top, StepHot(*topModel, PullDownHot(top), key.is(VK_UP) ? -1 : 1));
    }
  } else if (key.is(VK_ENTER) || key.is(VK_NEWLINE)) {
    if (depth == 0) {
      OpenSubmenu(bar, s, 0, static_cast<size_t>(std::max(s->hot, 0)));
    } else if (PullDownHot(top) >= 0) {
      ActOnItem(bar, s, depth - 1, static_cast<size_t>(PullDownHot(top)), false);
    }
  } else if (letter) {
    const char c = static_cast<char>(key.character & 0xFF);
    if (depth == 0) {
      const int index = FindMnemonic(s->root, c);
      if (index >= 0) OpenSubmenu(bar, s, 0, static_cast<size_t>(index));
    } else {
      const int index = FindMnemonic(*topModel, c);
      if (index >= 0) {
        // A mnemonic in a pull-down acts at once, without Enter. The highlight is set first so
        // that it shows on the item if its submenu opens.
        SetPullDownHot(top, index);
        ActOnItem(bar, s, depth - 1, static_cast<size_t>(index), false);
      }
    }
  }
  return MRFROMLONG(TRUE);
}

// Chooses an item by id as if it had been clicked, and returns FALSE if the bar is disabled or the
// id is not found.
MRESULT SelectItem(HWND bar, MenuBarState* s, MPARAM mp1) {
  const USHORT id = SHORT1FROMMP(mp1);
  const bool includeSubmenus = SHORT2FROMMP(mp1) != 0;
  if (!BarEnabled(bar)) return MRFROMLONG(FALSE);
  const std::vector<size_t> path = FindMenuPath(s->root, id, includeSubmenus);
  if (path.empty()) return MRFROMLONG(FALSE);
  MenuModel* level = &s->root;
  // Walks down the path of indexes: {0, 2} is the third item in the first bar item's submenu. One
  // disabled item on the way makes the target unreachable. After the last step level may be null,
  // and it is not used again.
  for (size_t i = 0; i < path.size(); ++i) {
    const MenuItem& item = level->items[path[i]];
    if (item.disabled()) return MRFROMLONG(FALSE);
    level = item.submenu.get();
  }
  const MenuItem* target = ItemAtPath(s->root, path);
  if (target->hasSubmenu()) {
    // Opens the submenu chain down to it, as the mouse would.
    Activate(bar, s, static_cast<int>(path[0]));
    // The index in the path is also the level, so each submenu opens on top of the one opened just
    // before.
    for (size_t i = 0; i < path.size(); ++i) OpenSubmenu(bar, s, i, path[i]);
    return MRFROMLONG(TRUE);
  }
  Choose(bar, s, id, true);
  return MRFROMLONG(TRUE);
}

MRESULT SetItemAttr(HWND bar, MenuBarState* s, MPARAM mp1, MPARAM mp2) {
  const std::vector<size_t> path =
      FindMenuPath(s->root, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
  MenuItem* item = ItemAtPath(s->root, path);
  if (item == nullptr) return MRFROMLONG(FALSE);
  const USHORT mask = SHORT1FROMMP(mp2);
  const USHORT data = SHORT2FROMMP(mp2);
  // Bits outside the mask keep their value: attribute 5 with mask 6 and data 2 becomes (5 & ~6) |
  // 2 = 3. Data bits outside the mask are ignored.
  item->attribute = static_cast<USHORT>((item->attribute & ~mask) | (data & mask));
  RedrawAll(bar, s);
  return MRFROMLONG(TRUE);
}

// Returns just the bits asked for. An unknown id also gives 0, so the caller cannot tell it from
// an item with none of them set.
MRESULT QueryItemAttr(MenuBarState* s, MPARAM mp1, MPARAM mp2) {
  const std::vector<size_t> path =
      FindMenuPath(s->root, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
  MenuItem* item = ItemAtPath(s->root, path);
  if (item == nullptr) return MRFROMSHORT(0);
  return MRFROMSHORT(static_cast<USHORT>(item->attribute & SHORT1FROMMP(mp2)));
}

// WinBeginPaint and WinEndPaint stay paired even without a painter; otherwise the update region
// would remain and WM_PAINT would keep coming.
void PaintBar(HWND bar, MenuBarState* s) {
  RECTL update{};
  HPS hps = WinBeginPaint(bar, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const RECTL rect = WindowRect(bar);
    const auto font = FontOf(bar);
    const bool enabled = BarEnabled(bar);
    painter->fillRect(rect, look::kButtonFace);
    painter->fillRect(look::Rect(rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + 1),
                      look::kBevelShadow);
    for (size_t i = 0; i < s->root.items.size(); ++i) {
      const MenuItem& item = s->root.items[i];
      const RECTL r = BarItemRect(bar, *s, i);
      const bool hot = s->active && s->hot == static_cast<int>(i);
      Rgb color = enabled && !item.disabled() ? look::kText : look::kDisabledText;
      // A disabled item is highlighted too, but its text stays grey.
      if (hot) {
        painter->fillRect(r, look::kHighlight);
        color = enabled && !item.disabled() ? look::kHighlightText : look::kDisabledText;
      }
      painter->drawText(look::Rect(r.xLeft + kBarPadding, r.yBottom, r.xRight, r.yTop),
                        item.label(), *font, color, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    }
  }
  WinEndPaint(hps);
}

void PaintCheckMark(Painter& painter, const RECTL& cell, Rgb color) {
  const LONG cx = cell.xLeft + (cell.xRight - cell.xLeft) / 2;
  const LONG cy = cell.yBottom + (cell.yTop - cell.yBottom) / 2;
  // Draws the two strokes twice, the second time one pixel lower, for a thicker mark. In a cell 16
  // wide and 20 high the first pass runs from (4, 11) to (7, 8) to (12, 13).
  for (int t = 0; t < 2; ++t) {
    painter.line(cx - 4, cy + 1 - t, cx - 1, cy - 2 - t, color);
    painter.line(cx - 1, cy - 2 - t, cx + 4, cy + 3 - t, color);
  }
}

void PaintPullDown(HWND window, PullDownState* p) {
  RECTL update{};
  HPS hps = WinBeginPaint(window, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr && p->model != nullptr) {
    const RECTL rect = WindowRect(window);
    const auto font = FontOf(window);
    const bool barEnabled = BarEnabled(p->bar);
    // Face, dark frame and bevel go down in this order. Frame and bevel take one pixel each, which
    // is the kBorder of 2 that PullDownItemRect leaves free.
    painter->fillRect(rect, look::kButtonFace);
    painter->frameRect(rect, look::kBevelDark, 1);
    look::DrawBevel(*painter, look::Inset(rect, 1), true, 1);
    for (size_t i = 0; i < p->model->items.size(); ++i) {
      const MenuItem& item = p->model->items[i];
      const RECTL r = PullDownItemRect(*p->model, *font, rect.xRight, rect.yTop, i);
      if (item.separator()) {
        // An etched line: a shadow row with a light row directly below it, inset by 2 pixels at
        // both ends.
        const LONG y = r.yBottom + (r.yTop - r.yBottom) / 2;
        painter->fillRect(look::Rect(r.xLeft + 2, y, r.xRight - 2, y + 1), look::kBevelShadow);
        painter->fillRect(look::Rect(r.xLeft + 2, y - 1, r.xRight - 2, y), look::kBevelLight);
        continue;
      }
      const bool usable = barEnabled && !item.disabled();
      const bool hot = p->hot == static_cast<int>(i);
      Rgb color = usable ? look::kText : look::kDisabledText;
      if (hot) {
        painter->fillRect(r, look::kHighlight);
        color = usable ? look::kHighlightText : look::kDisabledText;
      }
      if (item.checked()) {
        PaintCheckMark(*painter, look::Rect(r.xLeft, r.yBottom, r.xLeft + kCheckColumn, r.yTop),
                       color);
      }
      // Label and key text share this box, one from the left and one from the right. PullDownSize
      // has reserved kKeyGap, so the widest of each do not touch.
      const RECTL textBox =
          look::Rect(r.xLeft + kCheckColumn, r.yBottom, r.xRight - kArrowColumn, r.yTop);
      painter->drawText(textBox, item.label(), *font, color,
                        DT_LEFT | DT_VCENTER | DT_MNEMONIC);
      const std::string keys = item.keyText();
      if (!keys.empty()) {
        look::DrawTextInBox(*painter, *font, textBox, keys, color, DT_RIGHT | DT_VCENTER);
      }
      if (item.hasSubmenu()) {
        look::DrawArrow(*painter,
                        look::Rect(r.xRight - kArrowColumn, r.yBottom, r.xRight, r.yTop),
                        look::Direction::Right, color);
      }
    }
  }
  WinEndPaint(hps);
}

// The level of an open pull-down window, or -1.
int LevelOf(const MenuBarState& s, HWND window) {
  for (size_t i = 0; i < s.open.size(); ++i) {
    if (s.open[i].window == window) return static_cast<int>(i);
  }
  return -1;
}

// Pressing an item whose pull-down is open closes the menu. An item without a submenu is chosen on
// the press itself, unlike pull-down items, which wait for the release.
MRESULT OnBarButtonDown(HWND bar, MenuBarState* s, MPARAM mp1) {
  if (!BarEnabled(bar)) return MRFROMLONG(TRUE);
  const POINTL p = MousePoint(mp1);
  const int index = BarItemAt(bar, *s, p.x, p.y);
  if (index < 0) return MRFROMLONG(TRUE);
  if (!s->open.empty() && s->hot == index) {
    Deactivate(bar, s, true);
    return MRFROMLONG(TRUE);
  }
  Activate(bar, s, index);
  const MenuItem& item = s->root.items[static_cast<size_t>(index)];
  if (item.hasSubmenu()) {
    OpenSubmenu(bar, s, 0, static_cast<size_t>(index));
  } else if (!item.disabled() && !item.separator()) {
    Choose(bar, s, item.id, true);
  }
  return MRFROMLONG(TRUE);
}

// Mouse input while the bar holds the mouse: to the bar item, to the open pull-down under
// the pointer, or, for a click outside them all, the menu closes.
MRESULT OnCapturedMouse(HWND bar, MenuBarState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The capture delivers mouse messages to the bar wherever the pointer is, so the point is in bar
  // coordinates and may lie far outside it.
  const POINTL p = MousePoint(mp1);
  if (look::Contains(WindowRect(bar), p.x, p.y)) {
    if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) return OnBarButtonDown(bar, s, mp1);
    const int index = BarItemAt(bar, *s, p.x, p.y);
    // With a pull-down open, moving along the bar switches to the item under the pointer without a
    // click.
    if (msg == WM_MOUSEMOVE && index >= 0 && index != s->hot) {
      OpenSubmenu(bar, s, 0, static_cast<size_t>(index));
    }
    return MRFROMLONG(TRUE);
  }
  // Searches from the deepest level back, because a submenu lies over the edge of its parent and
  // must win there. The decrement in the condition lets the unsigned index stop after 0.
  for (size_t i = s->open.size(); i-- > 0;) {
    HWND window = s->open[i].window;
    POINTL inside = p;
    WinMapWindowPoints(bar, window, &inside, 1);
    if (look::Contains(WindowRect(window), inside.x, inside.y)) {
      // The pull-down expects its own coordinates, so the message goes on with the converted
      // point.
      return WinSendMsg(window, msg, MPFROM2SHORT(inside.x, inside.y), mp2);
    }
  }
  // Only a press closes the menu. A release outside is ignored, so letting go of the button after
  // opening a pull-down does not end it.
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) Deactivate(bar, s, true);
  return MRFROMLONG(TRUE);
}

MRESULT OnPullDownMouse(HWND window, PullDownState* p, ULONG msg, MPARAM mp1) {
  auto* s = ControlStateOf<MenuBarState>(p->bar);
  // The bar's state, not the pull-down's, decides what is open. Without that state, or with this
  // window already off the list, the message has nothing left to act on.
  if (s == nullptr) return MRFROMLONG(TRUE);
  const int level = LevelOf(*s, window);
  if (level < 0) return MRFROMLONG(TRUE);
  const POINTL pt = MousePoint(mp1);
  const int index = PullDownItemAt(window, *p, pt.x, pt.y);
  if (index < 0) return MRFROMLONG(TRUE);
  const MenuItem& item = p->model->items[static_cast<size_t>(index)];
  if (item.separator()) return MRFROMLONG(TRUE);
  SetPullDownHot(window, index);
  if (msg == WM_MOUSEMOVE) return MRFROMLONG(TRUE);
  if (!BarEnabled(p->bar)) return MRFROMLONG(TRUE);
  if (item.hasSubmenu()) {
    // A submenu opens on the press; the release that follows is ignored, so it does not open the
    // submenu again.
    if (msg == WM_BUTTON1DOWN) ActOnItem(p->bar, s, static_cast<size_t>(level), index, true);
    return MRFROMLONG(TRUE);
  }
  // Choosing on the release allows press, drag and release in one movement from the bar. It
  // destroys this pull-down, so window and p must not be used after the call.
  if (msg == WM_BUTTON1UP) {
    ActOnItem(p->bar, s, static_cast<size_t>(level), static_cast<size_t>(index), true);
  } else if (static_cast<size_t>(level) + 1 < s->open.size()) {
    // A press on a plain item closes the submenus opened beyond this pull-down.
    CloseFrom(s, static_cast<size_t>(level) + 1);
  }
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto created = std::make_unique<MenuBarState>();
    created->style = CreationStyle(mp2);
    // Builds the bar's own tree from the menu resource passed as control data; later changes of
    // text and attributes go to this copy.
    created->root = CopyMenu(static_cast<const MenuRes*>(PVOIDFROMMP(mp1)));
    AttachControlState(hwnd, std::move(created));
    return MRFROMLONG(0);
  }
  auto* s = ControlStateOf<MenuBarState>(hwnd);
  // Messages that arrive before WM_CREATE has attached the state get default handling.
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintBar(hwnd, s);
      return MRFROMLONG(0);
    case MM_QUERYITEMCOUNT:
      return MRFROMLONG(static_cast<ULONG>(s->root.items.size()));
    case MM_SELECTITEM:
      return SelectItem(hwnd, s, mp1);
    case MM_SETITEMATTR:
      return SetItemAttr(hwnd, s, mp1, mp2);
    case MM_QUERYITEMATTR:
      return QueryItemAttr(s, mp1, mp2);
    case MM_SETITEMTEXT: {
      MenuItem* item = ItemAtPath(s->root, FindMenuPath(s->root, SHORT1FROMMP(mp1), true));
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      if (item == nullptr) return MRFROMLONG(FALSE);
      // A null text empties the item.
      item->text = text != nullptr ? text : "";
      RedrawAll(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMTEXT: {
      MenuItem* item = ItemAtPath(s->root, FindMenuPath(s->root, SHORT1FROMMP(mp1), true));
      char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
      if (item == nullptr) {
        // The second half of mp1 is the buffer size, so the terminating zero is written only if
        // there is room for it.
        if (buffer != nullptr && SHORT2FROMMP(mp1) > 0) buffer[0] = '\0';
        return MRFROMLONG(0);
      }
      return MRFROMLONG(static_cast<ULONG>(CopyText(item->text, SHORT2FROMMP(mp1), buffer)));
    }
    case WM_CHAR:
      return OnBarChar(hwnd, s, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      // While a pull-down is open the bar acts for the whole menu; otherwise just presses on the
      // bar itself count.
      if (s->captured) return OnCapturedMouse(hwnd, s, msg, mp1, mp2);
      if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK)
        return OnBarButtonDown(hwnd, s, mp1);
      return MRFROMLONG(TRUE);
    case WM_SETFOCUS:
      // A zero in mp2 means the bar is losing the focus. The remembered window is dropped and the
      // focus not given back, as the user has already chosen a new place for it.
      if (!SHORT1FROMMP(mp2) && s->active && !s->givingFocusBack) {
        // The focus went elsewhere (a click in another window): the menu closes.
        s->focusBefore = NULLHANDLE;
        Deactivate(hwnd, s, false);
      }
      return MRFROMLONG(0);
    case WM_ENABLE:
      // A disabled bar must not keep a menu open. The default handling still runs after the break.
      if (!SHORT1FROMMP(mp1)) Deactivate(hwnd, s, true);
      RedrawAll(hwnd, s);
      break;
    case WM_PRESPARAMCHANGED:
      RedrawAll(hwnd, s);
      break;
    case WM_DESTROY:
      // The pull-downs are children of the frame and point into root, so they have to go before
      // the bar's state does.
      CloseFrom(s, 0);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY MenuPullDownProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto created = std::make_unique<PullDownState>();
    // Without control data model stays null, and the window then gets only default handling.
    if (const auto* init = static_cast<const PullDownInit*>(PVOIDFROMMP(mp1))) {
      created->bar = init->bar;
      created->model = init->model;
      created->level = init->level;
    }
    AttachControlState(hwnd, std::move(created));
    return MRFROMLONG(0);
  }
  auto* p = ControlStateOf<PullDownState>(hwnd);
  if (p == nullptr || p->model == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT:
      PaintPullDown(hwnd, p);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE:
      // A double click counts as a second press, so quick clicks on a submenu item are not lost.
      return OnPullDownMouse(hwnd, p, msg == WM_BUTTON1DBLCLK ? WM_BUTTON1DOWN : msg, mp1);
    case WM_CHAR:
      // Keys reach the menu through the bar, which holds the focus while it is open.
      return WinSendMsg(p->bar, WM_CHAR, mp1, mp2);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/combo_box.cpp: WC_COMBOBOX, an entry field over a list that opens
// downward inside the box's rectangle (drop-down, drop-down list) or is always shown
// (simple).
#include <algorithm>
#include <memory>
#include <string>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

// Posted to itself after a focus change inside the box: closes the list when the focus
// went elsewhere.
constexpr ULONG UM_CHECKFOCUS = WM_USER + 0x0F01;

// Ties the box to its two child windows, which hold the text and the items themselves; the box
// keeps no copy of either.
struct ComboState : StyledState {
  HWND edit = NULLHANDLE;
  HWND list = NULLHANDLE;
  // Stays true for a simple box, whose list is never hidden. TakeMouse and the arrow's drawing
  // follow it, so it has to change together with the list's visibility.
  bool listShowing = false;
};

ULONG Style(HWND hwnd) { return StyleOf(hwnd); }
bool IsDropDownList(HWND hwnd) { return (Style(hwnd) & CBS_DROPDOWNLIST) != 0; }
// Simple means that neither drop-down style bit is set.
bool IsSimple(HWND hwnd) { return (Style(hwnd) & (CBS_DROPDOWN | CBS_DROPDOWNLIST)) == 0; }

// Depends on the font, so a font change calls for a new Layout.
LONG StripHeight(HWND hwnd) { return FontOf(hwnd)->metrics().height + 8; }
LONG ArrowWidth(HWND hwnd) { return IsSimple(hwnd) ? 0 : look::kScrollBarSize + 2; }

// The strip is the top part of the window, as y grows upward. With a font height of 16 it is 24
// high: in a window of height 100 it runs from 76 to 100. A window lower than the strip cuts it
// off at the bottom edge.
RECTL StripRect(HWND hwnd) {
  const RECTL rect = WindowRect(hwnd);
  return look::Rect(rect.xLeft, std::max(rect.yBottom, rect.yTop - StripHeight(hwnd)),
                    rect.xRight, rect.yTop);
}

// Empty for a simple box, where ArrowWidth is 0.
RECTL ArrowRect(HWND hwnd) {
  const RECTL strip = StripRect(hwnd);
  return look::Rect(strip.xRight - ArrowWidth(hwnd), strip.yBottom, strip.xRight, strip.yTop);
}

// A closed box takes the mouse on its strip only: the windows below it (labels with
// tooltips) have the pointer where its list would open.
void TakeMouse(HWND hwnd, const ComboState* s) {
  const RECTL strip = StripRect(hwnd);
  SetMouseArea(hwnd, IsSimple(hwnd) || s->listShowing ? nullptr : &strip);
}

// Places the children from the current size and font: the field inside the strip, left of the
// arrow, and the list in all that is below. In a window 100 high with a strip of 24, the list gets
// 76. It runs on creation, on size and presentation changes, and before the list opens.
void Layout(HWND hwnd, ComboState* s) {
  const RECTL rect = WindowRect(hwnd);
  const RECTL strip = StripRect(hwnd);
  const RECTL field = look::Inset(
      look::Rect(strip.xLeft, strip.yBottom, strip.xRight - ArrowWidth(hwnd), strip.yTop), 2);
  WinSetWindowPos(s->edit, NULLHANDLE, field.xLeft, field.yBottom,
                  std::max<LONG>(0, field.xRight - field.xLeft),
                  std::max<LONG>(0, field.yTop - field.yBottom), SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(s->list, NULLHANDLE, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                  std::max<LONG>(0, strip.yBottom - rect.yBottom), SWP_MOVE | SWP_SIZE);
  TakeMouse(hwnd, s);
}

// What lay under the list while it was open shows again.
void UncoverBelowStrip(HWND hwnd) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  SWP pos{};
  if (parent == NULLHANDLE || !WinQueryWindowPos(hwnd, &pos)) return;
  // In the parent's coordinates and without the strip: a box at y 50, 100 high with a strip of 24,
  // gives 50 to 126.
  RECTL below = look::Rect(pos.x, pos.y, pos.x + pos.cx,
                           pos.y + std::max<LONG>(0, pos.cy - StripHeight(hwnd)));
  WinInvalidateRect(parent, &below, TRUE);
}

void ShowList(HWND hwnd, ComboState* s, bool show) {
  // Nothing to do for a simple box or when the list is already as asked, so repeated calls neither
  // notify nor repaint twice.
  if (IsSimple(hwnd) || s->listShowing == show) return;
  // Only opening needs an enabled box; closing has to work while the box is being disabled.
  if (show && !IsEnabled(hwnd)) return;
  s->listShowing = show;
  if (show) {
    // Needs listShowing to be set already, because Layout ends in TakeMouse, which then opens the
    // whole rectangle to the mouse.
    Layout(hwnd, s);
    const LONG selected = static_cast<LONG>(
        LONGFROMMR(WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    // Scrolls the selected item to the top before the list appears, so it opens with the choice in
    // view.
    if (selected >= 0) WinSendMsg(s->list, LM_SETTOPINDEX, MPFROMSHORT(selected), MPVOID);
    WinShowWindow(s->list, TRUE);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_SHOWLIST);
    return;
  }
  // Read before the list is hidden, so that it tells where the focus was while the list was still
  // open.
  const bool listHadFocus = HasFocus(s->list);
  WinShowWindow(s->list, FALSE);
  TakeMouse(hwnd, s);
  UncoverBelowStrip(hwnd);
  // Keeps the keyboard in the box. If the focus had already gone to another window, it is left
  // there.
  if (listHadFocus) WinSetFocus(HWND_DESKTOP, s->edit);
}

// Asks the list for the length first and sizes the buffer from it, with one more byte for the
// closing NUL. A negative length gives an empty string.
std::string ItemText(HWND list, LONG index) {
  const LONG length = static_cast<LONG>(
      LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), MPVOID)));
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  WinSendMsg(list, LM_QUERYITEMTEXT,
             MPFROM2SHORT(index, static_cast<USHORT>(std::min<LONG>(length + 1, 0xFFFF))),
             MPFROMP(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Copies the selected item's text into the entry field.
void TakeSelection(ComboState* s) {
  const LONG selected = static_cast<LONG>(
      LONGFROMMR(WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  // Without a selection the field keeps what it holds, including text the user typed.
  if (selected < 0) return;
  WinSetWindowText(s->edit, ItemText(s->list, selected).c_str());
}

// Moves the selection by delta and copies the item into the field, whether or not the list is
// open.
void StepSelection(ComboState* s, int delta) {
  const LONG count =
      static_cast<LONG>(LONGFROMMR(WinSendMsg(s->list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  if (count <= 0) return;
  LONG selected = static_cast<LONG>(
      LONGFROMMR(WinSendMsg(s->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
  // With nothing selected, Down starts at the first item and Up at the last. Otherwise it stops at
  // the ends: in a list of 5, Down on index 4 stays at 4.
  selected = selected < 0 ? (delta > 0 ? 0 : count - 1)
                          : std::clamp<LONG>(selected + delta, 0, count - 1);
  WinSendMsg(s->list, LM_SELECTITEM, MPFROMSHORT(selected), MPFROMSHORT(TRUE));
  TakeSelection(s);
}

// Sorts the key into one of five actions and passes on all others. The children's keys matter here
// too, as the field normally has the focus.
MRESULT OnChar(HWND hwnd, ComboState* s, MPARAM mp1, MPARAM mp2) {
  const Key key = DecodeKey(mp1, mp2);
  if (!IsEnabled(hwnd)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  const bool toggle = key.is(VK_DOWN) && key.alt();
  const bool step = (key.is(VK_UP) || key.is(VK_DOWN)) && !key.alt() && !key.ctrl();
  const bool enter = key.is(VK_ENTER) || key.is(VK_NEWLINE);
  // Esc belongs to the box only while the list is open; otherwise it goes on to the default
  // handling.
  const bool escape = key.is(VK_ESC) && s->listShowing;
  // The field of a drop-down list takes no typing, so characters go to the list instead.
  const bool letter = key.typed() && IsDropDownList(hwnd);
  if (!toggle && !step && !enter && !escape && !letter) {
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  // The release of a key the box acts on is taken as well, but without acting a second time.
  if (key.released()) return MRFROMLONG(TRUE);
  if (toggle) {
    if (!s->listShowing && !IsDropDownList(hwnd)) TakeSelection(s);
    ShowList(hwnd, s, !s->listShowing);
  } else if (step) {
    StepSelection(s, key.is(VK_UP) ? -1 : 1);
  } else if (escape) {
    ShowList(hwnd, s, false);
  } else if (letter) {
    WinSendMsg(s->list, WM_CHAR, mp1, mp2);
  } else {
    if (s->listShowing) {
      TakeSelection(s);
      ShowList(hwnd, s, false);
    }
    Notify(hwnd, CBN_ENTER);
  }
  return MRFROMLONG(TRUE);
}

// Turns the children's notifications into the box's own, so the owner deals with the combo box
// alone. The field is filled before the owner is told, which lets it read the new text at once.
MRESULT OnControl(HWND hwnd, ComboState* s, MPARAM mp1) {
  const USHORT id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  if (id == CBID_LIST) {
    switch (code) {
      case LN_SELECT:
        TakeSelection(s);
        Notify(hwnd, CBN_LBSELECT);
        break;
      case LN_ENTER:
        TakeSelection(s);
        // The list closes before CBN_ENTER, so the owner hears of the choice with the box already
        // shut.
        ShowList(hwnd, s, false);
        Notify(hwnd, CBN_ENTER);
        break;
      case LN_KILLFOCUS:
        // The check waits in the queue until the focus change is over. Moving between field and
        // list then does not close the list.
        WinPostMsg(hwnd, UM_CHECKFOCUS, MPVOID, MPVOID);
        break;
    }
  } else if (id == CBID_EDIT) {
    switch (code) {
      case EN_CHANGE:
        Notify(hwnd, CBN_EFCHANGE);
        break;
      case EN_KILLFOCUS:
        WinPostMsg(hwnd, UM_CHECKFOCUS, MPVOID, MPVOID);
        break;
    }
  }
  return MRFROMLONG(0);
}

// Draws only the field's frame and the arrow; the text and the items are painted by the child
// windows.
void PaintCombo(HWND hwnd, ComboState* s) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const RECTL strip = StripRect(hwnd);
    const bool enabled = IsEnabled(hwnd);
    const RECTL field =
        look::Rect(strip.xLeft, strip.yBottom, strip.xRight - ArrowWidth(hwnd), strip.yTop);
    // A field that cannot be edited, because the box is disabled or a drop-down list, falls back
    // to the dialog's colour instead of the window's.
    painter->fillRect(field, enabled && !IsDropDownList(hwnd)
                                 ? ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW)
                                 : ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
    look::DrawSunkenFrame(*painter, field);
    if (!IsSimple(hwnd)) {
      const RECTL arrow = ArrowRect(hwnd);
      look::DrawButtonFace(*painter, arrow, s->listShowing);
      look::DrawArrow(*painter, arrow, look::Direction::Down,
                      enabled ? look::kText : look::kDisabledText);
    }
  }
  WinEndPaint(hps);
}

// The field of a drop-down list cannot be edited: a click on it opens or closes the list.
MRESULT EXPENTRY ChoiceFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    // Here hwnd is the entry field; the state belongs to its parent, the combo box.
    HWND combo = WinQueryWindow(hwnd, QW_PARENT);
    auto* s = ControlStateOf<ComboState>(combo);
    if (s != nullptr && IsEnabled(combo)) {
      WinSetFocus(HWND_DESKTOP, hwnd);
      ShowList(combo, s, !s->listShowing);
    }
    // The click is taken even when the box is disabled, so the entry field never starts its own
    // mouse handling.
    return MRFROMLONG(TRUE);
  }
  return EntryFieldDefault(hwnd, msg, mp1, mp2);
}

// Makes both children without a size, so Layout has to follow. The box is their parent and their
// owner, which brings their WM_CONTROL messages to it.
HWND CreateChildren(HWND hwnd, ComboState* s) {
  const ULONG editStyle = WS_VISIBLE | ES_AUTOSCROLL | (IsDropDownList(hwnd) ? ES_READONLY : 0);
  const std::string text = CreationText(hwnd);
  s->edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, text.c_str(), editStyle, 0, 0, 0, 0, hwnd,
                            HWND_TOP, CBID_EDIT, nullptr, nullptr);
  if (IsDropDownList(hwnd)) {
    // Only this style replaces the field's procedure; an editable field keeps its normal mouse
    // behaviour.
    SubclassEntryField(s->edit, ChoiceFieldProc);
  }
  s->list = WinCreateWindow(hwnd, WC_LISTBOX, "", IsSimple(hwnd) ? WS_VISIBLE : 0, 0, 0, 0, 0,
                            hwnd, HWND_TOP, CBID_LIST, nullptr, nullptr);
  // Matches the WS_VISIBLE given to the list just above.
  s->listShowing = IsSimple(hwnd);
  return s->edit;
}

}  // namespace

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto created = std::make_unique<ComboState>();
    created->style = CreationStyle(mp2);
    // Taken before the move: ownership goes to the window, and the pointer stays good for the
    // calls below. Attaching comes before the children are made, so messages they cause find the
    // state.
    ComboState* s = created.get();
    AttachControlState(hwnd, std::move(created));
    CreateChildren(hwnd, s);
    Layout(hwnd, s);
    return MRFROMLONG(0);
  }
  auto* s = ControlStateOf<ComboState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // List messages sent to the box go straight to the list, so callers can fill and query it
  // without knowing the child window.
  if ((msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) || msg == LM_INSERTITEMS ||
      msg == LM_QUERYITEMNAME || msg == LM_QUERYSELECTIONS) {
    return WinSendMsg(s->list, msg, mp1, mp2);
  }
  switch (msg) {
    case WM_PAINT:
      PaintCombo(hwnd, s);
      return MRFROMLONG(0);
    case WM_SIZE:
      Layout(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
    case EM_SETTEXTLIMIT:
    case EM_SETSEL:
    case EM_QUERYSEL:
    case EM_QUERYCHANGED:
      // The box's window text is the field's text; setting or querying it on the box reaches the
      // entry field.
      return WinSendMsg(s->edit, msg, mp1, mp2);
    case CBM_SHOWLIST:
      ShowList(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(s->listShowing ? TRUE : FALSE);
    case WM_CHAR:
      return OnChar(hwnd, s, mp1, mp2);
    case WM_CONTROL:
      return OnControl(hwnd, s, mp1);
    case UM_CHECKFOCUS: {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      // For a simple box ShowList returns at once, so losing the focus does not hide its list.
      if (focus != hwnd && focus != s->edit && focus != s->list) ShowList(hwnd, s, false);
      return MRFROMLONG(0);
    }
    case WM_SETFOCUS:
      // Only when the focus arrives: the box passes it on to the field and does not keep it.
      if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, s->edit);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      const POINTL p = MousePoint(mp1);
      if (!IsEnabled(hwnd)) return MRFROMLONG(TRUE);
      const RECTL strip = StripRect(hwnd);
      // An editable box opens from its arrow only, while a drop-down list opens from anywhere on
      // its strip.
      if (look::Contains(ArrowRect(hwnd), p.x, p.y) ||
          (IsDropDownList(hwnd) && look::Contains(strip, p.x, p.y))) {
        WinSetFocus(HWND_DESKTOP, s->edit);
        ShowList(hwnd, s, !s->listShowing);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_ENABLE:
      // An open list is closed first, before its window and the field are disabled.
      if (!SHORT1FROMMP(mp1)) ShowList(hwnd, s, false);
      WinEnableWindow(s->edit, SHORT1FROMMP(mp1));
      WinEnableWindow(s->list, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_PRESPARAMCHANGED:
      // A new font changes the strip's height, and with it the place of the field and the list.
      Layout(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

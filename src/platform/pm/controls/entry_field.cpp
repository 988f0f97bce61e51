// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/entry_field.cpp: WC_ENTRYFIELD, a one-line text editor with a
// caret, a selection and a text limit.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

constexpr size_t kDefaultLimit = 32;

// caret and anchor are byte offsets into text, from 0 to text.size() inclusive. Code that shortens
// or replaces the text must set both again, because painting and editing use them without another
// check.
struct EntryState : StyledState {
  std::string text;
  size_t limit = kDefaultLimit;
  size_t caret = 0;
  size_t anchor = 0;  // the other end of the selection; equal to caret when none
  LONG scroll = 0;    // pixels of text scrolled out at the left
  bool changed = false;
  bool selecting = false;  // the mouse button is down and drags the selection
  bool growing = false;    // the field is moving itself out by its margin

  size_t selMin() const { return std::min(caret, anchor); }
  size_t selMax() const { return std::max(caret, anchor); }
  bool hasSelection() const { return caret != anchor; }
};

ULONG Style(HWND hwnd) { return StyleOf(hwnd); }

// With ES_MARGIN the frame lies around the rectangle the field was given, which is the
// text's own: the window grows by the margin on every side.
constexpr LONG kMargin = 3;

// The rectangle that text is laid out in, clipped to and hit-tested against. Scrolling, painting
// and IndexAt share it, so a change here moves them together.
RECTL TextArea(HWND hwnd) {
  const RECTL rect = WindowRect(hwnd);
  return (Style(hwnd) & ES_MARGIN) ? look::Inset(rect, kMargin) : look::Inset(rect, 1);
}

void GrowByMargin(HWND hwnd, EntryState* state) {
  SWP pos{};
  // WinSetWindowPos below can bring a WM_SIZE back into this procedure while it still runs. The
  // growing flag stops that nested call from adding the margin again.
  if (state->growing || !WinQueryWindowPos(hwnd, &pos)) return;
  state->growing = true;
  // A field given as 100 by 20 at (50, 40) ends up as 106 by 26 at (47, 37), so its text area is
  // the rectangle asked for.
  WinSetWindowPos(hwnd, NULLHANDLE, pos.x - kMargin, pos.y - kMargin, pos.cx + 2 * kMargin,
                  pos.cy + 2 * kMargin, SWP_MOVE | SWP_SIZE);
  state->growing = false;
}

// x of the text's start in window coordinates, alignment and scrolling applied.
LONG TextOrigin(HWND hwnd, const EntryState& state, const Font& font) {
  const RECTL area = TextArea(hwnd);
  const LONG width = look::TextWidth(font, state.text);
  const LONG room = area.xRight - area.xLeft;
  const ULONG style = Style(hwnd);
  // Alignment counts only while the text is narrower than the area, and scroll is then ignored. In
  // an area from 0 to 100, text 40 wide starts at 59 with ES_RIGHT and at 30 with ES_CENTER. Wider
  // text is laid out from the left, less the scroll.
  if (width < room && (style & (ES_CENTER | ES_RIGHT))) {
    return (style & ES_RIGHT) ? area.xRight - width - 1 : area.xLeft + (room - width) / 2;
  }
  return area.xLeft - state.scroll;
}

// Measures the prefix as one string. Caret, selection edges and hit-testing all take their x from
// here, which keeps them in step with one another.
LONG PrefixWidth(const Font& font, const std::string& text, size_t count) {
  return look::TextWidth(font, std::string_view(text).substr(0, count));
}

// Keeps the caret inside the visible part of the field.
void ScrollToCaret(HWND hwnd, EntryState* state) {
  const auto font = FontOf(hwnd);
  const RECTL area = TextArea(hwnd);
  const LONG room = std::max<LONG>(1, area.xRight - area.xLeft);
  const LONG caretX = PrefixWidth(*font, state->text, state->caret);
  const LONG width = look::TextWidth(*font, state->text);
  // The first test brings back a caret lost on the left, the second one lost on the right, with 2
  // pixels kept for the caret bar. With room 100 and the caret at 150, scroll becomes 52.
  if (caretX - state->scroll < 0) state->scroll = caretX;
  if (caretX - state->scroll > room - 2) state->scroll = caretX - room + 2;
  // After text has been deleted the old scroll may be too large. The clamp pulls it back so that
  // the field does not show empty space while text is hidden on the left.
  state->scroll = std::clamp<LONG>(state->scroll, 0, std::max<LONG>(0, width - room + 2));
}

// Finds the gap between characters nearest to x by measuring every prefix. With gaps at 0, 8 and
// 16 and x at 11, the distances are 11, 3 and 5, so the result is 1. On a tie the strict
// comparison keeps the gap further left. An x outside the text gives its first or last gap.
size_t IndexAt(HWND hwnd, const EntryState& state, LONG x) {
  const auto font = FontOf(hwnd);
  const LONG origin = TextOrigin(hwnd, state, *font);
  size_t best = 0;
  LONG bestDistance = std::abs(x - origin);
  for (size_t i = 1; i <= state.text.size(); ++i) {
    const LONG distance = std::abs(x - (origin + PrefixWidth(*font, state.text, i)));
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// To be called after the text, caret and anchor are final. The owner is told last because it may
// query the field while it handles EN_CHANGE, and must then find the new state.
void Changed(HWND hwnd, EntryState* state) {
  state->changed = true;
  ScrollToCaret(hwnd, state);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, EN_CHANGE);
}

void Moved(HWND hwnd, EntryState* state) {
  ScrollToCaret(hwnd, state);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Leaves caret and anchor together where the selection began. It neither redraws nor notifies; a
// caller that gets true still has to call Changed.
bool DeleteSelection(EntryState* state) {
  if (!state->hasSelection()) return false;
  const size_t from = state->selMin();
  state->text.erase(from, state->selMax() - from);
  state->caret = state->anchor = from;
  return true;
}

// Clamps at the end of the text, so callers may pass caret + 1 freely. size_t has no negative
// values, so a step to the left must be checked against 0 by the caller.
void MoveCaret(EntryState* state, size_t to, bool extend) {
  state->caret = std::min(to, state->text.size());
  if (!extend) state->anchor = state->caret;
}

bool IsWordChar(char c) { return c != ' ' && c != '\\' && c != '/' && c != '.'; }

// Skips the separators just left of the position, then the word before them. In "docs/new file" it
// goes from 13 to 9, and from 9 over the space to 5.
size_t WordLeft(const std::string& text, size_t from) {
  size_t i = from;
  while (i > 0 && !IsWordChar(text[i - 1])) --i;
  while (i > 0 && IsWordChar(text[i - 1])) --i;
  return i;
}

// The mirror of WordLeft, but it skips the word first and the separators after it, so it also
// stops at the start of a word: in "docs/new file" it goes from 0 to 5.
size_t WordRight(const std::string& text, size_t from) {
  size_t i = from;
  while (i < text.size() && IsWordChar(text[i])) ++i;
  while (i < text.size() && !IsWordChar(text[i])) ++i;
  return i;
}

MRESULT OnChar(HWND hwnd, EntryState* state, MPARAM mp1, MPARAM mp2) {
  const Key key = DecodeKey(mp1, mp2);
  const bool readOnly = (Style(hwnd) & ES_READONLY) != 0;
  const bool enabled = IsEnabled(hwnd);
  if (!enabled) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (key.typed() && !readOnly) {
    if (key.released()) return MRFROMLONG(TRUE);
    const bool replaced = state->hasSelection();
    // Typing over a selection frees at least one byte for the new one, so the limit is tested only
    // when nothing is selected. A full field sounds the alarm and still consumes the key.
    if (!replaced && state->text.size() >= state->limit) {
      WinAlarm(HWND_DESKTOP, WA_ERROR);
      return MRFROMLONG(TRUE);
    }
    DeleteSelection(state);
    // Text is stored one byte per character, so the low byte of the character code is what goes
    // in.
    state->text.insert(state->caret, 1, static_cast<char>(key.character & 0xFF));
    state->caret = state->anchor = state->caret + 1;
    Changed(hwnd, state);
    return MRFROMLONG(TRUE);
  }
  if (!(key.flags & KC_VIRTUALKEY) || key.alt())
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  const bool extend = key.shift();
  // Sorts out the keys this field does not use before releases are looked at, so that the default
  // procedure gets both the press and the release of those.
  switch (key.virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_BACKSPACE:
    case VK_DELETE:
      break;
    default:
      return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  if (key.released()) return MRFROMLONG(TRUE);
  switch (key.virtualKey) {
    case VK_LEFT:
      // Without Shift an arrow first collapses the selection to its edge and goes no further. With
      // anchor 2 and caret 5, Left puts the caret at 2 and Right at 5.
      if (!extend && state->hasSelection()) {
        MoveCaret(state, state->selMin(), false);
      } else {
        MoveCaret(state,
                  key.ctrl() ? WordLeft(state->text, state->caret)
                             : (state->caret > 0 ? state->caret - 1 : 0),
                  extend);
      }
      Moved(hwnd, state);
      break;
    case VK_RIGHT:
      if (!extend && state->hasSelection()) {
        MoveCaret(state, state->selMax(), false);
      } else {
        MoveCaret(state, key.ctrl() ? WordRight(state->text, state->caret) : state->caret + 1,
                  extend);
      }
      Moved(hwnd, state);
      break;
    case VK_HOME:
      MoveCaret(state, 0, extend);
      Moved(hwnd, state);
      break;
    case VK_END:
      MoveCaret(state, state->text.size(), extend);
      Moved(hwnd, state);
      break;
    case VK_BACKSPACE:
      // In a read-only field the key does nothing but is still answered with TRUE, so it does not
      // travel on to the default procedure. VK_DELETE does the same.
      if (readOnly) break;
      if (DeleteSelection(state)) {
        Changed(hwnd, state);
      } else if (state->caret > 0) {
        state->text.erase(state->caret - 1, 1);
        state->caret = state->anchor = state->caret - 1;
        Changed(hwnd, state);
      }
      break;
    case VK_DELETE:
      if (readOnly) break;
      if (DeleteSelection(state)) {
        Changed(hwnd, state);
      } else if (state->caret < state->text.size()) {
        // The byte after the caret goes, so caret and anchor keep their offsets. With no byte
        // there, nothing changes and no EN_CHANGE is sent.
        state->text.erase(state->caret, 1);
        Changed(hwnd, state);
      }
      break;
  }
  return MRFROMLONG(TRUE);
}

void PaintEntry(HWND hwnd, EntryState* state) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const RECTL rect = WindowRect(hwnd);
    const ULONG style = Style(hwnd);
    const bool enabled = IsEnabled(hwnd);
    const bool focused = HasFocus(hwnd);
    const auto font = FontOf(hwnd);
    const Rgb background = enabled && !(style & ES_READONLY)
                               ? ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW)
                               : ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
    const Rgb foreground =
        enabled ? ColorOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : look::kDisabledText;
    painter->fillRect(rect, background);
    if (style & ES_MARGIN) look::DrawSunkenFrame(*painter, rect);
    const RECTL area = TextArea(hwnd);
    // Background and frame are painted before the clip is narrowed. From here on, text scrolled
    // out at either side cannot run over the frame.
    painter->intersectClip(area);
    const LONG height = font->metrics().height;
    // Centres the line: with an area 20 high and a font 14 high, the text starts 3 pixels below
    // the top. A font taller than the area starts at the top edge.
    const LONG top = area.yTop - std::max<LONG>(0, (area.yTop - area.yBottom - height) / 2);
    const LONG origin = TextOrigin(hwnd, *state, *font);
    look::DrawTextLine(*painter, *font, origin, top, height, state->text, foreground);
    if (focused && state->hasSelection()) {
      const LONG x0 = origin + PrefixWidth(*font, state->text, state->selMin());
      const LONG x1 = origin + PrefixWidth(*font, state->text, state->selMax());
      // The selected part is painted a second time over the finished line, at an x measured from
      // the start of the text, so that it covers the same characters.
      painter->fillRect(look::Rect(x0, top - height, x1, top), look::kHighlight);
      look::DrawTextLine(*painter, *font, x0, top, height,
                         std::string_view(state->text)
                             .substr(state->selMin(), state->selMax() - state->selMin()),
                         look::kHighlightText);
    }
    if (focused && !(style & ES_READONLY)) {
      const LONG x = origin + PrefixWidth(*font, state->text, state->caret);
      painter->fillRect(look::Rect(x, top - height, x + 1, top), foreground);
    }
  }
  WinEndPaint(hps);
}

MRESULT OnQueryWindowParams(EntryState* state, MPARAM mp1) {
  return AnswerQueryWindowParams(mp1, state->text);
}

MRESULT OnSetWindowParams(HWND hwnd, EntryState* state, MPARAM mp1) {
  std::string text;
  if (!TextFromSetWindowParams(mp1, &text)) return MRFROMLONG(FALSE);
  // Text set by the program is kept whole: the limit applies to what the user types.
  state->text = std::move(text);
  state->caret = state->anchor = 0;
  state->scroll = 0;
  // With the focus, new text is selected whole, as it is when the focus arrives, and the next key
  // typed replaces it. Without it the caret waits at the start.
  if (HasFocus(hwnd)) {
    state->anchor = 0;
    state->caret = state->text.size();
  }
  Changed(hwnd, state);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* state = ControlStateOf<EntryState>(hwnd);
  if (state == nullptr && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE: {
      auto created = std::make_unique<EntryState>();
      created->style = CreationStyle(mp2);
      // The default window procedure holds the text given at creation. It is copied once here;
      // from then on the state's own copy answers queries.
      created->text = CreationText(hwnd);
      AttachControlState(hwnd, std::move(created));
      return MRFROMLONG(0);
    }
    case WM_PAINT:
      PaintEntry(hwnd, state);
      return MRFROMLONG(0);
    case WM_QUERYWINDOWPARAMS:
      return OnQueryWindowParams(state, mp1);
    case WM_SETWINDOWPARAMS:
      return OnSetWindowParams(hwnd, state, mp1);
    case EM_SETTEXTLIMIT:
      state->limit = SHORT1FROMMP(mp1);
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      // Reading the flag also resets it, so the answer covers the changes since the previous
      // query.
      const bool changed = state->changed;
      state->changed = false;
      return MRFROMLONG(changed ? TRUE : FALSE);
    }
    case EM_SETSEL: {
      // Offsets past the end are cut to the text's length, so 0 and 0xFFFF select everything. The
      // second number becomes the caret, even when it is the smaller one.
      const size_t a = std::min<size_t>(SHORT1FROMMP(mp1), state->text.size());
      const size_t b = std::min<size_t>(SHORT2FROMMP(mp1), state->text.size());
      state->anchor = a;
      state->caret = b;
      Moved(hwnd, state);
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL:
      return MRFROM2SHORT(static_cast<USHORT>(state->selMin()),
                          static_cast<USHORT>(state->selMax()));
    case WM_CHAR:
      return OnChar(hwnd, state, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!IsEnabled(hwnd)) return MRFROMLONG(TRUE);
      // The focus must come before the caret is placed: WM_SETFOCUS selects the whole text, and
      // would otherwise undo the position clicked.
      if (!HasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
      const POINTL p = MousePoint(mp1);
      if (msg == WM_BUTTON1DBLCLK) {
        state->anchor = 0;
        state->caret = state->text.size();
      } else {
        MoveCaret(state, IndexAt(hwnd, *state, p.x), (MouseKeyFlags(mp2) & KC_SHIFT) != 0);
        state->selecting = true;
        // Capture keeps the moves and the button release coming here when the pointer leaves the
        // field during a drag.
        WinSetCapture(HWND_DESKTOP, hwnd);
      }
      Moved(hwnd, state);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (state->selecting) {
        MoveCaret(state, IndexAt(hwnd, *state, MousePoint(mp1).x), true);
        Moved(hwnd, state);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_BUTTON1UP:
      if (state->selecting) {
        state->selecting = false;
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) {
        state->anchor = 0;
        state->caret = state->text.size();
        ScrollToCaret(hwnd, state);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
      return MRFROMLONG(0);
    case WM_SIZE:
      // The margin is added before scrolling is worked out, since ScrollToCaret measures the
      // window at its final size.
      if (Style(hwnd) & ES_MARGIN) GrowByMargin(hwnd, state);
      ScrollToCaret(hwnd, state);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

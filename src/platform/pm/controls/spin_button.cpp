// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/spin_button.cpp: WC_SPINBUTTON, an entry field for a number with
// up and down arrows that step it within its limits.
#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

// Implements the spin button window: a child entry field holds the text, while the parent draws
// the two arrows and steps the number. SpinState remembers the last value shown, but typed text
// stays in the field until it is read, so Spin and QueryValue parse the field first and fall back
// on the remembered value. ShowValue changes both together. WM_CREATE attaches the state, creates
// the field and then lays it out, in that order, as each step uses the one before.
constexpr ULONG kEditId = 1;

// SPBM_SETLIMITS keeps lower at or below upper. The current value may still lie outside them,
// because SPBM_SETCURRENTVALUE stores what it is given unchecked.
struct SpinState : StyledState {
  HWND edit = NULLHANDLE;
  LONG lower = 0;
  LONG upper = 0;
  LONG current = 0;
};

ULONG Style(HWND hwnd) { return StyleOf(hwnd); }

LONG ArrowWidth() { return look::kScrollBarSize; }

std::string FieldText(const SpinState& s) {
  const LONG length = WinQueryWindowTextLength(s.edit);
  // One character more than the text, for the terminating zero; the resize below cuts it off
  // again.
  std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  const LONG got = WinQueryWindowText(s.edit, static_cast<LONG>(text.size()), text.data());
  text.resize(static_cast<size_t>(std::max<LONG>(got, 0)));
  return text;
}

enum class Parsed { Blank, Number, NotANumber };

// The field's text as a number; a number too large for 32 bits saturates, which puts it
// outside every pair of limits but the widest.
Parsed ParseNumber(const std::string& text, LONG* value) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return Parsed::Blank;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == end) return Parsed::NotANumber;
  int64_t v = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return Parsed::NotANumber;
    // The cap keeps a long run of digits from overflowing 64 bits. It is itself far beyond 32
    // bits, so a capped number still ends at the LONG limit in the final clamp.
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 40);
  }
  if (negative) v = -v;
  *value = static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
  return Parsed::Number;
}

bool WithinLimits(const SpinState& s, LONG v) { return v >= s.lower && v <= s.upper; }

void ShowValue(SpinState* s, LONG value) {
  s->current = value;
  WinSetWindowText(s->edit, std::to_string(value).c_str());
}

int Digits(LONG v) { return static_cast<int>(std::to_string(v).size()); }

void Spin(HWND hwnd, SpinState* s, LONG steps) {
  LONG base = s->current;
  LONG typed = 0;
  // A typed number is the starting point only if it is within the limits; otherwise the step
  // starts from the remembered value.
  if (ParseNumber(FieldText(*s), &typed) == Parsed::Number && WithinLimits(*s, typed)) {
    base = typed;
  }
  // Computed in 64 bits, since the widest limits span 4294967296 values, more than a LONG can
  // hold.
  const int64_t range = int64_t{s->upper} - s->lower + 1;
  int64_t next = int64_t{base} + steps;
  if (range > 0 && (next > s->upper || next < s->lower)) {
    if (!WithinLimits(*s, base)) {
      // Coming from outside the limits, the value enters at one end instead of wrapping: with
      // limits 5 to 10 and a base of 0, one step up gives 5.
      next = steps > 0 ? s->lower : s->upper;
    } else {
      // Wraps around within the limits. With 1 to 10, three steps up from 9 give 12, then 11 % 10
      // = 1, so 2. One step down from 1 gives -1 % 10 = -1; adding the range makes that 9, so 10.
      next = s->lower + (((next - s->lower) % range) + range) % range;
    }
  }
  ShowValue(s, static_cast<LONG>(next));
  Notify(hwnd, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
}

// The result tells whether the field held a number within the limits, but the caller's LONG is
// filled either way: with the typed number even when out of limits, otherwise with a fallback.
// Callers must therefore check the result before using the number. A null pointer in mp1 skips the
// store.
MRESULT QueryValue(SpinState* s, MPARAM mp1, MPARAM mp2) {
  auto* out = static_cast<LONG*>(PVOIDFROMMP(mp1));
  const USHORT how = SHORT2FROMMP(mp2);
  LONG value = 0;
  const Parsed parsed = ParseNumber(FieldText(*s), &value);
  bool valid = false;
  LONG handedBack = s->current;
  switch (parsed) {
    case Parsed::Blank:
      handedBack = WithinLimits(*s, s->current) ? s->current : s->lower;
      break;
    case Parsed::Number:
      handedBack = value;
      valid = WithinLimits(*s, value);
      break;
    case Parsed::NotANumber:
      break;
  }
  if (out != nullptr) *out = handedBack;
  if (how != SPBQ_DONOTUPDATE) {
    // A valid number becomes the current value in every mode but SPBQ_DONOTUPDATE. Invalid text is
    // replaced by the current value only under SPBQ_ALWAYSUPDATE, and otherwise stays for the user
    // to correct.
    if (valid) {
      ShowValue(s, value);
    } else if (how == SPBQ_ALWAYSUPDATE) {
      ShowValue(s, s->current);
    }
  }
  return MRFROMLONG(valid ? TRUE : FALSE);
}

// The entry field inside a numeric-only spin button refuses what is not a digit (and a
// minus sign first when the lower limit is negative).
MRESULT EXPENTRY DigitFilterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR) {
    const Key key = DecodeKey(mp1, mp2);
    if (key.typed() && !key.released()) {
      const char c = static_cast<char>(key.character & 0xFF);
      HWND spin = WinQueryWindow(hwnd, QW_PARENT);
      auto* s = ControlStateOf<SpinState>(spin);
      // The state belongs to the parent, not to this field. The low half of the EM_QUERYSEL answer
      // is where the selection starts, so a minus passes only where it would become the first
      // character.
      const bool minusAllowed =
          s != nullptr && s->lower < 0 &&
          SHORT1FROMMR(WinSendMsg(hwnd, EM_QUERYSEL, MPVOID, MPVOID)) == 0;
      if (!std::isdigit(static_cast<unsigned char>(c)) && !(c == '-' && minusAllowed)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        // TRUE reports the key as handled, and the field never sees it.
        return MRFROMLONG(TRUE);
      }
    }
  }
  return EntryFieldDefault(hwnd, msg, mp1, mp2);
}

void Layout(HWND hwnd, SpinState* s) {
  const RECTL rect = WindowRect(hwnd);
  // The inset leaves room for the sunken frame that PaintSpin draws around the field. In a very
  // narrow window the sizes below stop at zero instead of going negative.
  const RECTL field = look::Inset(
      look::Rect(rect.xLeft, rect.yBottom, rect.xRight - ArrowWidth(), rect.yTop), 2);
  WinSetWindowPos(s->edit, NULLHANDLE, field.xLeft, field.yBottom,
                  std::max<LONG>(0, field.xRight - field.xLeft),
                  std::max<LONG>(0, field.yTop - field.yBottom), SWP_MOVE | SWP_SIZE);
}

RECTL UpArrow(HWND hwnd) {
  const RECTL rect = WindowRect(hwnd);
  // DownArrow uses the same middle line, so the two halves meet without a gap. At a height of 21
  // the middle is 10 up, which leaves 11 rows here and 10 below.
  const LONG mid = rect.yBottom + (rect.yTop - rect.yBottom) / 2;
  return look::Rect(rect.xRight - ArrowWidth(), mid, rect.xRight, rect.yTop);
}

RECTL DownArrow(HWND hwnd) {
  const RECTL rect = WindowRect(hwnd);
  const LONG mid = rect.yBottom + (rect.yTop - rect.yBottom) / 2;
  return look::Rect(rect.xRight - ArrowWidth(), rect.yBottom, rect.xRight, mid);
}

void PaintSpin(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const RECTL rect = WindowRect(hwnd);
    const bool enabled = IsEnabled(hwnd);
    const RECTL field =
        look::Rect(rect.xLeft, rect.yBottom, rect.xRight - ArrowWidth(), rect.yTop);
    painter->fillRect(field, ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW));
    look::DrawSunkenFrame(*painter, field);
    const Rgb arrow = enabled ? look::kText : look::kDisabledText;
    look::DrawButtonFace(*painter, UpArrow(hwnd), false);
    look::DrawButtonFace(*painter, DownArrow(hwnd), false);
    look::DrawArrow(*painter, UpArrow(hwnd), look::Direction::Up, arrow);
    look::DrawArrow(*painter, DownArrow(hwnd), look::Direction::Down, arrow);
  }
  WinEndPaint(hps);
}

void CreateField(HWND hwnd, SpinState* s) {
  const ULONG style = Style(hwnd);
  ULONG editStyle = WS_VISIBLE | ES_AUTOSCROLL;
  if (style & SPBS_JUSTRIGHT) editStyle |= ES_RIGHT;
  if (style & SPBS_READONLY) editStyle |= ES_READONLY;
  const std::string text = CreationText(hwnd);
  // The spin button is both parent and owner, so the field's notifications come back to it as
  // WM_CONTROL. The zero size lasts until Layout.
  s->edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, text.c_str(), editStyle, 0, 0, 0, 0, hwnd,
                            HWND_TOP, kEditId, nullptr, nullptr);
  if (style & SPBS_NUMERICONLY) {
    SubclassEntryField(s->edit, DigitFilterProc);
  }
}

MRESULT OnChar(HWND hwnd, SpinState* s, MPARAM mp1, MPARAM mp2) {
  const Key key = DecodeKey(mp1, mp2);
  const bool up = key.is(VK_UP) && !key.alt() && !key.ctrl();
  const bool down = key.is(VK_DOWN) && !key.alt() && !key.ctrl();
  if (!IsEnabled(hwnd) || !(up || down)) {
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  // The release of an arrow key is swallowed too, but only the press steps the value.
  if (!key.released()) Spin(hwnd, s, up ? 1 : -1);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY SpinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    auto created = std::make_unique<SpinState>();
    created->style = CreationStyle(mp2);
    // Taken before the move, as the window owns the state from then on.
    SpinState* s = created.get();
    AttachControlState(hwnd, std::move(created));
    CreateField(hwnd, s);
    Layout(hwnd, s);
    return MRFROMLONG(0);
  }
  auto* s = ControlStateOf<SpinState>(hwnd);
  if (s == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case SPBM_SETLIMITS: {
      s->upper = static_cast<LONG>(LONGFROMMP(mp1));
      s->lower = static_cast<LONG>(LONGFROMMP(mp2));
      // Accepts the limits in either order; std::clamp below needs lower not to exceed upper.
      if (s->lower > s->upper) std::swap(s->lower, s->upper);
      if (Style(hwnd) & SPBS_NUMERICONLY) {
        // The longer limit decides, its minus sign included: -100 to 99 allows four characters.
        const int digits = std::max(Digits(s->lower), Digits(s->upper));
        WinSendMsg(s->edit, EM_SETTEXTLIMIT, MPFROMSHORT(digits), MPVOID);
      }
      // A current value that still fits leaves the field alone, and with it what the user has
      // typed.
      if (!WithinLimits(*s, s->current))
        ShowValue(s, std::clamp(s->current, s->lower, s->upper));
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETCURRENTVALUE:
      ShowValue(s, static_cast<LONG>(LONGFROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
      // A count below 1 still makes one step, so the message alone sets the direction.
      const LONG steps = std::max<LONG>(1, static_cast<LONG>(LONGFROMMP(mp1)));
      Spin(hwnd, s, msg == SPBM_SPINUP ? steps : -steps);
      return MRFROMLONG(TRUE);
    }
    case SPBM_QUERYVALUE:
      return QueryValue(s, mp1, mp2);
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      // The visible text lives in the entry field, so setting or querying the window text goes
      // there.
      return WinSendMsg(s->edit, msg, mp1, mp2);
    case WM_PAINT:
      PaintSpin(hwnd);
      return MRFROMLONG(0);
    case WM_SIZE:
      Layout(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(0);
    case WM_CHAR:
      return OnChar(hwnd, s, mp1, mp2);
    case WM_CONTROL:
      // Passes the field's notifications on to the owner as the spin button's own; other codes are
      // dropped.
      if (SHORT1FROMMP(mp1) == kEditId) {
        switch (SHORT2FROMMP(mp1)) {
          case EN_CHANGE:
            Notify(hwnd, SPBN_CHANGE);
            break;
          case EN_SETFOCUS:
            Notify(hwnd, SPBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            Notify(hwnd, SPBN_KILLFOCUS);
            break;
        }
      }
      return MRFROMLONG(0);
    case WM_SETFOCUS:
      // Only on gaining the focus is it handed on to the field, where typing happens.
      if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, s->edit);
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!IsEnabled(hwnd)) return MRFROMLONG(TRUE);
      const POINTL p = MousePoint(mp1);
      WinSetFocus(HWND_DESKTOP, s->edit);
      if (look::Contains(UpArrow(hwnd), p.x, p.y)) {
        Spin(hwnd, s, 1);
      } else if (look::Contains(DownArrow(hwnd), p.x, p.y)) {
        Spin(hwnd, s, -1);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_ENABLE:
      // The field is a window of its own and must be switched along with the parent.
      WinEnableWindow(s->edit, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

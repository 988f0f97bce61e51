// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/button.cpp: WC_BUTTON, push buttons and check boxes (two- and
// three-state, automatic or not).
#include <memory>
#include <string>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

// Implements the button window class: it keeps a small state per window, draws push buttons and
// check boxes from it, and turns mouse, keyboard and BM_CLICK input into one activation step.
// ButtonProc creates the state at WM_CREATE and hands each message to a helper. A mouse press
// starts tracking and captures the mouse, moves change the pressed look, and a release inside the
// window activates the button. Activate then posts WM_COMMAND for a push button, or steps an
// automatic check box and notifies the owner. State changes only invalidate the window; the
// drawing is done at WM_PAINT.
enum CheckState : USHORT { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

// Owned by the window once WM_CREATE has attached it. While tracking is set, pressed can go off
// and on again as the pointer leaves and re-enters.
struct ButtonState : StyledState {
  // Holds a CheckState value, 0 to 2; BM_SETCHECK keeps it in that range and the paint code relies
  // on it.
  USHORT check = kUnchecked;
  // Drawn as a dark line around the face. It starts from BS_DEFAULT and follows BM_SETDEFAULT
  // afterwards.
  bool isDefault = false;
  bool pressed = false;   // drawn pressed: the mouse is down inside it
  bool tracking = false;  // the mouse went down on it and is not up yet
};

ULONG Style(HWND hwnd) { return StyleOf(hwnd); }
// The primary style bits hold one value, not separate flags, so they are masked out and compared
// as a whole.
ULONG Kind(HWND hwnd) { return Style(hwnd) & BS_PRIMARYSTYLES; }
bool IsCheckBox(ULONG kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
         kind == BS_AUTO3STATE;
}

// Asks twice: first for the length, then for the text into a buffer of that size plus the closing
// NUL. It calls the default procedure directly instead of sending the button a message.
std::string ButtonText(HWND hwnd) {
  WNDPARAMS length{};
  length.fsStatus = WPM_CCHTEXT;
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&length), MPVOID);
  std::string text(length.cchText + 1, '\0');
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  params.cchText = static_cast<ULONG>(text.size());
  params.pszText = text.data();
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  // Cuts off the NUL: a text of 5 characters has a buffer of 6, and the smaller of the two counts
  // leaves at most 5.
  text.resize(std::min<size_t>(params.cchText, length.cchText));
  return text;
}

// What a click does: a push button tells its owner; a check box steps (when automatic)
// and tells its owner. Nothing of the button is touched after the owner is told, since
// the owner may destroy it.
void Activate(HWND hwnd, bool mouse) {
  const ULONG kind = Kind(hwnd);
  const USHORT id = static_cast<USHORT>(WinQueryWindowUShortId(hwnd));
  // Every kind that is not one of the four check box styles takes this path and acts as a push
  // button.
  if (!IsCheckBox(kind)) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner != NULLHANDLE) {
      // Posted, not sent, so the owner acts on the command after the button's own message handling
      // is done. The second parameter tells whether the mouse or the keyboard caused it.
      WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, mouse ? TRUE : FALSE));
    }
    return;
  }
  auto* state = ControlStateOf<ButtonState>(hwnd);
  if (state != nullptr) {
    if (kind == BS_AUTOCHECKBOX) {
      // Two states only: an indeterminate box also goes to unchecked.
      state->check = state->check == kUnchecked ? kChecked : kUnchecked;
      WinInvalidateRect(hwnd, nullptr, FALSE);
    } else if (kind == BS_AUTO3STATE) {
      // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate, unchecked.
      state->check = static_cast<USHORT>((state->check + 1) % 3);
      WinInvalidateRect(hwnd, nullptr, FALSE);
    }
  }
  // Comes after the step, so an owner that asks for the check state while handling the click gets
  // the new one. A box that is not automatic is unchanged here, and its owner sets the mark with
  // BM_SETCHECK.
  Notify(hwnd, BN_CLICKED);
}

// Draws a short falling arm and a long rising one, with y growing upward. For a box 9 wide and 9
// high the points are (1,4), (3,1) and (8,8) from its lower left corner. The two passes make the
// left arm three rows thick and the right arm two.
void PaintCheckMark(Painter& painter, const RECTL& box) {
  const LONG w = box.xRight - box.xLeft;
  const LONG left = box.xLeft + w / 5;
  const LONG midX = box.xLeft + w * 2 / 5;
  const LONG right = box.xRight - w / 5;
  const LONG bottom = box.yBottom + w / 5;
  const LONG midY = box.yBottom + w / 2;
  const LONG top = box.yTop - w / 5;
  for (int t = 0; t < 2; ++t) {
    painter.line(left, midY - t, midX, bottom - t, look::kText);
    painter.line(midX, bottom - t, right, top - t, look::kText);
    painter.line(left, midY + 1 - t, midX, bottom + 1 - t, look::kText);
  }
}

void PaintButton(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  auto* state = ControlStateOf<ButtonState>(hwnd);
  if (painter != nullptr && state != nullptr) {
    const RECTL rect = WindowRect(hwnd);
    const ULONG kind = Kind(hwnd);
    const bool enabled = IsEnabled(hwnd);
    const bool focused = HasFocus(hwnd);
    const auto font = FontOf(hwnd);
    const std::string text = ButtonText(hwnd);
    const Rgb textColor =
        enabled ? ColorOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT) : look::kDisabledText;
    if (IsCheckBox(kind)) {
      painter->fillRect(rect, ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
      const LONG height = rect.yTop - rect.yBottom;
      // The box is at most 13 and at least 7 units, centred in the height: a height of 20 gives 13
      // with 3 below it, a height of 10 gives 8 with 1 below it.
      const LONG size = std::max<LONG>(7, std::min<LONG>(13, height - 2));
      const LONG bottom = rect.yBottom + (height - size) / 2;
      const RECTL box =
          look::Rect(rect.xLeft + 1, bottom, rect.xLeft + 1 + size, bottom + size);
      painter->fillRect(box, enabled ? look::kWindowBackground : look::kDialogBackground);
      look::DrawSunkenFrame(*painter, box);
      const RECTL inner = look::Inset(box, 3);
      if (state->check == kChecked) {
        PaintCheckMark(*painter, look::Inset(box, 2));
      } else if (state->check == kIndeterminate) {
        painter->fillRect(inner, look::kIndeterminate);
      }
      const RECTL textBox = look::Rect(box.xRight + 4, rect.yBottom, rect.xRight, rect.yTop);
      painter->drawText(textBox, text, *font, textColor, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
      if (focused) {
        // A text wider than the room beside the box gets a focus frame that ends with that room.
        const LONG w =
            std::min<LONG>(look::TextWidth(*font, text), textBox.xRight - textBox.xLeft);
        const LONG h = font->metrics().height;
        const LONG top = rect.yTop - (height - h) / 2;
        painter->frameRect(
            look::Rect(textBox.xLeft - 2, top - h - 1, textBox.xLeft + w + 2, top + 1),
            look::kBevelShadow, 1);
      }
    } else {
      RECTL face = rect;
      if (state->isDefault) {
        painter->frameRect(rect, look::kBevelDark, 1);
        // The face gives up the outer line to the default border, so the two do not overlap.
        face = look::Inset(rect, 1);
      }
      look::DrawButtonFace(*painter, face, state->pressed);
      RECTL textBox = look::Inset(face, 2);
      if (state->pressed) {
        // The label moves one unit right and one down with the pressed face; down means smaller y
        // values.
        textBox.xLeft += 1;
        textBox.xRight += 1;
        textBox.yTop -= 1;
        textBox.yBottom -= 1;
      }
      painter->drawText(textBox, text, *font, textColor, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
      if (focused) painter->frameRect(look::Inset(face, 3), look::kBevelShadow, 1);
    }
  }
  // Runs even when nothing could be drawn, so that each WinBeginPaint has its end.
  WinEndPaint(hps);
}

void SetPressed(HWND hwnd, ButtonState* state, bool pressed) {
  // Mouse moves call this again and again; only a real change causes a repaint.
  if (state->pressed == pressed) return;
  state->pressed = pressed;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT OnButtonDown(HWND hwnd, ButtonState* state) {
  if (!IsEnabled(hwnd)) return MRFROMLONG(TRUE);
  if (!(Style(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  state->tracking = true;
  SetPressed(hwnd, state, true);
  // With the capture, moves and the release reach the button even when the pointer has left it.
  // OnButtonUp gives it back.
  WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT OnButtonUp(HWND hwnd, ButtonState* state, MPARAM mp1) {
  // A release without a press that began here, such as one dragged in from elsewhere, must not
  // count as a click.
  if (!state->tracking) return MRFROMLONG(TRUE);
  state->tracking = false;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  const POINTL p = MousePoint(mp1);
  const bool inside = look::Contains(WindowRect(hwnd), p.x, p.y);
  SetPressed(hwnd, state, false);
  // Stays last, after tracking, capture and pressed look are reset, because state may be gone once
  // Activate returns. Letting go outside the button cancels the click.
  if (inside && IsEnabled(hwnd)) Activate(hwnd, true);
  return MRFROMLONG(TRUE);
}

MRESULT OnChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  const Key key = DecodeKey(mp1, mp2);
  const bool space = (key.is(VK_SPACE) || ((key.flags & KC_CHAR) && key.character == ' ')) &&
                     !key.ctrl() && !key.alt();
  // Enter works a push button only; on a check box it goes on to the default handling.
  const bool enter = (key.is(VK_ENTER) || key.is(VK_NEWLINE)) && !IsCheckBox(Kind(hwnd));
  if (!IsEnabled(hwnd) || !(space || enter)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  // Acts on the first press. Repeats from a held key and the release are taken without a second
  // activation.
  if (!key.released() && !(key.flags & KC_PREVDOWN)) Activate(hwnd, false);
  return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* state = ControlStateOf<ButtonState>(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto created = std::make_unique<ButtonState>();
      created->style = CreationStyle(mp2);
      created->isDefault = (created->style & BS_DEFAULT) != 0;
      AttachControlState(hwnd, std::move(created));
      return MRFROMLONG(0);
    }
    case WM_PAINT:
      PaintButton(hwnd);
      return MRFROMLONG(0);
    case BM_CLICK:
      if (IsEnabled(hwnd)) Activate(hwnd, false);
      return MRFROMLONG(TRUE);
    case BM_QUERYCHECK:
      return MRFROMSHORT(state != nullptr ? state->check : 0);
    case BM_SETCHECK: {
      if (state == nullptr) return MRFROMSHORT(0);
      const USHORT old = state->check;
      const USHORT wanted = SHORT1FROMMP(mp1);
      // Any value above 2 counts as checked: 5 is stored as 1. The owner is not notified, and the
      // reply is the state before the change.
      state->check = wanted <= kIndeterminate ? wanted : static_cast<USHORT>(kChecked);
      if (state->check != old) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMSHORT(old);
    }
    case BM_SETDEFAULT:
      if (state != nullptr) {
        state->isDefault = SHORT1FROMMP(mp1) != 0;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press makes
    // each of two fast clicks count.
    case WM_BUTTON1DBLCLK:
      if (state != nullptr) return OnButtonDown(hwnd, state);
      break;
    case WM_BUTTON1UP:
      if (state != nullptr) return OnButtonUp(hwnd, state, mp1);
      break;
    case WM_MOUSEMOVE:
      if (state != nullptr && state->tracking) {
        const POINTL p = MousePoint(mp1);
        // The pressed look follows the pointer while the button is held, showing whether a release
        // would click.
        SetPressed(hwnd, state, look::Contains(WindowRect(hwnd), p.x, p.y));
        return MRFROMLONG(TRUE);
      }
      break;
    case WM_CHAR:
      return OnChar(hwnd, mp1, mp2);
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_SETWINDOWPARAMS: {
      // The default procedure goes first, so the repaint that follows shows the new text.
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

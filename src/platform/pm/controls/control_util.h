// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/control_util.h: what every standard control does alike: decoding
// keys and mouse positions, notifying the owner, keeping its window text.
#pragma once

#include <string>

#include "platform/pm/core/control_state.h"
#include "platform/pm/pm.h"

namespace pm::controls {

// A WM_CHAR message taken apart.
struct Key {
  USHORT flags = 0;
  UCHAR scanCode = 0;
  USHORT character = 0;
  USHORT virtualKey = 0;

  bool released() const { return (flags & KC_KEYUP) != 0; }
  bool shift() const { return (flags & KC_SHIFT) != 0; }
  bool ctrl() const { return (flags & KC_CTRL) != 0; }
  bool alt() const { return (flags & KC_ALT) != 0; }
  bool is(USHORT vk) const { return (flags & KC_VIRTUALKEY) != 0 && virtualKey == vk; }
  // A character to type: one with neither Ctrl nor Alt held.
  bool typed() const {
    return (flags & KC_CHAR) != 0 && !ctrl() && !alt() && character >= 0x20 &&
           character != 0x7F && !((flags & KC_VIRTUALKEY) != 0 && virtualKey != VK_SPACE);
  }
};
Key DecodeKey(MPARAM mp1, MPARAM mp2);

// The window position of a mouse message.
POINTL MousePoint(MPARAM mp1);
USHORT MouseKeyFlags(MPARAM mp2);

// What every control's state begins with: the style it was created with.
struct StyledState : ControlState {
  ULONG style = 0;
};
// The creation style from WM_CREATE's mp2.
ULONG CreationStyle(MPARAM mp2);
// The style of a control whose state derives from StyledState; 0 before WM_CREATE.
ULONG StyleOf(HWND hwnd);

// Sends WM_CONTROL(id, code) with the control's handle to its owner.
MRESULT Notify(HWND control, USHORT code);

RECTL WindowRect(HWND hwnd);
bool HasFocus(HWND hwnd);
// True when the window itself is enabled (a modal dialog disables its owner frame without
// greying the frame's controls).
bool IsEnabled(HWND hwnd);

// The text the window was created with (kept by the default window procedure).
std::string CreationText(HWND hwnd);
// Answers WM_QUERYWINDOWPARAMS from the given text; returns TRUE.
MRESULT AnswerQueryWindowParams(MPARAM mp1, const std::string& text);
// Takes the text from WM_SETWINDOWPARAMS; false when the message carries no text.
bool TextFromSetWindowParams(MPARAM mp1, std::string* text);

// Subclasses an entry field that a control made for itself. The entry field class's own
// procedure, the same for every field, is kept for EntryFieldDefault.
void SubclassEntryField(HWND field, PFNWP proc);
// What a subclassed entry field does with a message its procedure passes on.
MRESULT EntryFieldDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Copies at most cchMax - 1 characters and a zero into buffer; returns the count copied.
LONG CopyText(const std::string& text, LONG cchMax, char* buffer);

}  // namespace pm::controls

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/accelerators.cpp: keys that the active frame's accelerator table turns into
// commands before the focus window sees them.
#include "platform/pm/core/state.h"

namespace pm {

namespace {

bool Matches(const ACCEL& entry, USHORT flags, USHORT character, USHORT virtualKey,
             UCHAR scan) {
  bool ctrl = flags & KC_CTRL, alt = flags & KC_ALT, shift = flags & KC_SHIFT;
  if (((entry.fs & AF_CONTROL) != 0) != ctrl || ((entry.fs & AF_ALT) != 0) != alt) {
    return false;
  }
  if (entry.fs & AF_VIRTUALKEY) {
    return (flags & KC_VIRTUALKEY) && virtualKey == entry.key &&
           ((entry.fs & AF_SHIFT) != 0) == shift;
  }
  if (entry.fs & AF_SCANCODE) return scan == entry.key && ((entry.fs & AF_SHIFT) != 0) == shift;
  // A character already carries Shift; a table that lists both cases matches either.
  return (flags & KC_CHAR) && character == entry.key;
}

}  // namespace

bool TranslateAccelerator(QMSG& qmsg) {
  USHORT flags = SHORT1FROMMP(qmsg.mp1);
  if (flags & KC_KEYUP) return true;
  USHORT character = SHORT1FROMMP(qmsg.mp2);
  USHORT virtualKey = SHORT2FROMMP(qmsg.mp2);
  UCHAR scan = CHAR4FROMMP(qmsg.mp1);
  HWND frame = NULLHANDLE, menu = NULLHANDLE;
  bool menuDisabled = false;
  USHORT command = 0;
  {
    Lock lock(State().mutex);
    frame = TopLevelOfLocked(qmsg.hwnd);
    Window* f = FindLocked(frame);
    if (!f || !f->top || !f->top->accelerators) return true;
    const AccelTableRes* table = f->top->accelerators;
    size_t i = 0;
    for (; i < table->count; ++i) {
      if (Matches(table->entries[i], flags, character, virtualKey, scan)) break;
    }
    if (i == table->count) return true;
    command = table->entries[i].cmd;
    for (HWND child : f->children) {
      Window* c = FindLocked(child);
      if (c && c->id == FID_MENU) {
        menu = child;
        menuDisabled = (c->style & WS_DISABLED) != 0;
      }
    }
  }
  // While the menu bar or the command's item is disabled, the key is nothing at all.
  if (menuDisabled) return false;
  if (menu) {
    ULONG attr = LONGFROMMR(SendInternal(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE),
                                         MPFROMSHORT(MIA_DISABLED), true));
    if (attr & MIA_DISABLED) return false;
  }
  qmsg.hwnd = frame;
  qmsg.msg = WM_COMMAND;
  qmsg.mp1 = MPFROMSHORT(command);
  qmsg.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
  return true;
}

}  // namespace pm

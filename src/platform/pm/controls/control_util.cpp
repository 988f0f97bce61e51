// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/control_util.cpp: shared pieces of the standard controls.
#include "platform/pm/controls/control_util.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace pm::controls {
namespace {

// The entry field class's own procedure, behind every subclassed field.
std::atomic<PFNWP> g_entryFieldProc{nullptr};

}  // namespace

// Fills the shared slot only while it is still null, so the first field subclassed settles the
// procedure and later calls leave it alone. The exchange is atomic, so two threads making their
// first fields cannot overwrite each other's value.
void SubclassEntryField(HWND field, PFNWP proc) {
  PFNWP original = WinSubclassWindow(field, proc);
  PFNWP none = nullptr;
  g_entryFieldProc.compare_exchange_strong(none, original);
}

// Until SubclassEntryField has stored a procedure there is nothing to chain to, and the message
// takes the default window procedure instead.
MRESULT EntryFieldDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const PFNWP original = g_entryFieldProc.load();
  return original != nullptr ? original(hwnd, msg, mp1, mp2)
                             : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

Key DecodeKey(MPARAM mp1, MPARAM mp2) {
  Key key;
  key.flags = SHORT1FROMMP(mp1);
  key.scanCode = CHAR4FROMMP(mp1);
  key.character = SHORT1FROMMP(mp2);
  key.virtualKey = SHORT2FROMMP(mp2);
  return key;
}

POINTL MousePoint(MPARAM mp1) {
  POINTL p;
  // Each half of mp1 is an unsigned 16-bit value, and the cast to SHORT brings back its sign. With
  // the mouse captured, a pointer 5 pixels left of the window arrives as 0xFFFB and must become
  // -5, not 65531.
  p.x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  p.y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return p;
}

USHORT MouseKeyFlags(MPARAM mp2) { return SHORT2FROMMP(mp2); }

ULONG CreationStyle(MPARAM mp2) {
  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  return create != nullptr ? create->flStyle : 0;
}

ULONG StyleOf(HWND hwnd) {
  const auto* state = ControlStateOf<StyledState>(hwnd);
  return state != nullptr ? state->style : 0;
}

MRESULT Notify(HWND control, USHORT code) {
  HWND owner = WinQueryWindow(control, QW_OWNER);
  if (owner == NULLHANDLE) return MRFROMLONG(0);
  // WinSendMsg returns after the owner has handled the message, so the owner's code runs in the
  // middle of the calling control's work.
  return WinSendMsg(owner, WM_CONTROL,
                    MPFROM2SHORT(static_cast<USHORT>(WinQueryWindowUShortId(control)), code),
                    MPFROMHWND(control));
}

RECTL WindowRect(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

bool HasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd; }

bool IsEnabled(HWND hwnd) { return WinIsWindowEnabled(hwnd) != FALSE; }

std::string CreationText(HWND hwnd) {
  // Two queries are needed: the first asks for the length alone, the second fetches the text into
  // a buffer one byte longer, for the closing zero.
  WNDPARAMS length{};
  length.fsStatus = WPM_CCHTEXT;
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&length), MPVOID);
  if (length.cchText == 0) return {};
  std::vector<char> buffer(length.cchText + 1, '\0');
  WNDPARAMS text{};
  text.fsStatus = WPM_TEXT;
  text.cchText = length.cchText + 1;
  text.pszText = buffer.data();
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&text), MPVOID);
  buffer.back() = '\0';
  return std::string(buffer.data());
}

MRESULT AnswerQueryWindowParams(MPARAM mp1, const std::string& text) {
  auto* params = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (params == nullptr) return MRFROMLONG(FALSE);
  // cchText is the buffer size on the way in and the count copied on the way out. When both flags
  // are set the text wins and the length branch is not reached.
  if (params->fsStatus & WPM_TEXT) {
    params->cchText =
        static_cast<ULONG>(CopyText(text, static_cast<LONG>(params->cchText), params->pszText));
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = static_cast<ULONG>(text.size());
  }
  return MRFROMLONG(TRUE);
}

bool TextFromSetWindowParams(MPARAM mp1, std::string* text) {
  const auto* params = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (params == nullptr || !(params->fsStatus & WPM_TEXT)) return false;
  *text = params->pszText != nullptr ? std::string(params->pszText) : std::string();
  return true;
}

LONG CopyText(const std::string& text, LONG cchMax, char* buffer) {
  if (buffer == nullptr || cchMax <= 0) return 0;
  // One byte is held back for the zero: with cchMax 5, "window" gives "wind" and a result of 4.
  const LONG count = std::min<LONG>(static_cast<LONG>(text.size()), cchMax - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(count));
  buffer[count] = '\0';
  return count;
}

}  // namespace pm::controls

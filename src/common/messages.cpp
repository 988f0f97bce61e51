// SPDX-License-Identifier: GPL-3.0-or-later
// common/messages.cpp: the boxes every part reports through. The worker thread and the
// main thread both report, so each call formats its text into a buffer of its own.
#include <cstdarg>
#include <cstdio>

#include "common/main_window.h"

namespace {

ULONG ShowFormatted(PCSZ title, ULONG style, PCSZ format, va_list args)
    __attribute__((format(printf, 3, 0)));

ULONG ShowFormatted(PCSZ title, ULONG style, PCSZ format, va_list args) {
  char text[MSG_BUFFER_SIZE];
  vsnprintf(text, sizeof text, format, args);
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame, text, title, 0, style);
}

}  // namespace

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  const ULONG result = ShowFormatted(nullptr, MB_OK | MB_ERROR, format, args);
  va_end(args);
  return result;
}

ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  const ULONG result = ShowFormatted(title, style, format, args);
  va_end(args);
  return result;
}

ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, style);
}

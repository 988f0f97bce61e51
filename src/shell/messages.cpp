// shell/messages.cpp: the boxes every part reports through. The worker thread and the
// main thread both report, so each call formats its text into a buffer of its own.
#include <cstdarg>
#include <cstdio>

#include "shell/main_window.h"

ULONG ShowError(PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame, text, nullptr, 0, MB_OK | MB_ERROR);
}

ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame, text, title, 0, style);
}

ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, style);
}

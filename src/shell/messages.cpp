// shell/messages.cpp: the message buffer and the boxes every part reports through.
#include <cstdarg>
#include <cstdio>

#include "shell/shell.h"

char g_msg[MSG_BUFFER_SIZE];

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(g_msg, sizeof g_msg, format, args);
  va_end(args);
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame, g_msg, nullptr, 0, MB_OK | MB_ERROR);
}

ULONG ShowMessage(PCSZ title, ULONG style, PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(g_msg, sizeof g_msg, format, args);
  va_end(args);
  return WinMessageBox(HWND_DESKTOP, g_hwndFrame, g_msg, title, 0, style);
}

ULONG ShowDesktopBox(PCSZ text, PCSZ title, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, style);
}

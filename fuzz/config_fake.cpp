// fuzz/config_fake.cpp: the parts of the program that the configuration reader calls,
// recording instead of showing.
#include "config_fake.h"

#include <cstdarg>
#include <cstdio>

#include "config/config.h"
#include "shell/main_window.h"

char g_msg[MSG_BUFFER_SIZE];

ConfigShown& Shown() {
  static ConfigShown shown;
  return shown;
}

ULONG ShowError(PCSZ format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_msg, sizeof g_msg, format, args);
  va_end(args);
  Shown().boxes.emplace_back(g_msg);
  return MBID_OK;
}

void SetProgramTitle(int n, PCSZ value) { Shown().titles[n] = value; }

// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/config_fake.cpp: the parts of the program that the configuration reader calls,
// recording instead of showing.
#include "config_fake.h"

#include <cstdarg>
#include <cstdio>

#include "common/main_window.h"
#include "config/config.h"

ConfigShown& Shown() {
  static ConfigShown shown;
  return shown;
}

ULONG ShowError(PCSZ format, ...) {
  char text[MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Shown().boxes.emplace_back(text);
  return MBID_OK;
}

void SetProgramTitle(int n, PCSZ value) { Shown().titles[n] = value; }

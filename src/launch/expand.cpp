// SPDX-License-Identifier: GPL-3.0-or-later
// launch/expand.cpp: a user program command with the selected entry's name put in.
#include "launch/launch.h"

size_t ExpandUserCommand(PCSZ command, PCSZ name, char* out, size_t cbOut) {
  // The command is the user's text, so it is never handed to printf as a format: only
  // the first "%s" takes the name, and nothing is read beyond that one argument.
  size_t length = 0;
  BOOL nameUsed = FALSE;
  auto put = [&](char c) {
    if (length + 1 < cbOut) out[length] = c;
    ++length;
  };
  for (PCSZ p = command; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !nameUsed) {
      for (PCSZ n = name; *n != '\0'; ++n) put(*n);
      nameUsed = TRUE;
      ++p;
    } else {
      put(*p);
    }
  }
  if (cbOut > 0) out[length < cbOut ? length : cbOut - 1] = '\0';
  return length;
}

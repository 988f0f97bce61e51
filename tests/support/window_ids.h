// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/window_ids.h: the program's windows and menu items by the names the
// program gives them (res/kestrand.h), for the checks and the script lines of the
// end-to-end tests (the script driver takes ids as numbers only):
// DumpsOf(transcript, ID_LEFTLIST), or "dump " ID(ID_LEFTLIST) "\n" in a script.
#pragma once

#include "res/kestrand.h"

// An id as the text of a script line, in decimal as the script driver reads it.
#define ID(window) ID_TEXT(window)
#define ID_TEXT(number) #number

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/script_driver.h: the script driver: a thread inside the window
// system that plays a script's commands as a user would and writes the transcript.
#pragma once

#include <string>
#include <vector>

#include "platform/pm/pm.h"

namespace pm {

// What a dump shows of a window; the lock is not held by the caller.
std::vector<std::string> DumpControl(HWND hwnd);
std::vector<std::string> DumpMenuItem(HWND menu, ULONG id);
std::vector<std::string> DumpWindows();

}  // namespace pm

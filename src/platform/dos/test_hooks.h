// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/test_hooks.h: what tests may change in the base services: the drives read
// again from a changed environment, and hooks that make a copy fail or pause after a
// block (so that a failure or a kill in the middle of a copy can be shown) or change a
// copy before it is read back. Never called by the program.
#pragma once

#include <functional>

#include "platform/types.h"

namespace dos {

// Tests set KESTRAND_DRIVES and the host cwd, then call this to start afresh.
void ReloadDriveMapForTests();

// Called on the copying thread after every block with the bytes copied so far; a
// non-zero return code makes the copy fail with that code. An empty hook removes it.
using CopyBlockHook = std::function<APIRET(unsigned long long bytesCopied)>;
void SetCopyBlockHookForTests(CopyBlockHook hook);

// Called on the copying thread with the copy's open file once its data is written and
// before a verified copy is read back, so that a test can change what the disk holds.
using CopyWrittenHook = std::function<void(int copyFd)>;
void SetCopyWrittenHookForTests(CopyWrittenHook hook);

}  // namespace dos

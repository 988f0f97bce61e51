// SPDX-License-Identifier: GPL-3.0-or-later
// ops/worker.h: what the worker's files share: the operations the command table runs,
// the dispatcher that runs one command, and the generation that tells a stopped worker's
// posts from the current one's. What the shell calls is in ops.h; which code runs on which
// thread is in README.md.
#pragma once

#include "panes/panes.h"
#include "platform/pm/pm.h"

// The operations, each run on the worker by its row of the dispatcher's command table.
void EraseSelection(HWND list, PCSZ panePath, const LINETABLE* table);
void CopySelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target);
void MoveSelection(HWND list, PCSZ panePath, const LINETABLE* table, PCSZ target);
void SizeSelection(HWND list, PCSZ panePath, const LINETABLE* table);
void FindOnDrive(PCSZ pattern);
void SetAttributes(HWND list, PCSZ panePath, const LINETABLE* table);
void SetTimestamps(HWND list, PCSZ panePath, const LINETABLE* table);

// Worker: runs one worker command inside the dispatcher's frame.
ULONG DispatchOperation(ULONG command);

// The generation of the current worker (main thread), and the one the calling worker
// tags its posts with.
extern ULONG g_workerGeneration;
ULONG CurrentPostGeneration();
// Main thread, after Abort: commands wait for the new worker's window.
void ForgetWorkerWindow();

// SPDX-License-Identifier: GPL-3.0-or-later
// ops/ops.h: the worker thread that runs the long file operations, and the progress
// dialog the main window shows for them.
#pragma once

#include "platform/dos/dos.h"
#include "platform/pm/pm.h"

extern TID g_workerTid;

// Starts a worker thread (client creation, and Abort).
void StartWorker();
// Hands a worker command to the current worker; a command posted while no live worker
// window exists yet is delivered as soon as one does, so WM_USER always follows.
void PostWorkerCommand(MPARAM mp1, MPARAM mp2);

// TRUE for a command that runs on the worker thread behind the interface lock.
BOOL IsWorkerCommand(ULONG id);

// The main window's UM_PROGRESS handler.
MRESULT HandleProgress(MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// True for a WM_USER that a worker stopped by Abort had queued before it was stopped:
// Abort has already posted the unlock for that command, so this one must not unlock a
// command that was issued after it. Abort's own WM_USER is never stale.
BOOL IsStaleEndOfOperation(MPARAM mp1, MPARAM mp2);

// The attributes dialog (template 600) and the date and time dialog (template 700).
MRESULT EXPENTRY AttributesDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TimestampDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

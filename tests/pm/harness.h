// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/harness.h: the window system started headless on the test's main thread, a
// recording window class, and message loops that end on a condition or a deadline.
#pragma once

#include <functional>
#include <vector>

#include "platform/pm/pm.h"

namespace pmtest {

// Ids of the test program's resources.
constexpr ULONG kResources = 100;
constexpr ULONG kFileMenu = 10, kOpen = 11, kSave = 12, kNoItem = 13;
constexpr ULONG kDialog = 200, kDialogText = 201, kDialogEntry = 202, kDialogOk = 203,
                kDialogCancel = 204;
constexpr ULONG kPlainDialog = 210, kPlainEntry = 211, kPlainCheck = 212;

constexpr PCSZ kRecorderClass = "PmTestRecorder";

struct Recorded {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
};

// Starts the window system for the calling (main) thread once.
HAB StartWindowSystem();

// Every message that reached a window of the recorder class, in order.
std::vector<Recorded>& Log();
std::vector<Recorded> LogOf(HWND hwnd, ULONG msg);
// What a recorder window answers to a message (WM_CREATE: 0 lets creation go on).
void SetAnswer(ULONG msg, MRESULT result);
void ResetRecorder();

HWND CreateRecorder(HWND parent, ULONG id, LONG x = 0, LONG y = 0, LONG cx = 0, LONG cy = 0,
                    ULONG style = WS_VISIBLE, HWND owner = NULLHANDLE);

// Dispatches this thread's messages until done() holds; false when 20 seconds pass first.
bool RunUntil(const std::function<bool()>& done);
// Dispatches whatever this thread has to do now (sent, posted, painting).
void ProcessPending();

}  // namespace pmtest

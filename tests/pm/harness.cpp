// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/harness.cpp: the window system for the tests, and the recording window class.
#include "pm/harness.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/pm/core/state.h"

namespace pmtest {

namespace {

std::mutex g_logMutex;
// Fixed results by message number, used for every window of the recorder class.
std::map<ULONG, MRESULT> g_answers;
HWND g_ticker = NULLHANDLE;

// The message is logged before it is handled, so messages that its handling causes come after it
// in the log. The lock must end before WinDefWindowProc, which can send to another recorder, as
// with a key passed to the owner; std::mutex cannot be locked twice by one thread.
MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT answer = nullptr;
  bool answered = false;
  {
    std::lock_guard lock(g_logMutex);
    Log().push_back({hwnd, msg, mp1, mp2});
    auto it = g_answers.find(msg);
    if (it != g_answers.end()) {
      answer = it->second;
      answered = true;
    }
  }
  if (answered) return answer;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY TickerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) return nullptr;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// The setup runs once per process, on the first call, and later calls return the same handle. The
// environment is set before WinInitialize.
HAB StartWindowSystem() {
  static HAB hab = [] {
    setenv("KESTRAND_BACKEND", "headless", 1);
    unsetenv("KESTRAND_SCRIPT");
    HAB h = WinInitialize(0);
    WinCreateMsgQueue(h, 0);
    WinRegisterClass(h, kRecorderClass, RecorderProc, 0, 0);
    WinRegisterClass(h, "PmTestTicker", TickerProc, 0, 0);
    // A timer keeps the loops of RunUntil waking, so that they see their deadline.
    g_ticker = WinCreateWindow(HWND_OBJECT, "PmTestTicker", "", 0, 0, 0, 0, 0, NULLHANDLE,
                               HWND_BOTTOM, 1, nullptr, nullptr);
    WinStartTimer(h, g_ticker, 1, 50);
    return h;
  }();
  return hab;
}

// Takes no lock itself, because RecorderProc, LogOf and ResetRecorder call it with g_logMutex
// held.
std::vector<Recorded>& Log() {
  static std::vector<Recorded> log;
  return log;
}

std::vector<Recorded> LogOf(HWND hwnd, ULONG msg) {
  std::lock_guard lock(g_logMutex);
  std::vector<Recorded> out;
  for (const Recorded& r : Log()) {
    if (r.hwnd == hwnd && r.msg == msg) out.push_back(r);
  }
  return out;
}

// A message with an answer skips the default processing, until ResetRecorder drops the answer.
void SetAnswer(ULONG msg, MRESULT result) {
  std::lock_guard lock(g_logMutex);
  g_answers[msg] = result;
}

void ResetRecorder() {
  std::lock_guard lock(g_logMutex);
  Log().clear();
  g_answers.clear();
}

HWND CreateRecorder(HWND parent, ULONG id, LONG x, LONG y, LONG cx, LONG cy, ULONG style,
                    HWND owner) {
  return WinCreateWindow(parent, kRecorderClass, "", style, x, y, cx, cy, owner, HWND_TOP, id,
                         nullptr, nullptr);
}

// The condition is tested before each message, so one that already holds returns true without
// dispatching anything. After 20 seconds the result is false.
bool RunUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  HAB hab = StartWindowSystem();
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QMSG qmsg;
    if (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }
  return true;
}

void ProcessPending() {
  HAB hab = StartWindowSystem();
  for (;;) {
    {
      // The lock covers only the look at the queue; it is released before WinGetMsg and the
      // dispatch.
      pm::Lock lock(pm::State().mutex);
      auto queue = pm::CurrentQueue();
      bool more = !queue->posted.empty() || !queue->sent.empty() ||
                  pm::PaintPendingLocked(*queue, nullptr) || pm::InputWaitsForLocked(*queue);
      // A changed top-level window counts as work too, but only if it belongs to this thread's
      // queue.
      for (auto& [handle, w] : pm::State().windows) {
        if (w->top && w->top->dirty && w->queue == queue) more = true;
      }
      if (!more) return;
    }
    QMSG qmsg;
    // A FALSE for WM_QUIT is dropped here, and the loop goes on until nothing waits.
    if (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  }
}

}  // namespace pmtest

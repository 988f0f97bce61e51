// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/cross_thread_test.cpp: a second thread fills and selects in a list box
// that the first thread owns and keeps painting, as the file operations' worker does.
#include <atomic>
#include <string>

#include "controls/harness.h"
#include "platform/dos/dos.h"

namespace controls_test {
namespace {

// Checks that a list box can be filled, selected in and walked by a thread other than its owner.
// The test thread creates the list, starts the worker and dispatches messages until the worker
// posts UM_FILLED; only then does it examine the list and the count in g_walked. Both window
// handles must be set before the thread starts, since the worker reads them without a lock.
constexpr ULONG UM_FILLED = WM_USER + 0x555;
constexpr int kItems = 2048;

HWND g_list = NULLHANDLE;
HWND g_window = NULLHANDLE;
std::atomic<int> g_walked{0};

void FillFromWorker(ULONG) {
  HAB hab = WinInitialize(0);
  // Presentation Manager wants a message queue in a thread that sends messages to windows.
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinSendMsg(g_list, LM_DELETEALL, MPVOID, MPVOID);
  for (int i = 0; i < kItems; ++i) {
    const std::string line = "FILE" + std::to_string(i);
    WinSendMsg(g_list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
  }
  for (int i = 0; i < kItems; i += 2) {
    WinSendMsg(g_list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  }
  int walked = 0;
  for (SHORT i = LIT_FIRST;;) {
    // Each query passes the previous hit and gets the next selected index, until LIT_NONE.
    i = static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(g_list, LM_QUERYSELECTION, MPFROMSHORT(i), MPVOID)));
    // The count limit ends a walk that fails to advance, so the test fails instead of hanging.
    if (i == LIT_NONE || walked > kItems) break;
    ++walked;
  }
  g_walked = walked;
  WinPostMsg(g_window, UM_FILLED, MPVOID, MPVOID);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

class CrossThreadTest : public ControlTest {};

TEST_F(CrossThreadTest, AWorkerFillsAndWalksTheMainThreadsList) {
  g_window = window_;
  g_list = Create(WC_LISTBOX, LS_EXTENDEDSEL | LS_HORZSCROLL, "", 0, 0, 300, 200, 101);
  WinEnableWindowUpdate(g_list, FALSE);
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, FillFromWorker, 0, 0, 65536), 0u);
  QMSG qmsg;
  bool filled = false;
  // The worker's sends are carried out by this thread, so it must keep fetching messages; merely
  // waiting for the worker would block both.
  while (!filled && WinGetMsg(NULLHANDLE, &qmsg, NULLHANDLE, 0, 0)) {
    if (qmsg.msg == UM_FILLED) filled = true;
    WinDispatchMsg(NULLHANDLE, &qmsg);
  }
  WinEnableWindowUpdate(g_list, TRUE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g_list, LM_QUERYITEMCOUNT, 0, 0)), ULONG{kItems});
  EXPECT_EQ(g_walked.load(), kItems / 2) << "the worker's selection walk saw the wrong items";
  char text[16];
  WinSendMsg(g_list, LM_QUERYITEMTEXT, MPFROM2SHORT(kItems - 1, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "FILE2047");
}

}  // namespace
}  // namespace controls_test

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/threads_test.cpp: windows of two threads: sending and posting between them, a
// modal dialog and a message box on a second thread while the first goes on painting,
// and the kill of a thread inside a modal dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"
#include "platform/pm/core/keys.h"
#include "platform/pm/core/state.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;

// Both lie in the range of 100 messages from WM_USER that WorkerProc records, and WM_ASKBACK is
// the one the main window answers.
constexpr ULONG WM_ASK = WM_USER + 10, WM_ASKBACK = WM_USER + 11;

// Set by the second thread once its window exists, so a value other than NULLHANDLE also tells the
// waiting test that the thread is ready to receive.
std::atomic<HWND> g_workerWindow{NULLHANDLE};
std::atomic<HWND> g_mainWindow{NULLHANDLE};
std::atomic<HWND> g_frame{NULLHANDLE};
// Several tests wait for or compare this value, and 0 means nothing was written yet. Threads that
// expect a send to return 0 therefore store the answer plus 1000.
std::atomic<ULONG> g_result{0};
// Set after g_result, so a test that sees true can read the final result. It stays false when the
// thread is killed inside the call it was waiting in.
std::atomic<bool> g_returned{false};
// Guards g_seen, which the worker fills while the main thread polls its size.
std::mutex g_seenMutex;
std::vector<ULONG> g_seen;

// Records the first parameter of each private message in order of arrival, which is how the tests
// check ordering. Other messages go to the default procedure.
MRESULT EXPENTRY WorkerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER && msg < WM_USER + 100) {
    {
      // The lock ends with this block, before the send below. The main thread takes the same mutex
      // while it polls, so holding it during the send would leave each thread waiting for the
      // other.
      std::lock_guard lock(g_seenMutex);
      g_seen.push_back(LONGFROMMP(mp1));
    }
    if (msg == WM_ASK) {
      // Asks the main thread back while the main thread waits for this answer.
      ULONG back = LONGFROMMR(WinSendMsg(g_mainWindow, WM_ASKBACK, MPFROMLONG(20), nullptr));
      // The main window answers WM_ASKBACK with 41, so the asker gets 42, which shows that the
      // inner answer came back through both sends.
      return MRFROMLONG(back + 1);
    }
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Runs an ordinary message loop until WM_QUIT makes WinGetMsg return FALSE.
void WorkerLoop(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PmTestWorker", WorkerProc, 0, 0);
  // An object window has no place on the screen and only takes messages. Storing its handle
  // releases the test that waits for it.
  g_workerWindow = WinCreateWindow(HWND_OBJECT, "PmTestWorker", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                   HWND_BOTTOM, 800, nullptr, nullptr);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  // The window is not destroyed explicitly: the test expects the end of the queue to take it
  // along.
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// Creates no message queue before it posts and sends, which is the condition under test.
void NoQueueThread(ULONG) {
  WinPostMsg(g_mainWindow, WM_USER + 50, MPFROMLONG(5), nullptr);
  // A refused send gives 0, stored as 1000, so the test can tell a finished thread from one that
  // has not got here.
  g_result = LONGFROMMR(WinSendMsg(g_mainWindow, WM_USER + 51, nullptr, nullptr)) + 1000;
}

// Opens the dialog with the given id, or a message box when the id is 0, and stays in that call
// until the box is dismissed or the thread is killed.
void DialogThread(ULONG dialogId) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PmTestWorker", WorkerProc, 0, 0);
  // A second window beside the dialog lets the kill test check that the thread loses its other
  // windows too. It is made first because the dialog call blocks.
  g_workerWindow = WinCreateWindow(HWND_OBJECT, "PmTestWorker", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                   HWND_BOTTOM, 800, nullptr, nullptr);
  if (dialogId) {
    g_result = WinDlgBox(HWND_DESKTOP, g_frame, WinDefDlgProc, NULLHANDLE, dialogId, nullptr);
  } else {
    g_result =
        WinMessageBox(HWND_DESKTOP, g_frame, "copy failed", nullptr, 0, MB_OKCANCEL | MB_ERROR);
  }
  g_returned = true;
  WinDestroyMsgQueue(hmq);
}

// Whether the keyboard focus was already inside the dialog when it became visible.
std::atomic<int> g_focusInsideWhenShown{-1};

// Behaves like the default dialog procedure, but notes where the focus is at the moment the dialog
// is told to show.
MRESULT EXPENTRY WatchingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WM_SHOW also comes when a window is hidden, with 0 in this parameter; that must not overwrite
  // the note.
  if (msg == WM_SHOW && SHORT1FROMMP(mp1)) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    bool inside = false;
    // Climbs from the focus window through its parents, so the focus counts as inside when it is
    // on the dialog itself or on a control at any depth. No focus at all gives false.
    for (HWND w = focus; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
      if (w == hwnd) inside = true;
    }
    g_focusInsideWhenShown = inside ? 1 : 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void WatchedDialogThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  g_result = WinDlgBox(HWND_DESKTOP, g_frame, WatchingDlgProc, NULLHANDLE, kDialog, nullptr);
  g_returned = true;
  WinDestroyMsgQueue(hmq);
}

// Starts a thread with a stack of 1 << 20 bytes, which is 1 MiB. EXPECT is used because a gtest
// ASSERT cannot stand in a function that returns a value.
TID Start(PFNTHREAD fn, ULONG param) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(&tid, fn, param, 0, 1 << 20), NO_ERROR);
  return tid;
}

// Gives each test an active main window on the test's own thread, with the focus in its client,
// and clears what the threads report through the globals.
class ThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    ResetRecorder();
    // A handle left from an earlier test would end the wait for the new thread's window at once.
    g_workerWindow = NULLHANDLE;
    g_result = 0;
    g_returned = false;
    g_seen.clear();
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecorderClass, "Main", 0, NULLHANDLE,
                                kResources, &client_);
    WinSetWindowPos(frame_, HWND_TOP, 0, 0, 300, 200,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    // The kill test later expects the focus to come back to this window.
    WinSetFocus(HWND_DESKTOP, client_);
    g_frame = frame_;
    g_mainWindow = client_;
    // Set after ResetRecorder, here and in ExpectMainThreadPaints, so that the reset cannot take
    // the answer away.
    SetAnswer(WM_ASKBACK, MRFROMLONG(41));
    // Handles the messages caused by creating and showing the window before the test begins.
    ProcessPending();
  }
  void TearDown() override {
    WinDestroyWindow(frame_);
    ProcessPending();
  }

  // The top-level window of another thread that is a dialog or message box, if shown.
  static HWND ShownDialog(bool messageBox) {
    // The lock is held for the whole walk because the other thread may create or destroy windows
    // meanwhile. The result is a handle, not a pointer, so it can be used after the lock is
    // released.
    pm::Lock lock(pm::State().mutex);
    for (HWND top : pm::FindLocked(HWND_DESKTOP)->children) {
      pm::Window* t = pm::FindLocked(top);
      // The queue comparison leaves out windows of the calling thread, so this has to be called
      // from the main thread to find the other thread's box.
      if (t && t->dialog && t->dialog->messageBox == messageBox && (t->style & WS_VISIBLE) &&
          t->queue != pm::CurrentQueue()) {
        return top;
      }
    }
    return NULLHANDLE;
  }

  // While the other thread's box is up, the main thread still paints.
  void ExpectMainThreadPaints() {
    // Clears the log first, so that an earlier WM_PAINT cannot satisfy the wait below.
    ResetRecorder();
    SetAnswer(WM_ASKBACK, MRFROMLONG(41));
    WinInvalidateRect(client_, nullptr, FALSE);
    EXPECT_TRUE(RunUntil([&] { return !LogOf(client_, WM_PAINT).empty(); }))
        << "the main window was not repainted while the other thread's box was open";
  }

  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE;
};

TEST_F(ThreadsTest, PostsKeepTheirOrderAndSendsAnswerBackWithoutDeadlock) {
  TID tid = Start(WorkerLoop, 0);
  ASSERT_TRUE(RunUntil([] { return g_workerWindow.load() != NULLHANDLE; }));
  HWND worker = g_workerWindow;
  // The posts need not be handled before the send that follows, so the sent value 100 may be
  // recorded anywhere among them.
  for (ULONG i = 1; i <= 20; ++i)
    ASSERT_TRUE(WinPostMsg(worker, WM_USER + 1, MPFROMLONG(i), nullptr));
  // The worker asks the main thread while the main thread waits for it.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(worker, WM_ASK, MPFROMLONG(100), nullptr)), 42u);
  // One entry shows that the question reached this thread's window while the thread was itself
  // waiting in WinSendMsg.
  EXPECT_EQ(LogOf(client_, WM_ASKBACK).size(), 1u) << "answered while waiting in the send";
  ASSERT_TRUE(WinPostMsg(worker, WM_ASK, MPFROMLONG(200), nullptr));
  // 22 is the 20 posts, the sent 100 and the posted 200. The wait has to keep handling messages,
  // because the worker asks back for the posted WM_ASK as well.
  ASSERT_TRUE(RunUntil([] {
    std::lock_guard lock(g_seenMutex);
    return g_seen.size() == 22;
  }));
  std::vector<ULONG> posted;
  // The sent message is left out: its place among the posted ones is not part of the promise, only
  // the order of the posts is.
  for (ULONG v : g_seen) {
    if (v != 100) posted.push_back(v);
  }
  std::vector<ULONG> expected;
  for (ULONG i = 1; i <= 20; ++i) expected.push_back(i);
  expected.push_back(200);
  EXPECT_EQ(posted, expected) << "posted messages arrive in the order they were posted";

  WinPostMsg(worker, WM_QUIT, nullptr, nullptr);
  // The worker may still be asking back: the main thread answers while it waits.
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, worker)) << "the queue's end takes its windows";
  EXPECT_EQ(WinSendMsg(worker, WM_ASK, nullptr, nullptr), nullptr);
}

TEST_F(ThreadsTest, AThreadWithoutAQueuePostsButCannotSend) {
  TID tid = Start(NoQueueThread, 0);
  // A nonzero result also means that the thread has already posted, since it posts before it
  // sends.
  ASSERT_TRUE(RunUntil([] { return g_result.load() != 0; }));
  EXPECT_EQ(g_result.load(), 1000u) << "the send returned 0";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
  // The posted message waits in this thread's queue until it is handled here; only then can the
  // log show it.
  ProcessPending();
  EXPECT_EQ(LogOf(client_, WM_USER + 50).size(), 1u);
  EXPECT_TRUE(LogOf(client_, WM_USER + 51).empty());
}

struct SecondThreadCase {
  const char* what;
  ULONG dialogId;  // 0: a message box
  ULONG button;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from ThreadsTest.
class SecondThreadTest : public ThreadsTest,
                         public testing::WithParamInterface<SecondThreadCase> {};

TEST_P(SecondThreadTest, RunsModalWhileTheFirstGoesOnPainting) {
  const SecondThreadCase& c = GetParam();
  TID tid = Start(DialogThread, c.dialogId);
  HWND box = NULLHANDLE;
  // The handle is kept from inside the wait, because the post below needs the same box.
  ASSERT_TRUE(RunUntil([&] { return (box = ShownDialog(c.dialogId == 0)) != NULLHANDLE; }))
      << c.what;
  // Waited for on its own, since the box may be visible to this thread before the owner is seen
  // disabled.
  ASSERT_TRUE(RunUntil([&] { return !WinIsWindowEnabled(frame_); }))
      << c.what << " disables its owner";
  ExpectMainThreadPaints();
  // Imitates a push button chosen by keyboard. It is posted, so the modal loop of the other thread
  // picks it up and ends with the button's id as its result.
  WinPostMsg(box, WM_COMMAND, MPFROMSHORT(c.button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  ASSERT_TRUE(RunUntil([] { return g_returned.load(); })) << c.what;
  EXPECT_EQ(g_result.load(), c.button) << c.what;
  EXPECT_TRUE(RunUntil([&] { return WinIsWindowEnabled(frame_) != FALSE; }))
      << "owner enabled again";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
}

INSTANTIATE_TEST_SUITE_P(All, SecondThreadTest,
                         testing::Values(SecondThreadCase{"a modal dialog", kDialog, kDialogOk},
                                         SecondThreadCase{"a message box", 0, MBID_CANCEL}));

TEST_F(ThreadsTest, EnterEndsADialogOfTheSecondThreadAsSoonAsItShows) {
  // SetUp does not reset this value. The -1 keeps "not shown yet" apart from 0, "shown without the
  // focus".
  g_focusInsideWhenShown = -1;
  TID tid = Start(WatchedDialogThread, 0);
  ASSERT_TRUE(RunUntil([] { return ShownDialog(false) != NULLHANDLE; }));
  // Enter typed the moment the dialog appears, while this thread goes on with its loop.
  const pm::KeyInfo* enter = pm::FindKeyByName("Enter");
  // The key is fed in as a press and a release without naming a window, so it reaches the dialog
  // only if the focus is already there.
  pm::TheInputSink().key(pm::MakeKeyInput(*enter, 0, false));
  pm::TheInputSink().key(pm::MakeKeyInput(*enter, 0, true));
  EXPECT_EQ(g_focusInsideWhenShown.load(), 1)
      << "the dialog showed before it had the focus: a key typed then went elsewhere";
  ASSERT_TRUE(RunUntil([] { return g_returned.load(); }))
      << "Enter did not end the dialog of the second thread";
  EXPECT_EQ(g_result.load(), kDialogOk) << "Enter presses the default button";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
}

TEST_F(ThreadsTest, ADialogOfTheSecondThreadGoesWithTheFrameThatOwnsIt) {
  TID tid = Start(DialogThread, kDialog);
  HWND dialog = NULLHANDLE;
  ASSERT_TRUE(RunUntil([&] { return (dialog = ShownDialog(false)) != NULLHANDLE; }));
  // The owner is destroyed from this thread while the other one is still inside the dialog call.
  ASSERT_TRUE(WinDestroyWindow(frame_));
  EXPECT_TRUE(RunUntil([&] { return !WinIsWindow(NULLHANDLE, dialog); }))
      << "the dialog stayed on the screen after its owner was destroyed";
  EXPECT_TRUE(RunUntil([] { return g_returned.load(); })) << "its modal loop ends";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
}

// Unlike WorkerLoop, this makes a visible window on the desktop, in which the test can place a
// child of its own.
void TopLevelThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PmTestWorker", WorkerProc, 0, 0);
  g_workerWindow = WinCreateWindow(HWND_DESKTOP, "PmTestWorker", "", WS_VISIBLE, 0, 0, 80, 60,
                                   NULLHANDLE, HWND_TOP, 801, nullptr, nullptr);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyMsgQueue(hmq);
}

TEST_F(ThreadsTest, AKilledThreadsWindowsVanishWithTheChildrenOthersPutInThem) {
  TID tid = Start(TopLevelThread, 0);
  ASSERT_TRUE(RunUntil([] { return g_workerWindow.load() != NULLHANDLE; }));
  HWND window = g_workerWindow;
  // The child belongs to the main thread's queue but sits in the other thread's window, so it has
  // to go with its parent and not with its queue.
  HWND child = CreateRecorder(window, 5, 10, 10, 20, 20);  // made by this thread
  ASSERT_NE(child, NULLHANDLE);
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  // Checked without waiting: the windows must be gone when DosKillThread returns. The thread
  // itself may take longer to end, so that is waited for below.
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, window));
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, child)) << "a child was left behind without a parent";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }));
}

TEST_F(ThreadsTest, AKilledThreadLeavesItsModalDialogAndLosesItsWindows) {
  TID tid = Start(DialogThread, kDialog);
  HWND dialog = NULLHANDLE;
  ASSERT_TRUE(RunUntil([&] { return (dialog = ShownDialog(false)) != NULLHANDLE; }));
  // Makes sure the owner really was disabled, or the check that it is enabled again would prove
  // nothing.
  ASSERT_TRUE(RunUntil([&] { return !WinIsWindowEnabled(frame_); }));
  HWND worker = g_workerWindow;

  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, dialog)) << "the dialog is gone at once";
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, worker)) << "so is every other window of the thread";
  // A handle of a vanished window has to fail at once: the send gives null and the post below
  // gives FALSE.
  EXPECT_EQ(WinSendMsg(worker, WM_ASK, nullptr, nullptr), nullptr);
  EXPECT_FALSE(WinPostMsg(worker, WM_USER + 1, nullptr, nullptr));
  EXPECT_EQ(ShownDialog(false), NULLHANDLE) << "nothing of it is left on the screen";
  EXPECT_TRUE(RunUntil([&] { return WinIsWindowEnabled(frame_) != FALSE; }))
      << "the main window is unlocked";
  EXPECT_TRUE(RunUntil([&] { return WinQueryFocus(HWND_DESKTOP) == client_; }))
      << "the focus returns where it was";
  EXPECT_TRUE(RunUntil([tid] { return dos::WaitForThreadEnd(tid, 0); }))
      << "the killed thread unwinds";
  // The flag is set in the statements after the dialog call, which a killed thread must not reach.
  EXPECT_FALSE(g_returned.load()) << "the dialog call never returns to the killed thread";
}

// A thread that ends without destroying its queue, once a message sent to it is waiting.
void EndingWithASenderWaiting(ULONG) {
  HAB hab = WinInitialize(0);
  // The queue is not destroyed at the end, so the end of the thread alone has to release the
  // waiting sender.
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PmTestWorker", WorkerProc, 0, 0);
  g_workerWindow = WinCreateWindow(HWND_OBJECT, "PmTestWorker", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                   HWND_BOTTOM, 802, nullptr, nullptr);
  // Looks at the queue without taking messages from it, so the sent one stays unanswered. After
  // 5000 rounds of at least a millisecond the thread ends anyway and cannot hang the test.
  for (int i = 0; i < 5000; ++i) {
    {
      // Held only for the look and released before the sleep, so that the sender can put its
      // message into the queue.
      pm::Lock lock(pm::State().mutex);
      if (!pm::CurrentQueue()->sent.empty()) return;
    }
    DosSleep(1);
  }
}

void SendingToTheWorker(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // A send that nobody answers gives 0, stored as 1000.
  g_result = LONGFROMMR(WinSendMsg(g_workerWindow, WM_USER + 1, nullptr, nullptr)) + 1000;
  g_returned = true;
  WinDestroyMsgQueue(hmq);
}

TEST_F(ThreadsTest, ASenderIsAnsweredWhenTheThreadItWaitsForEnds) {
  TID ending = Start(EndingWithASenderWaiting, 0);
  ASSERT_TRUE(RunUntil([] { return g_workerWindow.load() != NULLHANDLE; }));
  // Started only once the worker's handle is known, because the thread reads it for its send.
  TID sender = Start(SendingToTheWorker, 0);
  EXPECT_TRUE(RunUntil([ending] { return dos::WaitForThreadEnd(ending, 0); }));
  ASSERT_TRUE(RunUntil([] { return g_returned.load(); }))
      << "a thread that sent to a thread which then ended waits for ever";
  EXPECT_EQ(g_result.load(), 1000u) << "the send that nobody answered gives nothing";
  EXPECT_TRUE(RunUntil([sender] { return dos::WaitForThreadEnd(sender, 0); }));
}

// A sender that is killed while its message waits or is being answered: the message may
// point into the sender's frame (a buffer for the answer), so the frame must outlive every
// use of it. The frame's end is marked by g_unwound.
constexpr ULONG WM_FILL = WM_USER + 20;
std::atomic<bool> g_unwound{false};
std::atomic<int> g_filled{0};
// Chooses between the two tests. SetUp leaves it alone, so each test sets it before starting the
// sender.
std::atomic<bool> g_killWhileFilling{false};
// Copied from g_unwound just before the answer is written, the last moment at which the sender's
// frame must still exist.
std::atomic<bool> g_unwoundWhileFilling{false};
std::atomic<TID> g_senderTid{0};
std::atomic<HWND> g_receiver{NULLHANDLE};

// Runs on the test's thread, which owns the receiving window, and writes its answer through the
// pointer into the sender's stack.
MRESULT EXPENTRY FillingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_FILL) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (g_killWhileFilling) {
    DosKillThread(g_senderTid);
    // Gives a sender that unwinds too early 300 ms to show it. When the order is kept the full
    // time passes, because the sender cannot leave before this procedure returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!g_unwound && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_unwoundWhileFilling = g_unwound.load();
  }
  static_cast<SHORT*>(PVOIDFROMMP(mp1))[0] = 7;
  ++g_filled;
  return MRFROMLONG(1);
}

// The destructor runs on a normal exit and also when a killed thread unwinds, so it marks the end
// of the frame in both cases.
struct UnwindMark {
  ~UnwindMark() { g_unwound = true; }
};

void SendingABuffer(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  {
    // Declared before the buffer and so destroyed after it: once g_unwound is true, the buffer's
    // lifetime is over.
    UnwindMark mark;
    SHORT buffer[16] = {};
    g_result = LONGFROMMR(WinSendMsg(g_receiver, WM_FILL, MPFROMP(buffer), nullptr));
    g_returned = true;
  }
  WinDestroyMsgQueue(hmq);
}

class KilledSenderTest : public ThreadsTest {
 protected:
  void SetUp() override {
    ThreadsTest::SetUp();
    g_unwound = false;
    g_filled = 0;
    g_unwoundWhileFilling = false;
    HAB hab = StartWindowSystem();
    WinRegisterClass(hab, "PmTestFilling", FillingProc, 0, 0);
    // The window belongs to this thread, so a message sent to it waits until this thread handles
    // messages. The tests use that to choose when it is answered.
    g_receiver = WinCreateWindow(HWND_OBJECT, "PmTestFilling", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                 HWND_BOTTOM, 803, nullptr, nullptr);
  }
  void TearDown() override {
    WinDestroyWindow(g_receiver);
    ThreadsTest::TearDown();
  }
  // Only looks at the queue. RunUntil would handle the message, which the first test must avoid.
  static bool SentToThisThread() {
    pm::Lock lock(pm::State().mutex);
    return !pm::CurrentQueue()->sent.empty();
  }
};

TEST_F(KilledSenderTest, AMessageNotYetAnsweredIsTakenBack) {
  g_killWhileFilling = false;
  g_senderTid = Start(SendingABuffer, 0);
  // Not answered: this thread only looks at its queue until the message is there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!SentToThisThread() && std::chrono::steady_clock::now() < deadline) DosSleep(1);
  ASSERT_TRUE(SentToThisThread()) << "the message never arrived";
  // The sender is now blocked in WinSendMsg with its message still untouched in this thread's
  // queue.
  ASSERT_EQ(DosKillThread(g_senderTid), NO_ERROR);
  const auto takenBack = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (SentToThisThread() && std::chrono::steady_clock::now() < takenBack) DosSleep(1);
  EXPECT_FALSE(SentToThisThread())
      << "the killed sender left its message behind, to be answered into a frame it left";
  // This wait handles messages again, so a message left behind would be answered now and show up
  // in g_filled below.
  EXPECT_TRUE(RunUntil([] { return dos::WaitForThreadEnd(g_senderTid, 0); }));
  EXPECT_TRUE(g_unwound.load()) << "the killed sender did not unwind";
  EXPECT_EQ(g_filled.load(), 0) << "a message was answered after its sender had gone";
  EXPECT_FALSE(g_returned.load()) << "the send returned to the killed thread";
}

TEST_F(KilledSenderTest, AMessageBeingAnsweredIsAnsweredBeforeTheSenderUnwinds) {
  g_killWhileFilling = true;
  // The thread id is stored before the procedure can need it, since the message is handled only in
  // the RunUntil below.
  g_senderTid = Start(SendingABuffer, 0);
  EXPECT_TRUE(RunUntil([] { return g_filled.load() == 1; })) << "the message was not answered";
  EXPECT_FALSE(g_unwoundWhileFilling.load())
      << "the killed sender unwound while its message was being answered into its frame";
  EXPECT_TRUE(RunUntil([] { return dos::WaitForThreadEnd(g_senderTid, 0); }));
  EXPECT_TRUE(g_unwound.load()) << "the killed sender did not unwind after the answer";
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/frame_dialog_test.cpp: the standard frame (menu bar, client, closing), keys
// turned into commands by the accelerator table, the focus, dialogs from templates with
// their keys, and message boxes.
#include <gtest/gtest.h>

#include "platform/pm/core/control_state.h"
#include "platform/pm/core/keys.h"
#include "platform/pm/core/state.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;

// The tests share one main frame, 400 by 300, whose client is a recorder window. SetUp ends with
// an empty log, so a test counts just the messages it causes itself; the sizes in the tests follow
// from this frame's size.
class FrameTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    ResetRecorder();
    // FCF_ICON is left out on purpose: TheFramesIconGoesToTheScreen uses this frame as its example
    // of one without an icon.
    ULONG flags =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_ACCELTABLE | FCF_TASKLIST;
    frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecorderClass, "Test frame", 0,
                                NULLHANDLE, kResources, &client_);
    ASSERT_TRUE(frame_ && client_);
    menu_ = WinWindowFromID(frame_, FID_MENU);
    WinSetWindowPos(frame_, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client_);
    // The messages of creating, sizing, activating and focusing must be handled before the log is
    // cleared, or they would turn up later in a test's counts.
    ProcessPending();
    ResetRecorder();
  }
  // Recorder windows that a test creates under client_ go with the frame. The window system
  // outlives the test, so what the destruction leaves waiting is handled here and not in the next
  // test.
  void TearDown() override {
    WinDestroyWindow(frame_);
    ProcessPending();
  }

  // A key pressed as the user would: through the input path, then dispatched.
  void Press(const char* name, USHORT shiftFlags = 0) {
    // A failed ASSERT leaves only Press, not the test that called it.
    const pm::KeyInfo* key = pm::FindKeyByName(name);
    ASSERT_NE(key, nullptr) << name;
    pm::TheInputSink().key(pm::MakeKeyInput(*key, shiftFlags, false));
    pm::TheInputSink().key(pm::MakeKeyInput(*key, shiftFlags, true));
    // Press and release both wait in the input queue before either is dispatched, so whatever the
    // press changes, such as the focus, already holds when the release is handled.
    ProcessPending();
  }

  // The command id is the low 16 bits of mp1. The list covers everything since the last
  // ResetRecorder, so it grows over several presses within one test.
  std::vector<ULONG> Commands() {
    std::vector<ULONG> ids;
    for (const Recorded& r : LogOf(client_, WM_COMMAND)) ids.push_back(SHORT1FROMMP(r.mp1));
    return ids;
  }

  HWND frame_ = NULLHANDLE, client_ = NULLHANDLE, menu_ = NULLHANDLE;
};

TEST_F(FrameTest, MenuBarLiesAlongTheTopAndTheClientFillsTheRest) {
  ASSERT_NE(menu_, NULLHANDLE);
  SWP menu, client;
  WinQueryWindowPos(menu_, &menu);
  WinQueryWindowPos(client_, &client);
  EXPECT_GT(menu.cy, 0);
  // Window coordinates start at the bottom left and y grows upward. A bar 20 high in the frame of
  // 300 would have y 280, and the client below it would run from 0 to 280.
  EXPECT_EQ(menu.y + menu.cy, 300) << "the menu bar touches the top of the frame";
  EXPECT_EQ(menu.cx, 400);
  EXPECT_EQ(client.x, 0);
  EXPECT_EQ(client.y, 0);
  EXPECT_EQ(client.cx, 400);
  EXPECT_EQ(client.cy, 300 - menu.cy);

  // With SWP_SIZE alone the two zeros for the position are ignored. The log is read without
  // ProcessPending in between, so WM_SIZE has to arrive during this call, not through the queue.
  WinSetWindowPos(frame_, NULLHANDLE, 0, 0, 600, 400, SWP_SIZE);
  auto sizes = LogOf(client_, WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), 600) << "WM_SIZE carries the new width";
  EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), 400 - menu.cy) << "and the new height";
}

TEST_F(FrameTest, TheFramesIconGoesToTheScreen) {
  ULONG flags = FCF_TITLEBAR | FCF_ICON;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kRecorderClass, "With icon", 0,
                                  NULLHANDLE, kResources, &client);
  ASSERT_NE(frame, NULLHANDLE);
  std::shared_ptr<const pm::IconPixels> icon;
  {
    // FindLocked needs the state's mutex held. Copying the shared_ptr keeps the pixels alive for
    // the checks after the lock is released.
    pm::Lock lock(pm::State().mutex);
    icon = pm::FindLocked(frame)->top->icon;
  }
  ASSERT_NE(icon, nullptr) << "the frame's icon resource was not handed on";
  EXPECT_EQ(icon->width, 3);
  EXPECT_EQ(icon->height, 2);
  // Six values for 3 by 2 pixels, each with alpha in the top byte, then red, green and blue. The
  // upper row is transparent, red, green; the lower row is blue, green, red.
  const std::vector<uint32_t> expected = {0x00000000, 0xFFFF0000, 0xFF00FF00,
                                          0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  EXPECT_EQ(icon->argb, expected) << "rows from the top, '.' transparent, the rest opaque";
  {
    pm::Lock lock(pm::State().mutex);
    EXPECT_EQ(pm::FindLocked(frame_)->top->icon, nullptr) << "no FCF_ICON, no icon";
  }
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, ProgramMessagesForTheFrameReachTheClient) {
  // One message is sent and one posted, because they take different ways: the first is handled
  // before WinSendMsg returns, the second waits for ProcessPending. Both must be passed on from
  // the frame to its client.
  WinSendMsg(frame_, WM_COMMAND, MPFROMSHORT(42), nullptr);
  WinPostMsg(frame_, WM_USER + 1, MPFROMLONG(1000), nullptr);
  ProcessPending();
  EXPECT_EQ(Commands(), std::vector<ULONG>{42});
  ASSERT_EQ(LogOf(client_, WM_USER + 1).size(), 1u);
  EXPECT_EQ(LONGFROMMP(LogOf(client_, WM_USER + 1)[0].mp1), 1000u);
}

TEST_F(FrameTest, ClosingSavesThenClosesThenQuits) {
  pm::TheInputSink().closeRequested(frame_);
  bool quit = false;
  HAB hab = StartWindowSystem();
  // ProcessPending would not do here, since it ignores the FALSE by which WinGetMsg reports
  // WM_QUIT. The limit of 50 messages makes a missing quit a failed test instead of an endless
  // loop; the harness's timer keeps WinGetMsg from blocking for good.
  for (int i = 0; i < 50 && !quit; ++i) {
    QMSG qmsg;
    if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
      quit = true;
    } else {
      WinDispatchMsg(hab, &qmsg);
    }
  }
  EXPECT_TRUE(quit) << "closing the main window ends the message loop";
  std::vector<ULONG> seen;
  // Other messages may come between these two, so only they are picked out. Comparing the whole
  // list then checks the order and also that each came exactly once.
  for (const Recorded& r : Log()) {
    if (r.hwnd == client_ && (r.msg == WM_SAVEAPPLICATION || r.msg == WM_CLOSE))
      seen.push_back(r.msg);
  }
  EXPECT_EQ(seen, (std::vector<ULONG>{WM_SAVEAPPLICATION, WM_CLOSE}));
}

// One key with its shift state, and the commands the client must get from it. An empty list means
// that the key is no accelerator.
struct AccelCase {
  const char* key;
  USHORT shift;
  std::vector<ULONG> commands;
};

class AcceleratorTest : public FrameTest, public testing::WithParamInterface<AccelCase> {};

TEST_P(AcceleratorTest, KeysBecomeCommands) {
  const AccelCase& c = GetParam();
  Press(c.key, c.shift);
  EXPECT_EQ(Commands(), c.commands) << c.key;
  // A key that became a command must say so in mp2, so that a program can tell it from a menu
  // choice. Its press is used up by the translation, which leaves one WM_CHAR for the release.
  if (!c.commands.empty()) {
    auto cmd = LogOf(client_, WM_COMMAND)[0];
    EXPECT_EQ(SHORT1FROMMP(cmd.mp2), CMDSRC_ACCELERATOR);
    EXPECT_TRUE(LogOf(client_, WM_CHAR).size() == 1) << "only the release reaches the client";
  }
}

// Shift makes no difference to Ctrl+s, yet F5 with Shift gives no command. F6 shows that a command
// with no item in the menu is still delivered.
INSTANTIATE_TEST_SUITE_P(All, AcceleratorTest,
                         testing::Values(AccelCase{"F5", 0, {kOpen}},
                                         AccelCase{"s", KC_CTRL, {kSave}},
                                         AccelCase{"s", KC_CTRL | KC_SHIFT, {kSave}},
                                         AccelCase{"F6", 0, {kNoItem}},  // no menu item needed
                                         AccelCase{"F5", KC_SHIFT, {}},  // Shift+F5 is not F5
                                         AccelCase{"s", 0, {}}));  // a plain letter is typing

TEST_F(FrameTest, DisabledItemOrMenuBarTurnsTheKeyIntoNothing) {
  // In mp1 the TRUE extends the search for the item to the submenus. In mp2 the low half is the
  // mask of attributes to change and the high half their new values, so the later call with 0 in
  // the high half clears MIA_DISABLED again.
  WinSendMsg(menu_, MM_SETITEMATTR, MPFROM2SHORT(kOpen, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  Press("F5");
  EXPECT_TRUE(Commands().empty()) << "F5 while Open is disabled";
  EXPECT_EQ(LogOf(client_, WM_CHAR).size(), 1u) << "the press becomes nothing at all";
  WinSendMsg(menu_, MM_SETITEMATTR, MPFROM2SHORT(kOpen, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
  WinEnableWindow(menu_, FALSE);
  // F6 has no menu item that could be disabled, so this press shows that the state of the bar
  // itself counts too.
  Press("F6");
  Press("s", KC_CTRL);
  EXPECT_TRUE(Commands().empty()) << "keys while the whole menu bar is disabled";
  WinEnableWindow(menu_, TRUE);
  // The log has not been cleared since the start, so a single kOpen here also proves that the
  // earlier presses were dropped and not merely held back.
  Press("F5");
  EXPECT_EQ(Commands(), std::vector<ULONG>{kOpen});
}

TEST_F(FrameTest, FocusChangeTellsBothWindows) {
  HWND a = CreateRecorder(client_, 1, 0, 0, 10, 10, WS_VISIBLE, client_);
  HWND b = CreateRecorder(client_, 2, 20, 0, 10, 10, WS_VISIBLE, client_);
  WinSetFocus(HWND_DESKTOP, a);
  ResetRecorder();
  // The log is read straight after this call, so both windows must be told before it returns. In
  // each message mp1 names the other window, and mp2 is FALSE for the window that loses the focus
  // and TRUE for the one that gains it.
  WinSetFocus(HWND_DESKTOP, b);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
  auto lost = LogOf(a, WM_SETFOCUS), got = LogOf(b, WM_SETFOCUS);
  ASSERT_EQ(lost.size(), 1u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(HWNDFROMMP(lost[0].mp1), b);
  EXPECT_EQ(SHORT1FROMMP(lost[0].mp2), FALSE);
  EXPECT_EQ(HWNDFROMMP(got[0].mp1), a);
  EXPECT_EQ(SHORT1FROMMP(got[0].mp2), TRUE);
  // Moving the focus between windows inside the frame leaves the frame active.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_);
}

// The recorder logs a key and then hands it to WinDefWindowProc, which passes a WM_CHAR nobody
// used on to the owner. So the same press and release are logged twice, first at the child and
// then at the client.
TEST_F(FrameTest, KeysTheFocusWindowLeavesGoToItsOwner) {
  HWND child = CreateRecorder(client_, 1, 0, 0, 10, 10, WS_VISIBLE, client_);
  WinSetFocus(HWND_DESKTOP, child);
  ResetRecorder();
  Press("Tab");
  EXPECT_EQ(LogOf(child, WM_CHAR).size(), 2u);
  EXPECT_EQ(LogOf(client_, WM_CHAR).size(), 2u) << "the owner sees Tab press and release";
  auto keys = LogOf(client_, WM_CHAR);
  // The scan code is the top byte of mp1, and the key flags are the low 16 bits.
  EXPECT_EQ(CHAR4FROMMP(keys[0].mp1), 15) << "Tab's hardware scan code";
  EXPECT_TRUE(SHORT1FROMMP(keys[1].mp1) & KC_KEYUP);
}

// A window procedure gets no argument of the test's own, so the test passes both values through
// globals. They must be set before the first Tab is dispatched.
HWND g_focusNext = NULLHANDLE;
PFNWP g_recorderProc = nullptr;

// Tab moves the focus on to g_focusNext, as a dialog or the program's panes do.
MRESULT EXPENTRY TabMovesFocusProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The recorder's procedure runs first, so the Tab is logged at the window that had the focus
  // when it was pressed. Only the press moves the focus; acting on the release as well would move
  // it twice for one key.
  MRESULT result = g_recorderProc(hwnd, msg, mp1, mp2);
  if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_TAB) {
    WinSetFocus(HWND_DESKTOP, g_focusNext);
  }
  return result;
}

TEST_F(FrameTest, TypedKeysGoWhereTheKeysBeforeThemMovedTheFocus) {
  HWND a = CreateRecorder(client_, 1, 0, 0, 10, 10, WS_VISIBLE, client_);
  HWND b = CreateRecorder(client_, 2, 20, 0, 10, 10, WS_VISIBLE, client_);
  g_focusNext = b;
  // The subclass stays in place until TearDown destroys the window. The old procedure is kept so
  // that the window goes on recording.
  g_recorderProc = WinSubclassWindow(a, TabMovesFocusProc);
  WinSetFocus(HWND_DESKTOP, a);
  ResetRecorder();
  // Typed ahead: nothing is handled until all four have been given.
  const pm::KeyInfo* tab = pm::FindKeyByName("Tab");
  const pm::KeyInfo* x = pm::FindKeyByName("x");
  // Four inputs wait: Tab down, Tab up, x down, x up. The focus has to be looked up as each is
  // taken from the queue, not when it is given: Tab down goes to a and moves the focus, and the
  // other three go to b.
  for (const pm::KeyInfo* key : {tab, x}) {
    pm::TheInputSink().key(pm::MakeKeyInput(*key, 0, false));
    pm::TheInputSink().key(pm::MakeKeyInput(*key, 0, true));
  }
  ProcessPending();
  auto atA = LogOf(a, WM_CHAR), atB = LogOf(b, WM_CHAR);
  ASSERT_EQ(atA.size(), 1u) << "only Tab's press reaches the window it leaves";
  EXPECT_EQ(SHORT2FROMMP(atA[0].mp2), VK_TAB);
  ASSERT_EQ(atB.size(), 3u) << "Tab's release and the x typed after it go to the new focus";
  EXPECT_TRUE(SHORT1FROMMP(atB[0].mp1) & KC_KEYUP);
  // Entry 0 is Tab's release, so entry 1 is the press of x, with the character in the low half of
  // mp2.
  EXPECT_EQ(SHORT1FROMMP(atB[1].mp2), 'x');
}

TEST_F(FrameTest, ClickOnADisabledWindowGoesNowhere) {
  HWND child = CreateRecorder(client_, 1, 10, 10, 50, 50, WS_VISIBLE, client_);
  ProcessPending();
  ResetRecorder();
  LONG x = 10 + 5, y = 10 + 5;  // inside the child, in frame coordinates (the client is at 0,0)
  // The point 15, 15 of the frame lies in the child that starts at 10, 10, so the child must see
  // 15 - 10 = 5 on both axes. The shift keys held arrive in the high half of mp2.
  pm::TheInputSink().mouse({frame_, x, y, pm::MouseAction::Down, KC_CTRL});
  ProcessPending();
  auto downs = LogOf(child, WM_BUTTON1DOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(downs[0].mp1), 5) << "x in the child's own coordinates";
  EXPECT_EQ(SHORT2FROMMP(downs[0].mp1), 5);
  EXPECT_EQ(SHORT2FROMMP(downs[0].mp2), KC_CTRL);
  // The parent is disabled while the child itself stays enabled, so the search for the window
  // under the pointer has to respect the whole chain of parents.
  WinEnableWindow(client_, FALSE);
  ResetRecorder();
  pm::TheInputSink().mouse({frame_, x, y, pm::MouseAction::Down, 0});
  ProcessPending();
  EXPECT_TRUE(LogOf(child, WM_BUTTON1DOWN).empty()) << "a window inside a disabled one";
}

// --- dialogs ---------------------------------------------------------------------------

HWND g_dialog = NULLHANDLE;
std::vector<ULONG> g_dialogCommands;
// Holds -1 until TestDlgProc handles WM_USER + 5, then 1 or 0 for an enabled or disabled owner. A
// 0 therefore proves that the question was really asked.
int g_ownerEnabledInLoop = -1;

// Drives a dialog from inside, since the call that runs it does not return until it ends.
// WM_INITDLG notes the handle and types the test's keys ahead, so the dialog's own loop finds them
// waiting. The creation parameter must point to a vector of key names, an empty one for no keys.
MRESULT EXPENTRY TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    g_dialog = hwnd;
    auto* keys = static_cast<std::vector<const char*>*>(mp2);
    for (const char* name : *keys) {
      const pm::KeyInfo* key = pm::FindKeyByName(name);
      USHORT shift = 0;
      // Shift+Tab is not a key name of its own, so the lookup gives null and the key is built from
      // Tab with the shift flag.
      if (!key && std::string(name) == "Shift+Tab") {
        key = pm::FindKeyByName("Tab");
        shift = KC_SHIFT;
      }
      pm::InputEvent press{}, release{};
      press.key = pm::MakeKeyInput(*key, shift, false);
      release.key = pm::MakeKeyInput(*key, shift, true);
      pm::InjectInput(press);
      pm::InjectInput(release);
    }
    // FALSE says that the procedure did not set the focus, which leaves it to the dialog manager
    // to put it on the first tab stop.
    return MRFROMLONG(FALSE);
  }
  // The command is only noted here and goes on to WinDefDlgProc below, which dismisses the dialog
  // with the command's id as its result.
  if (msg == WM_COMMAND) g_dialogCommands.push_back(SHORT1FROMMP(mp1));
  if (msg == WM_USER + 5) {
    g_ownerEnabledInLoop = WinIsWindowEnabled(WinQueryWindow(hwnd, QW_OWNER)) ? 1 : 0;
    return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// A template, the keys typed into it in order, and the result the dialog must end with.
struct DialogKeysCase {
  ULONG dialog;
  std::vector<const char*> keys;
  ULONG result;
};

class DialogKeysTest : public FrameTest, public testing::WithParamInterface<DialogKeysCase> {};

TEST_P(DialogKeysTest, EndsAsTheKeysSay) {
  // The keys travel through an untyped, non-const pointer, so the test makes its own copy of the
  // constant parameter. It must live until WinDlgBox returns.
  std::vector<const char*> keys = GetParam().keys;
  HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
  ULONG result =
      WinDlgBox(HWND_DESKTOP, frame_, TestDlgProc, NULLHANDLE, GetParam().dialog, &keys);
  EXPECT_EQ(result, GetParam().result);
  // WinDlgBox returns just the result, so the handle that the procedure kept is the only way to
  // ask about the dialog afterwards.
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, g_dialog)) << "WinDlgBox destroys its dialog";
  EXPECT_TRUE(WinIsWindowEnabled(frame_)) << "the owner is enabled again";
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), focusBefore) << "the focus goes back where it was";
}

// From the first tab stop two Tabs lead to Cancel, and one Shift+Tab wraps around to it backwards;
// Enter then presses the button with the focus, not the default one. The plain template has no
// such buttons, so Enter and Esc give DID_OK and DID_CANCEL.
INSTANTIATE_TEST_SUITE_P(
    All, DialogKeysTest,
    testing::Values(DialogKeysCase{kDialog, {"Enter"}, kDialogOk},    // the default button
                    DialogKeysCase{kDialog, {"Esc"}, kDialogCancel},  // the Cancel button
                    DialogKeysCase{kDialog, {"Tab", "Esc"}, kDialogCancel},
                    DialogKeysCase{kDialog, {"Tab", "Tab", "Enter"}, kDialogCancel},
                    DialogKeysCase{kDialog, {"Shift+Tab", "Enter"}, kDialogCancel},
                    DialogKeysCase{kPlainDialog, {"Enter"}, DID_OK},      // no default button
                    DialogKeysCase{kPlainDialog, {"Esc"}, DID_CANCEL}));  // no Cancel button

TEST_F(FrameTest, ModalDialogDisablesItsOwnerAndStartsOnTheFirstTabStop) {
  std::vector<const char*> none;
  // Loading the dialog without running it lets the test look at focus, place and size before the
  // modal loop starts.
  HWND dialog = WinLoadDlg(HWND_DESKTOP, frame_, TestDlgProc, NULLHANDLE, kDialog, &none);
  ASSERT_NE(dialog, NULLHANDLE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dialog, kDialogEntry))
      << "WM_INITDLG returned FALSE: the first tab stop has the focus";
  pm::DialogUnits du = pm::CurrentDialogUnits();
  SWP pos, owner;
  WinQueryWindowPos(dialog, &pos);
  WinQueryWindowPos(frame_, &owner);
  // The halves are rounded down to whole pixels, so the two middles may differ by one.
  EXPECT_NEAR(pos.x + pos.cx / 2, owner.x + owner.cx / 2, 1)
      << "a dialog the program does not place opens in the middle of its owner";
  EXPECT_NEAR(pos.y + pos.cy / 2, owner.y + owner.cy / 2, 1);
  EXPECT_EQ(pos.cx, du.toPixelsX(150));
  EXPECT_EQ(pos.cy, du.toPixelsY(80));
  WinQueryWindowPos(WinWindowFromID(dialog, kDialogText), &pos);
  EXPECT_EQ(pos.y, du.toPixelsY(60));
  EXPECT_EQ(pos.cx, du.toPixelsX(140)) << "controls are placed in dialog units";
  g_ownerEnabledInLoop = -1;
  // Both messages are posted before the loop starts and are taken in this order. The question
  // about the owner has to come first, because the command ends the dialog.
  WinPostMsg(dialog, WM_USER + 5, nullptr, nullptr);
  WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kDialogCancel), nullptr);
  ULONG result = WinProcessDlg(dialog);
  EXPECT_EQ(result, kDialogCancel);
  EXPECT_EQ(g_ownerEnabledInLoop, 0) << "the owner is disabled while the dialog runs";
  EXPECT_TRUE(WinIsWindowEnabled(frame_));
  // Dismissing only hides the dialog. The window still exists after WinProcessDlg, so the test
  // destroys it itself, unlike after WinDlgBox.
  EXPECT_FALSE(WinIsWindowVisible(dialog)) << "a dismissed dialog leaves the screen";
  WinDestroyWindow(dialog);
  // No template has the id 999, so no dialog runs and the result is the error value.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, frame_, TestDlgProc, NULLHANDLE, 999, &none), DID_ERROR);
}

TEST_F(FrameTest, DialogControlsTakeTheTemplateFont) {
  std::vector<const char*> none;
  HWND dialog = WinLoadDlg(HWND_DESKTOP, frame_, TestDlgProc, NULLHANDLE, kPlainDialog, &none);
  // QPF_NOINHERIT stops the query from looking at the owners, so the font must be set on the
  // control itself and not merely on the dialog around it.
  char font[64] = {0};
  WinQueryPresParam(WinWindowFromID(dialog, kPlainEntry), PP_FONTNAMESIZE, 0, nullptr,
                    sizeof font, font, QPF_NOINHERIT);
  EXPECT_STREQ(font, "10.System Monospaced");
  WinDestroyWindow(dialog);
}

// --- message boxes ---------------------------------------------------------------------

struct BoxCase {
  ULONG style;
  const char* key;
  ULONG result;
};

class MessageBoxKeysTest : public FrameTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxKeysTest, AnswersAsTheKeySays) {
  const BoxCase& c = GetParam();
  const pm::KeyInfo* key = pm::FindKeyByName(c.key);
  // The keys are given before the box exists, because WinMessageBox returns only once it has been
  // answered.
  pm::InputEvent press{}, release{};
  press.key = pm::MakeKeyInput(*key, 0, false);
  release.key = pm::MakeKeyInput(*key, 0, true);
  pm::InjectInput(press);
  pm::InjectInput(release);
  if (std::string(c.key) == "Esc") {
    // A box without Cancel ignores Esc; Enter answers it afterwards.
    const pm::KeyInfo* enter = pm::FindKeyByName("Enter");
    // Where the box has Cancel, Esc has already answered it and this Enter comes too late to
    // change the result. Otherwise Enter picks the default button, so MB_YESNO ends with MBID_YES.
    press.key = pm::MakeKeyInput(*enter, 0, false);
    release.key = pm::MakeKeyInput(*enter, 0, true);
    pm::InjectInput(press);
    pm::InjectInput(release);
  }
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame_, "Leaving, are you sure?", "", 0, c.style),
            c.result)
      << "style " << c.style << " key " << c.key;
  EXPECT_TRUE(WinIsWindowEnabled(frame_));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_) << "the owner is active again";
}

// The two MB_YESNO cases with Enter differ only in MB_DEFBUTTON2, which moves the default from Yes
// to No and so changes the answer.
INSTANTIATE_TEST_SUITE_P(All, MessageBoxKeysTest,
                         testing::Values(BoxCase{MB_OK | MB_ERROR, "Enter", MBID_OK},
                                         BoxCase{MB_YESNO, "Enter", MBID_YES},
                                         BoxCase{MB_YESNO | MB_DEFBUTTON2, "Enter", MBID_NO},
                                         BoxCase{MB_OKCANCEL | MB_ERROR, "Esc", MBID_CANCEL},
                                         BoxCase{MB_YESNO | MB_ICONQUESTION, "Esc",
                                                 MBID_YES},  // Esc ignored
                                         BoxCase{MB_OK | MB_INFORMATION, "Esc", MBID_OK}));

}  // namespace

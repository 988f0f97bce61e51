// tests/pm/core_test.cpp: windows and their messages on one thread: creation and
// destruction, subclassing, the tree, text, enabling, presentation parameters, painting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pm/control_state.h"
#include "platform/pm/window_system.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;

class CoreTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    ResetRecorder();
  }
  void TearDown() override {
    for (HWND w : made_) WinDestroyWindow(w);
    ProcessPending();
  }
  HWND TopLevel(LONG cx = 200, LONG cy = 100) {
    HWND top = CreateRecorder(HWND_DESKTOP, 1, 10, 10, cx, cy, WS_VISIBLE);
    made_.push_back(top);
    return top;
  }
  std::vector<HWND> made_;
};

std::vector<HWND> Order(const std::vector<Recorded>& log, ULONG msg) {
  std::vector<HWND> out;
  for (const Recorded& r : log) {
    if (r.msg == msg) out.push_back(r.hwnd);
  }
  return out;
}

TEST_F(CoreTest, CreatesAndDestroysParentsBeforeChildren) {
  HWND parent = CreateRecorder(HWND_OBJECT, 1);
  HWND first = CreateRecorder(parent, 2);
  HWND second = CreateRecorder(parent, 3);
  ASSERT_TRUE(parent && first && second);
  EXPECT_EQ(Order(Log(), WM_CREATE), (std::vector<HWND>{parent, first, second}));

  ASSERT_TRUE(WinDestroyWindow(parent));
  std::vector<HWND> destroyed = Order(Log(), WM_DESTROY);
  ASSERT_EQ(destroyed.size(), 3u) << "every window of the tree gets WM_DESTROY once";
  EXPECT_EQ(destroyed[0], parent) << "the parent hears of its end before its children";
  for (HWND w : {parent, first, second}) EXPECT_FALSE(WinIsWindow(NULLHANDLE, w));
  EXPECT_FALSE(WinDestroyWindow(parent)) << "a destroyed handle stays invalid";
}

TEST_F(CoreTest, DestroyingAWindowDestroysTheWindowsItOwns) {
  HWND frame = TopLevel();
  HWND dialog = CreateRecorder(HWND_DESKTOP, 2, 20, 20, 50, 50, WS_VISIBLE, frame);
  HWND button = CreateRecorder(dialog, 3, 0, 0, 10, 10, WS_VISIBLE, dialog);
  HWND stranger = CreateRecorder(HWND_DESKTOP, 4, 30, 30, 50, 50, WS_VISIBLE);
  made_.push_back(stranger);
  ResetRecorder();
  ASSERT_TRUE(WinDestroyWindow(frame));
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, dialog)) << "a dialog stayed after its owner went";
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, button));
  EXPECT_EQ(LogOf(dialog, WM_DESTROY).size(), 1u) << "the owned window hears of its end";
  EXPECT_TRUE(WinIsWindow(NULLHANDLE, stranger)) << "a window it does not own stays";
}

TEST_F(CoreTest, RefusedCreationLeavesNoWindow) {
  SetAnswer(WM_CREATE, MRFROMLONG(TRUE));
  HWND refused = CreateRecorder(HWND_OBJECT, 5);
  EXPECT_EQ(refused, NULLHANDLE);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[1].msg, WM_DESTROY) << "a refused window is torn down";
  EXPECT_FALSE(WinIsWindow(NULLHANDLE, Log()[0].hwnd));
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "NoSuchClass", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                            1, nullptr, nullptr),
            NULLHANDLE);
}

PFNWP g_oldProc = nullptr;
std::vector<ULONG> g_subclassSaw;

MRESULT EXPENTRY CountingSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_subclassSaw.push_back(msg);
  if (msg == WM_USER + 7) return MRFROMLONG(77);
  return g_oldProc(hwnd, msg, mp1, mp2);
}

TEST_F(CoreTest, SubclassSeesMessagesFirstAndPassesTheRestOn) {
  HWND w = CreateRecorder(HWND_OBJECT, 1);
  made_.push_back(w);
  g_subclassSaw.clear();
  g_oldProc = WinSubclassWindow(w, CountingSubclass);
  ASSERT_NE(g_oldProc, nullptr);
  ResetRecorder();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_USER + 7, nullptr, nullptr)), 77u);
  WinSendMsg(w, WM_USER + 8, nullptr, nullptr);
  EXPECT_EQ(g_subclassSaw, (std::vector<ULONG>{WM_USER + 7, WM_USER + 8}));
  EXPECT_EQ(LogOf(w, WM_USER + 7).size(), 0u) << "the subclass kept the message it handled";
  EXPECT_EQ(LogOf(w, WM_USER + 8).size(), 1u) << "the class procedure got the rest";
}

TEST_F(CoreTest, TreeQueriesFollowTheZOrder) {
  HWND top = TopLevel();
  HWND a = CreateRecorder(top, 101, 0, 0, 10, 10, WS_VISIBLE, top);
  HWND b = CreateRecorder(top, 102, 0, 0, 10, 10, WS_VISIBLE, top);
  HWND bottom = WinCreateWindow(top, kRecorderClass, "", WS_VISIBLE, 0, 0, 5, 5, top,
                                HWND_BOTTOM, 103, nullptr, nullptr);
  EXPECT_EQ(WinWindowFromID(top, 102), b);
  EXPECT_EQ(WinWindowFromID(top, 999), NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), top);
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), top);
  EXPECT_EQ(WinQueryWindow(top, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), b) << "the last child made on top is topmost";
  EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM), bottom);
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a) << "QW_NEXT is the sibling below";
  EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
  EXPECT_EQ(WinQueryWindow(bottom, QW_NEXT), NULLHANDLE);
  EXPECT_EQ(WinQueryWindowUShortId(b), 102u);
  char name[32];
  EXPECT_GT(WinQueryClassName(b, sizeof name, name), 0);
  EXPECT_STREQ(name, kRecorderClass);
}

TEST_F(CoreTest, WindowTextIsCutToTheBuffer) {
  HWND w = CreateRecorder(HWND_OBJECT, 1);
  made_.push_back(w);
  ASSERT_TRUE(WinSetWindowText(w, "c:\\left\\directory"));
  EXPECT_EQ(WinQueryWindowTextLength(w), 17);
  char buffer[8];
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 7);
  EXPECT_STREQ(buffer, "c:\\left");
  char whole[64];
  WinQueryWindowText(w, sizeof whole, whole);
  EXPECT_STREQ(whole, "c:\\left\\directory");
}

TEST_F(CoreTest, EnablingTellsTheWindowOnlyOnAChange) {
  HWND w = CreateRecorder(HWND_OBJECT, 1);
  made_.push_back(w);
  ResetRecorder();
  WinEnableWindow(w, FALSE);
  WinEnableWindow(w, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(w));
  WinEnableWindow(w, TRUE);
  auto enables = LogOf(w, WM_ENABLE);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(SHORT1FROMMP(enables[0].mp1), FALSE);
  EXPECT_EQ(SHORT1FROMMP(enables[1].mp1), TRUE);
  EXPECT_TRUE(WinIsWindowEnabled(w));
}

struct PresCase {
  const char* who;
  bool ownValue;
  ULONG flags;
  ULONG expected;  // 0: no value found
};

TEST_F(CoreTest, PresentationParametersAreInheritedUnlessAskedForTheOwnValue) {
  HWND top = TopLevel();
  HWND child = CreateRecorder(top, 101, 0, 0, 10, 10, WS_VISIBLE, top);
  HWND own = CreateRecorder(top, 102, 0, 0, 10, 10, WS_VISIBLE, top);
  HWND grandchild = CreateRecorder(child, 103, 0, 0, 5, 5, WS_VISIBLE, child);
  ULONG blue = 0x0000FF, green = 0x00FF00;
  WinSetPresParam(own, PP_BACKGROUNDCOLOR, sizeof green, &green);
  ResetRecorder();
  WinSetPresParam(top, PP_BACKGROUNDCOLOR, sizeof blue, &blue);

  const std::pair<HWND, PresCase> cases[] = {
      {top, {"the window itself", true, QPF_NOINHERIT, blue}},
      {child, {"a child", false, 0, blue}},
      {child, {"a child asking for its own", false, QPF_NOINHERIT, 0}},
      {grandchild, {"a grandchild", false, 0, blue}},
      {own, {"a child with its own", true, 0, green}},
  };
  for (const auto& [hwnd, c] : cases) {
    ULONG value = 0, found = 0;
    ULONG n =
        WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, &found, sizeof value, &value, c.flags);
    EXPECT_EQ(value, c.expected) << c.who;
    EXPECT_EQ(n, c.expected ? 4u : 0u) << c.who;
    if (!(c.flags & QPF_NOINHERIT)) {
      EXPECT_EQ(pm::ColorOf(hwnd, PP_BACKGROUNDCOLOR, CLR_WHITE), c.expected) << c.who;
    }
  }
  for (HWND told : {top, child, grandchild}) {
    auto changes = LogOf(told, WM_PRESPARAMCHANGED);
    ASSERT_EQ(changes.size(), 1u) << "each window that takes the new value hears of it";
    EXPECT_EQ(LONGFROMMP(changes[0].mp1), static_cast<ULONG>(PP_BACKGROUNDCOLOR));
  }
  EXPECT_TRUE(LogOf(own, WM_PRESPARAMCHANGED).empty())
      << "a window with its own value keeps it";

  ASSERT_TRUE(WinRemovePresParam(top, PP_BACKGROUNDCOLOR));
  ULONG value = 0;
  EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, 0), 0u);
}

// A window that fills itself with its background colour.
MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &rect,
                static_cast<LONG>(pm::ColorOf(hwnd, PP_BACKGROUNDCOLOR, CLR_WHITE)));
    WinEndPaint(hps);
    pmtest::Log().push_back({hwnd, msg, mp1, mp2});
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

pm::Rgb ScreenPixel(LONG x, LONG y) {
  pm::Surface screen = pm::ComposeScreen();
  return screen.pixel(x, screen.height() - 1 - y);
}

TEST_F(CoreTest, PaintsInvalidWindowsAndHoldsBackWhileUpdateIsOff) {
  WinRegisterClass(NULLHANDLE, "PmTestFill", FillProc, 0, 0);
  HWND top = WinCreateWindow(HWND_DESKTOP, "PmTestFill", "", WS_VISIBLE, 300, 200, 100, 50,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  HWND child = WinCreateWindow(top, "PmTestFill", "", WS_VISIBLE, 10, 10, 20, 20, top, HWND_TOP,
                               2, nullptr, nullptr);
  made_.push_back(top);
  ULONG red = 0xFF0000, blue = 0x0000FF;
  WinSetPresParam(top, PP_BACKGROUNDCOLOR, 4, &red);
  WinSetPresParam(child, PP_BACKGROUNDCOLOR, 4, &blue);
  ProcessPending();
  EXPECT_EQ(ScreenPixel(300 + 5, 200 + 5), red) << "the top-level window is drawn on screen";
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), blue) << "its child is drawn over it";

  ULONG green = 0x00FF00;
  WinEnableWindowUpdate(child, FALSE);
  ResetRecorder();
  WinSetPresParam(child, PP_BACKGROUNDCOLOR, 4, &green);
  ProcessPending();
  EXPECT_TRUE(LogOf(child, WM_PAINT).empty()) << "no painting while updates are off";
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), blue) << "the screen keeps the old picture";
  WinInvalidateRect(top, nullptr, FALSE);
  ProcessPending();
  EXPECT_EQ(ScreenPixel(300 + 5, 200 + 5), red) << "the parent repaints";
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), blue)
      << "the parent's repaint covered the child whose updates are off: it vanished";
  WinEnableWindowUpdate(child, TRUE);
  ProcessPending();
  EXPECT_EQ(LogOf(child, WM_PAINT).size(), 1u);
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), green) << "turning updates on repaints";

  WinShowWindow(child, FALSE);
  ProcessPending();
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), red)
      << "a hidden child's area is repainted by its parent";
}

TEST_F(CoreTest, ControlStateLivesAndDiesWithItsWindow) {
  static bool destroyed = false;
  struct Probe : pm::ControlState {
    ~Probe() override { destroyed = true; }
  };
  destroyed = false;
  HWND w = CreateRecorder(HWND_OBJECT, 1);
  pm::AttachControlState(w, std::make_unique<Probe>());
  EXPECT_NE(pm::ControlStateOf<Probe>(w), nullptr);
  WinDestroyWindow(w);
  EXPECT_TRUE(destroyed);
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/core_test.cpp: windows and their messages on one thread: creation and
// destruction, subclassing, the tree, text, enabling, presentation parameters, painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm/core/control_state.h"
#include "platform/pm/core/script_access.h"
#include "platform/pm/core/state.h"
#include "pm/harness.h"

namespace {

using namespace pmtest;

// Drives the window system on one thread and checks which messages reach which window, in what
// order, and what ends up on the screen. Recorder windows write their messages to a shared log,
// which LogOf and Order filter; ResetRecorder separates the messages of the preparation from those
// of the step under test. The painting tests change or invalidate something, call ProcessPending
// so that the painting is carried out, and then look at the log, the composed screen or the areas
// handed to the backend. Windows listed in made_ are destroyed after the test, and their children
// go with them.
class CoreTest : public testing::Test {
 protected:
  void SetUp() override {
    StartWindowSystem();
    ResetRecorder();
  }
  void TearDown() override {
    // A handle that the test has already destroyed may stay in the list: WinDestroyWindow just
    // returns FALSE for it.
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
  // The dialog's parent is the desktop, so ownership is its one tie to the frame. The button then
  // goes with the dialog as its child.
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
  // A nonzero answer to WM_CREATE refuses the window. The caller gets no handle, so the test takes
  // it from the logged message.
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

// Returning without calling g_oldProc is what keeps a message from the class procedure; for the
// rest, the answer of the old procedure is passed back. g_oldProc must be set before the first
// message arrives.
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
  // From the top the children now stand b, a, bottom: this one is made last, but HWND_BOTTOM puts
  // it below its siblings.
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
  // Eight bytes hold seven characters and the terminator; the return value counts the characters
  // alone.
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
  // The window is already disabled, so this call sends nothing: three calls give two messages.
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
  // Set before the log is emptied, so that this window's own change message does not count below.
  WinSetPresParam(own, PP_BACKGROUNDCOLOR, sizeof green, &green);
  ResetRecorder();
  WinSetPresParam(top, PP_BACKGROUNDCOLOR, sizeof blue, &blue);

  // Without a flag the search goes up from the window until it finds a value: the grandchild gets
  // blue from two levels above, while own stops at its green. QPF_NOINHERIT looks at the window
  // itself, so the child finds nothing and both the value and the returned length stay 0.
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

  // The child finds nothing once the top window's value is gone: inheriting looks the value up and
  // leaves no copy in the child.
  ASSERT_TRUE(WinRemovePresParam(top, PP_BACKGROUNDCOLOR));
  ULONG value = 0;
  EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, nullptr, 4, &value, 0), 0u);
}

// A window that fills itself with its background colour.
MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    // Puts the presentation space into RGB mode, so that the colour given to WinFillRect is taken
    // as an RGB value and not as an index.
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &rect,
                static_cast<LONG>(pm::ColorOf(hwnd, PP_BACKGROUNDCOLOR, CLR_WHITE)));
    WinEndPaint(hps);
    // This class does not use the recorder's procedure, so it logs its paints itself for LogOf to
    // find.
    pmtest::Log().push_back({hwnd, msg, mp1, mp2});
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Window coordinates count y from the bottom and surface rows from the top, so y = 0 is row height
// - 1.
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
  // The point (305, 205) lies in the parent alone; (315, 215) lies in the child too, which covers
  // 310 to 329 across and 210 to 229 up.
  EXPECT_EQ(ScreenPixel(300 + 5, 200 + 5), red) << "the top-level window is drawn on screen";
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), blue) << "its child is drawn over it";

  ULONG green = 0x00FF00;
  WinEnableWindowUpdate(child, FALSE);
  ResetRecorder();
  // The new colour is stored now, but the child stays blue on screen until its updates are turned
  // on again.
  WinSetPresParam(child, PP_BACKGROUNDCOLOR, 4, &green);
  ProcessPending();
  EXPECT_TRUE(LogOf(child, WM_PAINT).empty()) << "no painting while updates are off";
  EXPECT_EQ(ScreenPixel(300 + 15, 200 + 15), blue) << "the screen keeps the old picture";
  // Invalidates the whole parent, including the area under the child, to show that the parent's
  // painting spares it.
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

// Records what the window system presents, and passes everything on to the backend it
// stands in for.
class PresentRecorder final : public pm::Backend {
 public:
  explicit PresentRecorder(std::unique_ptr<pm::Backend> real) : real_(std::move(real)) {}
  // Leaves real_ empty, and the backend calls forward to it, so nothing may call the recorder as a
  // backend afterwards.
  std::unique_ptr<pm::Backend> release() { return std::move(real_); }
  // Returns a copy taken under the lock, so that a later present does not disturb the caller. A
  // window not yet presented gives an empty list.
  std::vector<pm::PixelRect> presented(HWND top) {
    std::lock_guard lock(mutex_);
    return presented_[top];
  }
  void clear() {
    std::lock_guard lock(mutex_);
    presented_.clear();
  }

  const char* name() const override { return real_->name(); }
  LONG screenWidth() const override { return real_->screenWidth(); }
  LONG screenHeight() const override { return real_->screenHeight(); }
  int scale() const override { return real_->scale(); }
  void topLevelCreated(HWND top, const pm::TopLevelState& s) override {
    real_->topLevelCreated(top, s);
  }
  void topLevelChanged(HWND top, const pm::TopLevelState& s) override {
    real_->topLevelChanged(top, s);
  }
  void topLevelDestroyed(HWND top) override { real_->topLevelDestroyed(top); }
  void present(HWND top, const std::shared_ptr<pm::WindowPixels>& pixels,
               const std::vector<pm::PixelRect>& changed) override {
    {
      // The lock covers the record alone and is released before the real backend is called, which
      // therefore does not run with it held.
      std::lock_guard lock(mutex_);
      auto& all = presented_[top];
      all.insert(all.end(), changed.begin(), changed.end());
    }
    real_->present(top, pixels, changed);
  }
  void pumpEvents(pm::InputSink& sink, int timeoutMs) override {
    real_->pumpEvents(sink, timeoutMs);
  }
  void wake() override { real_->wake(); }

 private:
  std::unique_ptr<pm::Backend> real_;
  std::mutex mutex_;
  std::map<HWND, std::vector<pm::PixelRect>> presented_;
};

struct PresentCase {
  const char* what;
  std::vector<std::pair<int, RECTL>> invalidated;  // child 0 or 1, area (empty: all of it)
  std::vector<pm::PixelRect> presented;            // in the window's pixels, from the top left
};

// A window of 100 x 50 with two children of 20 x 20 at (10, 10) and (60, 10): what
// changes is what reaches the screen, not the whole window.
TEST_F(CoreTest, OnlyTheAreasThatChangedArePresented) {
  WinRegisterClass(NULLHANDLE, "PmTestFill", FillProc, 0, 0);
  HWND top = WinCreateWindow(HWND_DESKTOP, "PmTestFill", "", WS_VISIBLE, 300, 200, 100, 50,
                             NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  made_.push_back(top);
  const HWND children[] = {WinCreateWindow(top, "PmTestFill", "", WS_VISIBLE, 10, 10, 20, 20,
                                           top, HWND_TOP, 2, nullptr, nullptr),
                           WinCreateWindow(top, "PmTestFill", "", WS_VISIBLE, 60, 10, 20, 20,
                                           top, HWND_TOP, 3, nullptr, nullptr)};
  // The first painting is done before the recorder goes in, so it does not appear in the record.
  ProcessPending();
  // The backend is swapped under the state's mutex. The state then owns the recorder, and the raw
  // pointer stays good until the real backend is put back at the end.
  auto* recorder = [] {
    pm::Lock lock(pm::State().mutex);
    auto owned = std::make_unique<PresentRecorder>(std::move(pm::State().backend));
    PresentRecorder* raw = owned.get();
    pm::State().backend = std::move(owned);
    return raw;
  }();
  // Stands for a whole child: the loop passes a null rectangle when xRight is 0.
  const RECTL all{0, 0, 0, 0};
  // Invalidated areas count y from the bottom, presented ones from the top: a child at y 10 and 20
  // high in a window of 50 starts at row 50 - (10 + 20) = 20. The area from (5, 5) to (10, 15) of
  // the second child lies at x 60 + 5 = 65, is 5 wide and 10 high, and starts at row 50 - (10 +
  // 15) = 25. An area inside another invalid one must not be presented a second time.
  const PresentCase cases[] = {
      {"one child", {{0, all}}, {{10, 20, 20, 20}}},
      {"part of a child", {{1, RECTL{5, 5, 10, 15}}}, {{65, 25, 5, 10}}},
      {"two children apart", {{0, all}, {1, all}}, {{10, 20, 20, 20}, {60, 20, 20, 20}}},
      {"the same child twice", {{0, all}, {0, RECTL{0, 0, 5, 5}}}, {{10, 20, 20, 20}}},
  };
  for (const PresentCase& c : cases) {
    recorder->clear();
    for (const auto& [child, area] : c.invalidated) {
      RECTL r = area;
      WinInvalidateRect(children[child], area.xRight == 0 ? nullptr : &r, FALSE);
    }
    ProcessPending();
    std::vector<pm::PixelRect> got = recorder->presented(top);
    // The order in which areas arrive is not under test. Sorting by x is enough, as the expected
    // areas within a case differ in x.
    std::sort(got.begin(), got.end(),
              [](const pm::PixelRect& a, const pm::PixelRect& b) { return a.x < b.x; });
    std::string seen;
    for (const pm::PixelRect& r : got) {
      seen += " " + std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
              std::to_string(r.x) + "+" + std::to_string(r.y);
    }
    ASSERT_EQ(got.size(), c.presented.size()) << c.what << ": presented" << seen;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(got[i].x == c.presented[i].x && got[i].y == c.presented[i].y &&
                  got[i].width == c.presented[i].width &&
                  got[i].height == c.presented[i].height)
          << c.what << ": presented" << seen;
    }
  }
  pm::Lock lock(pm::State().mutex);
  // release hands over the real backend first; the assignment then destroys the recorder, so the
  // pointer must not be used after this. The lock ends with the test body, before TearDown
  // destroys the windows.
  pm::State().backend = recorder->release();
}

TEST_F(CoreTest, ControlStateLivesAndDiesWithItsWindow) {
  // Static because a member function of a local class cannot use the automatic variables around
  // it. It outlives one run of the test, which is why it is set to false again below.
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

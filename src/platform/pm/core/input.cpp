// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/input.cpp: what the user does, turned into messages. Everything the user
// does waits in one ordered input queue. A thread takes the next input when it is for one of
// its windows (a key for the focus window, the mouse for the window under the pointer or
// holding the capture, closing or moving for the top-level window) at the moment it is
// taken, and no further input is taken until that thread has handled it.
#include <cstdlib>
#include <cstring>

#include "platform/pm/core/state.h"

namespace pm {

namespace {

HWND DeepestAtLocked(Window& w, LONG x, LONG y) {
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    Window* c = FindLocked(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) {
      const LONG cxIn = x - c->x, cyIn = y - c->y;
      const std::optional<RECTL>& area = c->mouseArea;
      if (area && !(cxIn >= area->xLeft && cxIn < area->xRight && cyIn >= area->yBottom &&
                    cyIn < area->yTop)) {
        continue;
      }
      return DeepestAtLocked(*c, cxIn, cyIn);
    }
  }
  return w.handle;
}

ULONG MouseMessage(MouseAction action) {
  switch (action) {
    case MouseAction::Down:
      return WM_BUTTON1DOWN;
    case MouseAction::Up:
      return WM_BUTTON1UP;
    case MouseAction::DoubleClick:
      return WM_BUTTON1DBLCLK;
    case MouseAction::Wheel:
      return WM_MOUSEWHEEL;
    case MouseAction::Move:
      break;
  }
  return WM_MOUSEMOVE;
}

// Where one input goes, worked out as it is taken.
struct Route {
  std::shared_ptr<ThreadQueue> queue;  // the thread that takes it; none: the input is dropped
  QMSG message{};                      // msg 0: no message, an action
  HWND activate = NULLHANDLE;          // a top-level window a click activates first
  HWND target = NULLHANDLE;            // the window an action applies to
};

std::shared_ptr<ThreadQueue> QueueOfLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  return w ? w->queue : nullptr;
}

Window* ShownTopLevelLocked(HWND topLevel) {
  Window* t = FindLocked(topLevel);
  return t && t->top && (t->style & WS_VISIBLE) ? t : nullptr;
}

Route KeyRouteLocked(const KeyInput& key) {
  HWND target = FindLocked(State().focus) ? State().focus : State().active;
  Route r;
  r.queue = QueueOfLocked(target);
  ULONG mp1 = key.flags | (static_cast<ULONG>(key.repeat) << 16) |
              (static_cast<ULONG>(key.scanCode) << 24);
  r.message =
      QMSG{target, WM_CHAR, MPFROMLONG(mp1), MPFROM2SHORT(key.character, key.virtualKey)};
  return r;
}

Route MouseRouteLocked(const MouseInput& mouse) {
  Route r;
  Window* t = ShownTopLevelLocked(mouse.topLevel);
  if (!t) return r;
  HWND target;
  Window* capture = FindLocked(State().capture);
  if (capture && TopLevelOfLocked(capture->handle) == mouse.topLevel) {
    target = capture->handle;
  } else {
    target = WindowAtLocked(*t, mouse.x, mouse.y);
  }
  Window* w = FindLocked(target);
  const bool press =
      mouse.action == MouseAction::Down || mouse.action == MouseAction::DoubleClick;
  if (press && (t->style & WS_DISABLED)) {
    // A press on a window that a modal dialog disables brings that dialog forward.
    if (Window* modal = ModalWindowOfLocked(mouse.topLevel)) {
      r.queue = modal->queue;
      r.target = modal->handle;
    }
    return r;
  }
  // A window that is disabled, or inside a disabled one, takes no mouse input.
  if (!w || !IsEnabledTreeLocked(*w)) return r;
  RECTL rect = w == t ? RECTL{0, 0, t->cx, t->cy} : RectInTopLevelLocked(*w);
  r.queue = w->queue;
  r.message =
      QMSG{target, MouseMessage(mouse.action),
           MPFROM2SHORT(mouse.x - rect.xLeft, mouse.y - rect.yBottom),
           MPFROM2SHORT(mouse.action == MouseAction::Wheel ? mouse.wheel : 0, mouse.keyFlags)};
  if (press && State().active != mouse.topLevel) {
    r.activate = mouse.topLevel;
  }
  return r;
}

Route RouteLocked(const InputEvent& e) {
  Route r;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      return KeyRouteLocked(e.key);
    case InputEvent::Kind::Mouse:
      return MouseRouteLocked(e.mouse);
    case InputEvent::Kind::Close: {
      Window* t = FindLocked(e.topLevel);
      if (!t || !t->top || !IsEnabledTreeLocked(*t)) return r;
      r.queue = t->queue;
      r.message = QMSG{e.topLevel, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE)};
      return r;
    }
    case InputEvent::Kind::MoveSize: {
      Window* t = FindLocked(e.topLevel);
      if (t && t->top) r.queue = t->queue;
      r.target = e.topLevel;
      return r;
    }
    case InputEvent::Kind::Activated: {
      // The window manager activated a window. One that a modal dialog disables passes
      // that on to the dialog, which comes forward.
      Window* t = FindLocked(e.topLevel);
      if (!t || !t->top) return r;
      if (!IsEnabledTreeLocked(*t)) t = ModalWindowOfLocked(e.topLevel);
      if (!t) return r;
      r.queue = t->queue;
      r.target = t->handle;
      return r;
    }
    case InputEvent::Kind::Color:
    case InputEvent::Kind::Font: {
      Window* t = ShownTopLevelLocked(e.topLevel);
      if (!t) return r;
      r.target = WindowAtLocked(*t, e.x, e.y);
      r.queue = QueueOfLocked(r.target);
      return r;
    }
    case InputEvent::Kind::Task:
      for (auto& [tid, queue] : State().queues) {
        if (queue->backendThread) r.queue = queue;
      }
      return r;
  }
  return r;
}

// Carries out input that is no message, on the thread that took it.
void CarryOut(const InputEvent& e, const Route& r) {
  switch (e.kind) {
    case InputEvent::Kind::MoveSize:
      SetWindowPosInternal(e.topLevel, NULLHANDLE, e.rect.xLeft, e.rect.yBottom,
                           e.rect.xRight - e.rect.xLeft, e.rect.yTop - e.rect.yBottom,
                           SWP_MOVE | SWP_SIZE | (e.maximized ? SWP_MAXIMIZE : SWP_RESTORE),
                           true);
      break;
    case InputEvent::Kind::Activated:
      ActivateInternal(r.target, true);
      if (r.target != e.topLevel) {
        // Not the window the window manager chose: that one must give way on the screen.
        Lock lock(State().mutex);
        if (Window* t = FindLocked(r.target)) BringForwardLocked(*t);
      }
      break;
    case InputEvent::Kind::Mouse:
      if (r.target) {
        ActivateInternal(r.target, true);
        Lock lock(State().mutex);
        if (Window* t = FindLocked(r.target)) BringForwardLocked(*t);
      }
      break;
    case InputEvent::Kind::Color: {
      std::vector<BYTE> value(sizeof e.rgb);
      std::memcpy(value.data(), &e.rgb, sizeof e.rgb);
      SetPresParamInternal(r.target, PP_BACKGROUNDCOLOR, value);
      break;
    }
    case InputEvent::Kind::Font: {
      std::vector<BYTE> value(e.font.begin(), e.font.end());
      value.push_back(0);
      SetPresParamInternal(r.target, PP_FONTNAMESIZE, value);
      break;
    }
    case InputEvent::Kind::Task:
      if (e.task) e.task();
      break;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Close:
      break;
  }
}

void WakeAllLocked() {
  for (auto& [tid, queue] : State().queues) WakeLocked(*queue);
  NotifyChangedLocked();
}

class WindowSystemInput : public InputSink {
 public:
  void key(const KeyInput& key) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    InjectInput(std::move(e));
  }

  void mouse(const MouseInput& mouse) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouse = mouse;
    InjectInput(std::move(e));
  }

  void closeRequested(HWND topLevel) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Close;
    e.topLevel = topLevel;
    InjectInput(std::move(e));
  }

  void movedOrSized(HWND topLevel, const RECTL& rect, bool maximized) override {
    InputEvent e;
    e.kind = InputEvent::Kind::MoveSize;
    e.topLevel = topLevel;
    e.rect = rect;
    e.maximized = maximized;
    InjectInput(std::move(e));
  }

  void activated(HWND topLevel) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Activated;
    e.topLevel = topLevel;
    InjectInput(std::move(e));
  }

  void colorDropped(HWND topLevel, LONG x, LONG y, ULONG rgb) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Color;
    e.topLevel = topLevel;
    e.x = x;
    e.y = y;
    e.rgb = rgb;
    InjectInput(std::move(e));
  }

  void fontDropped(HWND topLevel, LONG x, LONG y, const std::string& name) override {
    InputEvent e;
    e.kind = InputEvent::Kind::Font;
    e.topLevel = topLevel;
    e.x = x;
    e.y = y;
    e.font = name;
    InjectInput(std::move(e));
  }
};

bool IsMove(const InputEvent& e) {
  return e.kind == InputEvent::Kind::Mouse && e.mouse.action == MouseAction::Move;
}

// A second press is a double click only on the window of the first, close to where the
// first was and soon after it; otherwise it is a press of its own.
void TellDoubleClickLocked(const InputEvent& e, QMSG& message) {
  if (e.kind != InputEvent::Kind::Mouse ||
      (message.msg != WM_BUTTON1DOWN && message.msg != WM_BUTTON1DBLCLK)) {
    return;
  }
  LastPress& last = State().lastPress;
  const bool twice = message.msg == WM_BUTTON1DBLCLK && last.hwnd == message.hwnd &&
                     last.topLevel == e.mouse.topLevel &&
                     std::abs(e.mouse.x - last.x) <= kDoubleClickSlop &&
                     std::abs(e.mouse.y - last.y) <= kDoubleClickSlop &&
                     e.at - last.at <= std::chrono::milliseconds(kDoubleClickMs);
  if (twice) {
    last = LastPress{};
    return;
  }
  message.msg = WM_BUTTON1DOWN;
  last = LastPress{message.hwnd, e.mouse.topLevel, e.mouse.x, e.mouse.y, e.at};
}

}  // namespace

HWND WindowAtLocked(Window& top, LONG x, LONG y) { return DeepestAtLocked(top, x, y); }

InputSink& TheInputSink() {
  static WindowSystemInput* sink = new WindowSystemInput;
  return *sink;
}

void InjectInput(InputEvent input) {
  if (input.at == std::chrono::steady_clock::time_point{}) {
    input.at = std::chrono::steady_clock::now();
  }
  Lock lock(State().mutex);
  auto& queue = State().input;
  // The pointer moving on: only where it is now counts.
  if (IsMove(input) && !queue.empty() && IsMove(queue.back()) &&
      queue.back().mouse.topLevel == input.mouse.topLevel &&
      queue.back().mouse.keyFlags == input.mouse.keyFlags) {
    queue.back() = std::move(input);
  } else {
    queue.push_back(std::move(input));
  }
  WakeAllLocked();
}

bool TakeInputLocked(Lock& lock, const std::shared_ptr<ThreadQueue>& me, QMSG& out,
                     bool* elsewhere) {
  WindowSystemState& state = State();
  if (elsewhere) *elsewhere = false;
  while (!state.input.empty() && !state.inputHolder) {
    Route route = RouteLocked(state.input.front());
    if (!route.queue || route.queue->killed) {
      state.input.pop_front();  // nobody takes it: the window has gone or is disabled
      NotifyChangedLocked();
      continue;
    }
    if (route.queue != me) {
      WakeLocked(*route.queue);
      if (elsewhere) *elsewhere = true;
      return false;
    }
    InputEvent event = std::move(state.input.front());
    state.input.pop_front();
    TellDoubleClickLocked(event, route.message);
    state.inputHolder = me;
    me->waiting = false;
    NotifyChangedLocked();
    lock.unlock();
    if (route.activate) ActivateInternal(route.activate, true);
    bool message = route.message.msg != 0;
    if (message) {
      out = route.message;
      if (out.msg == WM_CHAR) message = TranslateAccelerator(out);
    } else {
      CarryOut(event, route);
    }
    lock.lock();
    if (message && FindLocked(out.hwnd)) return true;
    ReleaseInputLocked(*me);
  }
  return false;
}

bool InputWaitsForLocked(const ThreadQueue& queue) {
  WindowSystemState& state = State();
  if (state.input.empty() || state.inputHolder) return false;
  Route route = RouteLocked(state.input.front());
  return !route.queue || route.queue.get() == &queue;
}

void ReleaseInputLocked(const ThreadQueue& queue) {
  WindowSystemState& state = State();
  if (state.inputHolder.get() != &queue) return;
  state.inputHolder.reset();
  WakeAllLocked();
}

}  // namespace pm

// platform/pm/input.cpp: what the user does, turned into messages: keys for the focus
// window, mouse messages for the window under the pointer, closing, moving and sizing
// native windows, and colours and fonts dropped from the palettes.
#include <cstring>

#include "platform/pm/window_system.h"

namespace pm {

namespace {

// Input reaches the sink either by a direct call or through the injected list, which
// DeliverInjectedInput replays into the same sink in the order it was filled. Handlers that must
// find or check a window do so under the state mutex, then release it before they post a message
// or call an Internal function, so the window may change in between. Points are relative to the
// top-level window, and the hit test walks down the visible children, last in the list first,
// shifting the point into each child it enters.
HWND DeepestAtLocked(Window& w, LONG x, LONG y) {
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    Window* c = FindLocked(*it);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    // The far edges are exclusive: a child at x 10 with cx 20 takes 10 to 29, so adjoining
    // siblings never both claim a point.
    if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) {
      // The first hit is final, so siblings earlier in the list are not tried. A point at x 25
      // becomes 15 inside a child at x 10.
      return DeepestAtLocked(*c, x - c->x, y - c->y);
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
    case MouseAction::Move:
      break;
  }
  return WM_MOUSEMOVE;
}

// The window at a point of a top-level window, or NULLHANDLE when it is not shown.
HWND DropTarget(HWND topLevel, LONG x, LONG y) {
  Lock lock(State().mutex);
  Window* top = FindLocked(topLevel);
  if (!top || !top->top || !(top->style & WS_VISIBLE)) return NULLHANDLE;
  return WindowAtLocked(*top, x, y);
}

class WindowSystemInput : public InputSink {
 public:
  void key(const KeyInput& key) override {
    HWND target;
    {
      Lock lock(State().mutex);
      // A focus handle that no longer resolves falls back to the active window; if that fails too,
      // the key is dropped.
      target = FindLocked(State().focus) ? State().focus : State().active;
      if (!FindLocked(target)) return;
    }
    // Flags fill the low 16 bits, repeat the next 8 and the scan code the top 8: flags 2, repeat 1
    // and scan code 0x1E give 0x1E010002.
    ULONG mp1 = key.flags | (static_cast<ULONG>(key.repeat) << 16) |
                (static_cast<ULONG>(key.scanCode) << 24);
    PostInternal(target, WM_CHAR, MPFROMLONG(mp1), MPFROM2SHORT(key.character, key.virtualKey));
  }

  void mouse(const MouseInput& mouse) override {
    HWND target, top = mouse.topLevel;
    LONG px, py;
    bool activate;
    {
      Lock lock(State().mutex);
      Window* t = FindLocked(top);
      if (!t || !t->top || !(t->style & WS_VISIBLE)) return;
      Window* capture = FindLocked(State().capture);
      // Capture counts only inside the top-level window that got the event; otherwise the hit test
      // decides.
      if (capture && TopLevelOfLocked(capture->handle) == top) {
        target = capture->handle;
      } else {
        target = WindowAtLocked(*t, mouse.x, mouse.y);
      }
      Window* w = FindLocked(target);
      // A window that is disabled, or inside a disabled one, takes no mouse input.
      if (!w || !IsEnabledTreeLocked(*w)) return;
      // The point is already relative to the top-level window, so that window uses origin 0,0. For
      // a child whose left edge is 40, x 100 becomes 60; under capture the result can be negative.
      RECTL r = w == t ? RECTL{0, 0, t->cx, t->cy} : RectInTopLevelLocked(*w);
      px = mouse.x - r.xLeft;
      py = mouse.y - r.yBottom;
      activate = mouse.action == MouseAction::Down && State().active != top;
    }
    if (activate) ActivateInternal(top, true);
    PostInternal(target, MouseMessage(mouse.action), MPFROM2SHORT(px, py),
                 MPFROM2SHORT(0, mouse.keyFlags));
  }

  void closeRequested(HWND topLevel) override {
    {
      Lock lock(State().mutex);
      Window* t = FindLocked(topLevel);
      if (!t || !t->top || !IsEnabledTreeLocked(*t)) return;
    }
    PostInternal(topLevel, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                 MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }

  void movedOrSized(HWND topLevel, const RECTL& rect) override {
    SetWindowPosInternal(topLevel, NULLHANDLE, rect.xLeft, rect.yBottom,
                         rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                         SWP_MOVE | SWP_SIZE, true);
  }

  void activated(HWND topLevel) override {
    {
      Lock lock(State().mutex);
      Window* t = FindLocked(topLevel);
      if (!t || !IsEnabledTreeLocked(*t)) return;
    }
    ActivateInternal(topLevel, true);
  }

  void colorDropped(HWND topLevel, LONG x, LONG y, ULONG rgb) override {
    HWND target = DropTarget(topLevel, x, y);
    if (!target) return;
    std::vector<BYTE> value(sizeof rgb);
    std::memcpy(value.data(), &rgb, sizeof rgb);
    SetPresParamInternal(target, PP_BACKGROUNDCOLOR, value);
  }

  void fontDropped(HWND topLevel, LONG x, LONG y, const std::string& name) override {
    HWND target = DropTarget(topLevel, x, y);
    if (!target) return;
    std::vector<BYTE> value(name.begin(), name.end());
    // The terminating zero is part of the stored value, so a 7-character name yields 8 bytes.
    value.push_back(0);
    SetPresParamInternal(target, PP_FONTNAMESIZE, value);
  }
};

}  // namespace

HWND WindowAtLocked(Window& top, LONG x, LONG y) { return DeepestAtLocked(top, x, y); }

InputSink& TheInputSink() {
  // Never deleted, so the reference stays valid even while other statics are destroyed at exit.
  static WindowSystemInput* sink = new WindowSystemInput;
  return *sink;
}

void InjectInput(InjectedInput input) {
  Lock lock(State().mutex);
  State().injected.push_back(std::move(input));
  for (auto& [tid, queue] : State().queues) {
    if (queue->backendThread) WakeLocked(*queue);
  }
  NotifyChangedLocked();
}

void DeliverInjectedInput() {
  InputSink& sink = TheInputSink();
  for (;;) {
    InjectedInput input;
    {
      Lock lock(State().mutex);
      if (State().injected.empty()) return;
      input = std::move(State().injected.front());
      State().injected.pop_front();
      // Counted under the same lock as the removal, so nobody holding the mutex sees an empty list
      // and a zero count while this event is still being handled.
      ++State().inputInFlight;
    }
    switch (input.kind) {
      case InjectedInput::Kind::Key:
        sink.key(input.key);
        break;
      case InjectedInput::Kind::Mouse:
        sink.mouse(input.mouse);
        break;
      case InjectedInput::Kind::Close:
        sink.closeRequested(input.topLevel);
        break;
      case InjectedInput::Kind::MoveSize:
        sink.movedOrSized(input.topLevel, input.rect);
        break;
      case InjectedInput::Kind::Color:
        sink.colorDropped(input.topLevel, input.x, input.y, input.rgb);
        break;
      case InjectedInput::Kind::Font:
        sink.fontDropped(input.topLevel, input.x, input.y, input.font);
        break;
      case InjectedInput::Kind::Task:
        if (input.task) input.task();
        break;
    }
    Lock lock(State().mutex);
    --State().inputInFlight;
    NotifyChangedLocked();
  }
}

}  // namespace pm

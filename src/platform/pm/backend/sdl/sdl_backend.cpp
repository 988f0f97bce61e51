// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/sdl_backend.cpp: the SDL2 backend: one native window for each
// top-level window of the window system, and the user's keys and mouse.
//
// The window system's pictures are shown at an integer scale: one of its units is a
// scale x scale block of display pixels. Places, sizes and the mouse are turned from one to
// the other here; the window system only ever sees units.
//
// SDL's video and event calls are made on the thread that created the backend only. The
// window system may announce windows and present pixels from any thread: those calls are
// queued under a lock and applied inside pumpEvents, which they wake.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/pm/backend/backend.h"
#include "platform/pm/backend/sdl/display.h"
#include "platform/pm/backend/sdl/native_window.h"
#include "platform/pm/backend/sdl/palette.h"
#include "platform/pm/backend/sdl/pixel_scale.h"
#include "platform/pm/backend/sdl/placement.h"
#include "platform/pm/backend/sdl/sdl_keys.h"
#include "platform/pm/backend/sdl/window_manager_hints.h"
#include "platform/pm/backend/sdl/x11_errors.h"

namespace pm {

namespace {

bool SameRect(const RECTL& a, const RECTL& b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight &&
         a.yTop == b.yTop;
}

// SDL's video subsystem, shut down with the object.
class VideoSubsystem {
 public:
  static std::unique_ptr<VideoSubsystem> Start(std::string* error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Pixels go to the window as they are: no renderer behind the window surface, which
    // would make SDL replace the native window when it first shows pixels (a window
    // replaced while shown loses the keys typed into it meanwhile).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only a desktop will do: when its display cannot be opened, SDL would otherwise fall
    // back to drawing off the screen or on the console, and nobody would see the program.
    // The desktops the environment names are the ones to try.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) {
      std::string drivers;
      if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
      if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Before SDL starts, so that the handler SDL puts back when it ends is this one (its
    // last connection may read an error as it closes), and again after, in place of
    // SDL's own.
    sdl::TolerateWindowManagerTiming();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
    sdl::TolerateWindowManagerTiming();
    return std::unique_ptr<VideoSubsystem>(new VideoSubsystem);
  }
  ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

 private:
  VideoSubsystem() = default;
};

// A top-level window of the window system. Its native window is made when it first
// shows, where it stands then: a native window moved before it was ever shown does not
// always go where it is asked to.
struct TopLevel {
  HWND hwnd = NULLHANDLE;
  std::unique_ptr<sdl::NativeWindow> native;  // none until first shown
  std::shared_ptr<WindowPixels> pixels;       // the window system's, once presented
  std::vector<PixelRect> pending;             // changed areas not shown yet
  TopLevelState state;
  RECTL reported{};  // the rectangle last told to the window system
  bool reportedMaximized = false;
  unsigned long activatedAt = 0;   // for telling overlapping windows apart on a drop
  unsigned long raisedSerial = 0;  // the window system's last raise request carried out
  // Where the inside must stand once the window manager has framed the new window (it
  // puts its frame, not the inside, where the window was asked to go); until settleUntil.
  std::optional<SDL_Point> settleAt;
  Uint32 settleUntil = 0;
  int settleTries = 0;
  // Shown maximised: where the inside goes when it is first un-maximised (the window
  // manager's own place for it counts its decorations differently).
  std::optional<SDL_Rect> settleOnRestore;
  bool shownMaximized = false;  // the window manager has maximised it
  bool reportPending = false;   // moved or sized since the window system was last told
  RECTL beforeSized{};          // the rectangle told before the last change of size
  Uint32 sizedAt = 0;           // when that change was told (0: not lately)
  // Shown without the keyboard: a window manager that gives it the keyboard before then
  // does so of its own accord (0: shown with it, or long ago).
  Uint32 shownUnfocusedUntil = 0;
  bool unminimizing = false;  // minimised by the window manager, being shown again
};

// A maximise this soon after a change of size may have been made in two steps.
constexpr Uint32 kTwoStepMaximiseMs = 500;
// Native windows settle within this time after they first show.
constexpr Uint32 kSettleMs = 2000;
// A focus change the window manager reports this soon after the backend gave a window the
// keyboard is an echo of an earlier change, not the user's.
constexpr Uint32 kFocusEchoMs = 1000;

struct OpenPalette {
  sdl::Palette palette;
  std::unique_ptr<sdl::NativeWindow> native;
  Surface picture;  // what it shows, drawn again when the window lost it
};

class SdlBackend final : public Backend {
 public:
  SdlBackend(std::unique_ptr<VideoSubsystem> video, Uint32 wakeEvent, int scale)
      : video_(std::move(video)), wakeEvent_(wakeEvent), scale_(scale), pixelScale_(scale) {
    SDL_Rect bounds{0, 0, 1024, 768};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
      bounds = SDL_Rect{0, 0, 1024, 768};
    }
    // The screen in units, so that the window system's placements fit the display.
    screenWidth_ = pixelScale_.toUnits(bounds.w);
    screenHeight_ = pixelScale_.toUnits(bounds.h);
    SDL_StartTextInput();
  }

  ~SdlBackend() override {
    if (dragCursor_) SDL_FreeCursor(dragCursor_);
    palettes_.clear();
    windows_.clear();
  }

  const char* name() const override { return "sdl"; }
  LONG screenWidth() const override { return screenWidth_; }
  LONG screenHeight() const override { return screenHeight_; }
  int scale() const override { return scale_; }

  void topLevelCreated(HWND topLevel, const TopLevelState& state) override {
    queue(Operation{Operation::Create, topLevel, state});
  }
  void topLevelChanged(HWND topLevel, const TopLevelState& state) override {
    queue(Operation{Operation::Change, topLevel, state});
  }
  void topLevelDestroyed(HWND topLevel) override {
    queue(Operation{Operation::Destroy, topLevel, {}});
  }
  void present(HWND topLevel, const std::shared_ptr<WindowPixels>& pixels,
               const std::vector<PixelRect>& changed) override {
    {
      std::lock_guard guard(mutex_);
      Presented& presented = presented_[topLevel];
      presented.pixels = pixels;
      presented.changed.insert(presented.changed.end(), changed.begin(), changed.end());
    }
    wake();
  }

  void pumpEvents(InputSink& sink, int timeoutMs) override {
    applyQueued();
    SDL_Event event;
    int got = 0;
    if (timeoutMs < 0) {
      got = SDL_WaitEvent(&event);
    } else if (timeoutMs == 0) {
      got = SDL_PollEvent(&event);
    } else {
      got = SDL_WaitEventTimeout(&event, timeoutMs);
    }
    if (got) {
      handle(event, sink);
      while (SDL_PollEvent(&event)) handle(event, sink);
    }
    for (auto& [hwnd, top] : windows_) {
      if (top.reportPending && top.native) report(top, sink);
    }
    flushPendingKey(sink);
    applyQueued();
  }

  void wake() override {
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

 private:
  struct Operation {
    enum Kind { Create, Change, Destroy } kind;
    HWND hwnd;
    TopLevelState state;
  };
  struct Presented {
    std::shared_ptr<WindowPixels> pixels;
    std::vector<PixelRect> changed;
  };

  void queue(Operation operation) {
    {
      std::lock_guard guard(mutex_);
      operations_.push_back(std::move(operation));
    }
    wake();
  }

  // --- applying what the window system asked for (backend thread) --------------------

  void applyQueued() {
    std::vector<Operation> operations;
    std::map<HWND, Presented> presented;
    {
      std::lock_guard guard(mutex_);
      operations.swap(operations_);
      presented.swap(presented_);
    }
    for (Operation& op : operations) {
      switch (op.kind) {
        case Operation::Create:
          create(op.hwnd, op.state);
          break;
        case Operation::Change:
          change(op.hwnd, op.state);
          break;
        case Operation::Destroy:
          if (auto found = windows_.find(op.hwnd);
              found != windows_.end() && found->second.native) {
            byId_.erase(found->second.native->id());
          }
          windows_.erase(op.hwnd);
          break;
      }
    }
    for (auto& [hwnd, update] : presented) {
      auto found = windows_.find(hwnd);
      if (found == windows_.end()) continue;
      TopLevel& top = found->second;
      top.pixels = std::move(update.pixels);
      top.pending.insert(top.pending.end(), update.changed.begin(), update.changed.end());
      draw(top);
    }
  }

  // Shows what changed in a window's pixels. While the thread that owns the window is
  // painting it, the areas wait for the present that follows that painting.
  void draw(TopLevel& top) {
    if (!top.native || !top.pixels) return;
    std::unique_lock pixelsLock(top.pixels->mutex, std::try_to_lock);
    if (!pixelsLock.owns_lock()) return;
    top.native->draw(top.pixels->surface, top.pending);
    top.pending.clear();
  }

  // The window system's rectangle (units, origin bottom left) on the display (pixels,
  // origin top left), and back.
  SDL_Rect toScreen(const RECTL& rect) const {
    return pixelScale_.toNative(SDL_Rect{rect.xLeft, screenHeight_ - rect.yTop,
                                         rect.xRight - rect.xLeft, rect.yTop - rect.yBottom});
  }
  RECTL fromScreen(const SDL_Rect& native) const {
    const SDL_Rect r = pixelScale_.toUnits(native);
    return RECTL{r.x, screenHeight_ - (r.y + r.h), r.x + r.w, screenHeight_ - r.y};
  }

  void create(HWND hwnd, const TopLevelState& state) {
    if (windows_.count(hwnd)) {
      change(hwnd, state);
      return;
    }
    TopLevel& top = windows_[hwnd];
    top.hwnd = hwnd;
    top.state = state;
    top.reported = state.rect;
    if (state.visible) realize(top);
  }

  sdl::NativeWindow* nativeOf(HWND hwnd) {
    auto found = windows_.find(hwnd);
    return found == windows_.end() ? nullptr : found->second.native.get();
  }

  // The frame that palettes stay above: the first frame without an owner.
  sdl::NativeWindow* mainFrameNative() {
    for (auto& [hwnd, top] : windows_) {
      if (top.native && top.state.kind == TopLevelKind::Frame && !top.state.owner) {
        return top.native.get();
      }
    }
    return nullptr;
  }

  static sdl::WindowRole RoleOf(TopLevelKind kind) {
    switch (kind) {
      case TopLevelKind::Dialog:
        return sdl::WindowRole::Dialog;
      case TopLevelKind::MessageBox:
        return sdl::WindowRole::ModalDialog;
      case TopLevelKind::Frame:
        break;
    }
    return sdl::WindowRole::Normal;
  }

  void realize(TopLevel& top) {
    const TopLevelState& state = top.state;
    // A window shown maximised is made at the place it goes back to, which the window
    // manager keeps for un-maximising it.
    const SDL_Rect r = toScreen(state.maximized ? state.restored : state.rect);
    std::string error;
    auto native = sdl::NativeWindow::Create(state.titleUtf8, r.x, r.y, r.w, r.h,
                                            state.resizable, scale_, &error);
    if (!native) {
      std::fprintf(stderr, "Kestrand/2: cannot open a window: %s\n", error.c_str());
      return;
    }
    top.native = std::move(native);
    top.reported = state.rect;
    top.reportedMaximized = state.maximized;
    byId_[top.native->id()] = top.hwnd;
    top.native->setIcon(state.icon);
    sdl::WindowHints hints;
    hints.role = RoleOf(state.kind);
    if (sdl::NativeWindow* owner = nativeOf(state.owner)) hints.owner = owner->handle();
    hints.resizable = state.resizable;
    // Only the window the window system makes active takes the keyboard when it appears
    // (a progress window opening beside a modal dialog leaves the dialog its keys).
    hints.focusWhenShown = state.active;
    sdl::DescribeToWindowManager(top.native->handle(), hints);
    draw(top);
    top.native->setVisible(true);
    if (state.maximized) {
      top.native->setMaximized(true);
      top.settleOnRestore = r;
    } else {
      top.settleAt = SDL_Point{r.x, r.y};
      top.settleUntil = SDL_GetTicks() + kSettleMs;
      top.settleTries = 0;
    }
    top.raisedSerial = state.raiseSerial;
    if (state.active) raise(top);
    top.shownUnfocusedUntil = state.active ? 0 : SDL_GetTicks() + kSettleMs;
  }

  void raise(TopLevel& top) {
    top.native->raise();
    focusAsked_ = top.native->id();
    focusAskedAt_ = SDL_GetTicks();
    focusReasserted_ = false;
    holdFocusAsked_ = false;
  }

  void change(HWND hwnd, const TopLevelState& state) {
    auto found = windows_.find(hwnd);
    if (found == windows_.end()) return;
    TopLevel& top = found->second;
    if (!top.native) {
      top.state = state;
      top.reported = state.rect;
      if (state.visible) realize(top);
      return;
    }
    top.native->setTitle(state.titleUtf8);
    top.native->setIcon(state.icon);
    if (state.resizable != top.state.resizable) top.native->setResizable(state.resizable);
    if (state.maximized != top.state.maximized) top.native->setMaximized(state.maximized);
    // A rectangle that merely echoes what the screen reported is not applied again, so a
    // window manager that shifts windows cannot start a loop of moves.
    if (!state.maximized && !top.native->maximized() && !SameRect(state.rect, top.state.rect) &&
        !SameRect(state.rect, top.reported)) {
      const SDL_Rect r = toScreen(state.rect);
      top.native->place(r.x, r.y, r.w, r.h);
    }
    const bool shownNow = state.visible && !top.state.visible;
    top.native->setVisible(state.visible);
    if (shownNow) top.shownUnfocusedUntil = state.active ? 0 : SDL_GetTicks() + kSettleMs;
    // Raised once for each request of the window system, never for an echo of the window
    // manager's own activation.
    if (state.visible &&
        (state.raiseSerial != top.raisedSerial || (shownNow && state.active))) {
      top.raisedSerial = state.raiseSerial;
      raise(top);
    }
    top.state = state;
  }

  // --- input (backend thread) -------------------------------------------------------

  TopLevel* topLevelOf(Uint32 windowId) {
    auto id = byId_.find(windowId);
    if (id == byId_.end()) return nullptr;
    auto found = windows_.find(id->second);
    if (found == windows_.end() || !found->second.native ||
        found->second.native->id() != windowId) {
      return nullptr;
    }
    return &found->second;
  }

  // The shown top-level window the window system has active, if any.
  TopLevel* activeTopLevel() {
    for (auto& [hwnd, top] : windows_) {
      if (top.native && top.state.active && top.state.visible) return &top;
    }
    return nullptr;
  }

  OpenPalette* paletteOf(Uint32 windowId) {
    for (auto& [kind, open] : palettes_) {
      if (open.native->id() == windowId) return &open;
    }
    return nullptr;
  }

  void handle(const SDL_Event& event, InputSink& sink) {
    if (event.type == wakeEvent_) {
      wakePending_ = false;
      return;
    }
    if (event.type != SDL_TEXTINPUT) {
      flushPendingKey(sink);
      if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) lastKeyCharacter_ = 0;
    }
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(event.key, sink);
        break;
      case SDL_TEXTINPUT:
        text(event.text.text, sink);
        break;
      case SDL_MOUSEMOTION:
        mouse(event.motion.windowID, event.motion.x, event.motion.y, MouseAction::Move, sink);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          const MouseAction action =
              event.button.clicks % 2 == 0 ? MouseAction::DoubleClick : MouseAction::Down;
          mouse(event.button.windowID, event.button.x, event.button.y, action, sink);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
          mouse(event.button.windowID, event.button.x, event.button.y, MouseAction::Up, sink);
        }
        break;
      case SDL_MOUSEWHEEL: {
        const int notches =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0) break;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        mouse(event.wheel.windowID, x, y, MouseAction::Wheel, sink, notches);
        break;
      }
      case SDL_WINDOWEVENT:
        window(event.window, sink);
        break;
      default:
        break;
    }
  }

  void key(const SDL_KeyboardEvent& e, InputSink& sink) {
    const bool pressed = e.type == SDL_KEYDOWN;
    const Uint16 mod = e.keysym.mod;
    // Ctrl+Alt+C and Ctrl+Alt+F open the palettes; the program never sees them.
    if ((mod & KMOD_CTRL) && (mod & KMOD_ALT) &&
        (e.keysym.scancode == SDL_SCANCODE_C || e.keysym.scancode == SDL_SCANCODE_F)) {
      if (pressed && !e.repeat) {
        togglePalette(e.keysym.scancode == SDL_SCANCODE_C ? sdl::PaletteKind::Colour
                                                          : sdl::PaletteKind::Font);
      }
      return;
    }
    if (paletteOf(e.windowID)) return;
    // Alt+F4 closes the window, as window managers do; without one it still works.
    if (e.keysym.scancode == SDL_SCANCODE_F4 && (mod & KMOD_ALT) &&
        !(mod & (KMOD_CTRL | KMOD_SHIFT))) {
      if (TopLevel* top = topLevelOf(e.windowID); top && pressed && !e.repeat) {
        sink.closeRequested(top->hwnd);
      }
      return;
    }
    KeyInput input =
        sdl::TranslateKey(e.keysym.scancode, e.keysym.sym, mod, pressed, e.repeat != 0);
    if (pressed && (input.flags & KC_CHAR) && !(input.flags & KC_CTRL) &&
        !(input.flags & KC_VIRTUALKEY)) {
      // The text-input event that follows tells the character the layout really gives.
      pendingKey_ = input;
      return;
    }
    // A character key that needs no text input (Space, Ctrl+C): its text, if SDL sends
    // one, is not a second key.
    lastKeyCharacter_ = pressed && (input.flags & KC_CHAR) ? input.character : 0;
    sink.key(input);
  }

  void text(const char* utf8, InputSink& sink) {
    if (pendingKey_) {
      KeyInput input = *pendingKey_;
      pendingKey_.reset();
      sdl::ApplyTextInput(input, utf8);
      sink.key(input);
      return;
    }
    const std::optional<KeyInput> input = sdl::KeyFromTextInput(utf8);
    const USHORT previous = lastKeyCharacter_;
    lastKeyCharacter_ = 0;
    if (input && input->character != previous) sink.key(*input);
  }

  void flushPendingKey(InputSink& sink) {
    if (!pendingKey_) return;
    const KeyInput input = *pendingKey_;
    pendingKey_.reset();
    // Its text input may still come with the next batch of events: that one is not new.
    lastKeyCharacter_ = input.character;
    sink.key(input);
  }

  void mouse(Uint32 windowId, int x, int y, MouseAction action, InputSink& sink,
             int wheel = 0) {
    if (action == MouseAction::Wheel && paletteOf(windowId)) return;
    if (OpenPalette* open = paletteOf(windowId); open || drag_) {
      paletteMouse(open, x, y, action, sink);
      return;
    }
    TopLevel* top = topLevelOf(windowId);
    if (!top) return;
    const POINTL point = pixelScale_.pointInWindow(x, y, top->native->frame().h);
    MouseInput input;
    input.topLevel = top->hwnd;
    input.x = point.x;
    input.y = point.y;
    input.action = action;
    input.keyFlags = sdl::ShiftFlagsOf(static_cast<Uint16>(SDL_GetModState()));
    input.wheel = wheel;
    sink.mouse(input);
  }

  void window(const SDL_WindowEvent& e, InputSink& sink) {
    if (OpenPalette* open = paletteOf(e.windowID)) {
      if (e.event == SDL_WINDOWEVENT_CLOSE) {
        palettes_.erase(open->palette.kind());
      } else if (e.event == SDL_WINDOWEVENT_EXPOSED) {
        if (!open->native->refresh()) open->native->show(open->picture);
        open->native->focusIfPending();
      }
      return;
    }
    TopLevel* top = topLevelOf(e.windowID);
    if (!top) return;
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        sink.closeRequested(top->hwnd);
        break;
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED: {
        if (e.event == SDL_WINDOWEVENT_RESTORED && top->unminimizing) {
          // A window shown again after a minimise comes up above the others: the active
          // window goes back on top.
          top->unminimizing = false;
          if (TopLevel* active = activeTopLevel(); active && active != top) {
            raise(*active);
            holdFocusAsked_ = true;
          }
        }
        if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The window's surface is made anew: what it showed is drawn again.
          top->native->forget();
          draw(*top);
        }
        // (SDL may call the first showing a restore, before the window manager has
        // maximised the window at all: only a window seen larger counts.)
        if (top->settleOnRestore && top->native->maximized()) {
          const SDL_Rect now = top->native->frame();
          if (now.w > top->settleOnRestore->w || now.h > top->settleOnRestore->h) {
            top->shownMaximized = true;
          }
        }
        if (e.event == SDL_WINDOWEVENT_RESTORED && top->settleOnRestore &&
            top->shownMaximized && !top->native->maximized()) {
          const SDL_Rect back = *top->settleOnRestore;
          top->settleAt = SDL_Point{back.x, back.y};
          top->settleOnRestore.reset();
          top->settleUntil = SDL_GetTicks() + kSettleMs;
          top->settleTries = 0;
          // While it still has its maximised size, the moves that follow tell where the
          // window manager put it back.
          const SDL_Rect now = top->native->frame();
          if (now.w != back.w || now.h != back.h || sdl::HalfMaximized(top->native->handle())) {
            break;
          }
        }
        if (settle(*top)) break;
        // Told once the events at hand are handled: a window manager that maximises in
        // two steps has said so by then.
        top->reportPending = true;
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        top->activatedAt = ++activations_;
        focusGained(*top, sink);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (!top->native->refresh()) draw(*top);
        top->native->focusIfPending();
        break;
      case SDL_WINDOWEVENT_SHOWN:
        top->native->focusIfPending();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        // A dialog or message box is never minimised on its own (openbox offers the
        // button whatever the hints say): hidden, it would leave its owner disabled and
        // nothing on the taskbar to bring it back. Openbox minimises the owner's other
        // dialogs with it, and the last one shown again would take the keyboard: the
        // active window is raised after each, and a focus change soon after is an echo.
        if (top->state.kind != TopLevelKind::Frame) {
          top->unminimizing = true;
          top->native->unminimize();
          if (TopLevel* active = activeTopLevel()) {
            raise(*active);
            holdFocusAsked_ = true;
          }
        }
        break;
      default:
        break;
    }
  }

  // Tells the window system where the window manager put the window, unless it is half
  // way between its normal and its maximised place.
  void report(TopLevel& top, InputSink& sink) {
    top.reportPending = false;
    if (sdl::HalfMaximized(top.native->handle())) return;
    const SDL_Rect frame = top.native->frame();
    const RECTL rect = fromScreen(frame);
    const bool maximized = top.native->maximized();
    if ((SameRect(rect, top.reported) && maximized == top.reportedMaximized) ||
        !top.state.visible) {
      return;
    }
    const Uint32 now = SDL_GetTicks();
    if (maximized && !top.reportedMaximized && top.sizedAt &&
        !SDL_TICKS_PASSED(now, top.sizedAt + kTwoStepMaximiseMs)) {
      // A window manager that maximises one way first has had that step told as a new
      // size: the place to go back to is the one before it.
      sink.movedOrSized(top.hwnd, top.beforeSized, false);
    }
    top.sizedAt = 0;
    if (!maximized && !top.reportedMaximized &&
        (rect.xRight - rect.xLeft != top.reported.xRight - top.reported.xLeft ||
         rect.yTop - rect.yBottom != top.reported.yTop - top.reported.yBottom)) {
      top.beforeSized = top.reported;
      top.sizedAt = now ? now : 1;
    }
    top.reported = rect;
    top.reportedMaximized = maximized;
    // A size that is no whole number of units becomes the nearest one, so that the picture
    // fills the window. Only once for each new size: a window manager that insists on its
    // own size cannot start a loop.
    const SDL_Rect whole = toScreen(rect);
    if (!maximized && (whole.w != frame.w || whole.h != frame.h)) {
      top.native->resize(whole.w, whole.h);
    }
    sink.movedOrSized(top.hwnd, rect, maximized);
  }

  // A new window framed by the window manager: its inside goes where it was asked to be,
  // all of it on the screen. True while it is still being put there (what the window
  // manager did meanwhile is not told to the window system, so nothing drifts).
  bool settle(TopLevel& top) {
    if (!top.settleAt) return false;
    if (SDL_TICKS_PASSED(SDL_GetTicks(), top.settleUntil) || top.native->maximized()) {
      top.settleAt.reset();
      return false;
    }
    const SDL_Rect frame = top.native->frame();
    const SDL_Rect wanted =
        sdl::KeepOnScreen(SDL_Rect{top.settleAt->x, top.settleAt->y, frame.w, frame.h},
                          top.native->decorations(), usableScreen(), scale_);
    if (wanted.x == frame.x && wanted.y == frame.y && wanted.w == frame.w &&
        wanted.h == frame.h) {
      top.settleAt.reset();
      return false;
    }
    if (++top.settleTries > 3) {
      top.settleAt.reset();
      return false;
    }
    if (wanted.w != frame.w || wanted.h != frame.h) top.native->resize(wanted.w, wanted.h);
    top.native->move(wanted.x, wanted.y);
    return true;
  }

  SDL_Rect usableScreen() const {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
      if (SDL_GetDisplayBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
        r = SDL_Rect{0, 0, pixelScale_.toNative(screenWidth_),
                     pixelScale_.toNative(screenHeight_)};
      }
    }
    return r;
  }

  // The window manager gave a window the keyboard. When that is the window the window
  // system has active already, nothing changes. Shortly after the backend gave another
  // window the keyboard, or shortly after this one was shown without it, it is an echo or
  // the window manager's own choice for a new window: the window system's choice is put
  // back once, never passed on, so the two cannot bounce the focus between them.
  // Otherwise the user chose it.
  void focusGained(TopLevel& top, InputSink& sink) {
    const Uint32 id = top.native->id();
    if (top.state.active) {
      if (id == focusAsked_ && !holdFocusAsked_) focusAsked_ = 0;
      return;
    }
    // A window shown without the keyboard (a progress window opening beside a modal
    // dialog) that some window managers focus anyway, whenever they get to it: the active
    // window gets the keyboard back, once.
    if (top.shownUnfocusedUntil && !SDL_TICKS_PASSED(SDL_GetTicks(), top.shownUnfocusedUntil)) {
      top.shownUnfocusedUntil = 0;
      if (TopLevel* active = activeTopLevel()) raise(*active);
      return;
    }
    if (focusAsked_ && focusAsked_ != id &&
        !SDL_TICKS_PASSED(SDL_GetTicks(), focusAskedAt_ + kFocusEchoMs)) {
      if (!focusReasserted_) {
        focusReasserted_ = true;
        if (TopLevel* asked = topLevelOf(focusAsked_); asked && asked->state.active) {
          asked->native->raise();
        }
      }
      return;
    }
    focusAsked_ = 0;
    sink.activated(top.hwnd);
  }

  // --- palettes ----------------------------------------------------------------------

  void togglePalette(sdl::PaletteKind kind) {
    if (palettes_.erase(kind)) return;
    sdl::Palette palette(kind, scale_);
    std::string error;
    const int x = kind == sdl::PaletteKind::Colour ? 40 : 80;
    // The palette is drawn at the display's scale already: shown pixel for pixel.
    auto native = sdl::NativeWindow::Create(palette.title(), x, 60, palette.width(),
                                            palette.height(), false, 1, &error);
    if (!native) {
      std::fprintf(stderr, "Kestrand/2: cannot open the palette: %s\n", error.c_str());
      return;
    }
    sdl::WindowHints hints;
    hints.role = sdl::WindowRole::Utility;
    if (sdl::NativeWindow* frame = mainFrameNative()) hints.owner = frame->handle();
    sdl::DescribeToWindowManager(native->handle(), hints);
    Surface picture = palette.paint(-1);
    native->show(picture);
    native->setVisible(true);
    native->raise();
    palettes_.emplace(kind,
                      OpenPalette{std::move(palette), std::move(native), std::move(picture)});
  }

  // A drag starts on a palette item and ends where the button is let go.
  void paletteMouse(OpenPalette* open, int x, int y, MouseAction action, InputSink& sink) {
    if ((action == MouseAction::Down || action == MouseAction::DoubleClick) && open) {
      const int item = open->palette.itemAt(x, open->palette.height() - 1 - y);
      if (item < 0) return;
      drag_ = Drag{open->palette.kind(), item};
      open->picture = open->palette.paint(item);
      open->native->show(open->picture);
      SDL_CaptureMouse(SDL_TRUE);
      if (!dragCursor_) dragCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      if (dragCursor_) SDL_SetCursor(dragCursor_);
      return;
    }
    if (action != MouseAction::Up || !drag_) return;
    const Drag drag = *drag_;
    drag_.reset();
    SDL_CaptureMouse(SDL_FALSE);
    SDL_SetCursor(SDL_GetDefaultCursor());
    auto source = palettes_.find(drag.kind);
    if (source == palettes_.end()) return;
    source->second.picture = source->second.palette.paint(-1);
    source->second.native->show(source->second.picture);
    int screenX = 0, screenY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    dropAt(source->second.palette.items()[static_cast<size_t>(drag.item)], drag.kind, screenX,
           screenY, sink);
  }

  void dropAt(const sdl::PaletteItem& item, sdl::PaletteKind kind, int screenX, int screenY,
              InputSink& sink) {
    for (const auto& [k, open] : palettes_) {
      if (open.native->contains(screenX, screenY)) return;  // dropped back on a palette
    }
    TopLevel* target = nullptr;
    for (auto& [hwnd, top] : windows_) {
      if (top.native && top.native->contains(screenX, screenY) &&
          (!target || top.activatedAt > target->activatedAt)) {
        target = &top;
      }
    }
    if (!target) return;
    const SDL_Rect frame = target->native->frame();
    const POINTL at = pixelScale_.pointInWindow(screenX - frame.x, screenY - frame.y, frame.h);
    if (kind == sdl::PaletteKind::Colour) {
      sink.colorDropped(target->hwnd, at.x, at.y, item.rgb);
    } else {
      sink.fontDropped(target->hwnd, at.x, at.y, item.fontName);
    }
  }

  struct Drag {
    sdl::PaletteKind kind;
    int item;
  };

  std::unique_ptr<VideoSubsystem> video_;
  const Uint32 wakeEvent_;
  const int scale_;
  const sdl::PixelScale pixelScale_;
  LONG screenWidth_ = 1024;
  LONG screenHeight_ = 768;

  std::mutex mutex_;  // guards operations_ and presented_, filled from any thread
  std::vector<Operation> operations_;
  std::map<HWND, Presented> presented_;
  std::atomic<bool> wakePending_{false};

  std::map<HWND, TopLevel> windows_;
  std::map<Uint32, HWND> byId_;
  std::map<sdl::PaletteKind, OpenPalette> palettes_;
  std::optional<KeyInput> pendingKey_;
  USHORT lastKeyCharacter_ = 0;  // of a key delivered before its text input came
  std::optional<Drag> drag_;
  SDL_Cursor* dragCursor_ = nullptr;
  unsigned long activations_ = 0;
  Uint32 focusAsked_ = 0;  // the window last given the keyboard, until it has it
  Uint32 focusAskedAt_ = 0;
  bool focusReasserted_ = false;
  // The window given the keyboard stays asked for all the echo time, even once it has it
  // (the window manager is still showing other windows again that may take it).
  bool holdFocusAsked_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  if (const auto message =
          sdl::NoDisplayMessage(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
    if (error) *error = *message;
    return nullptr;
  }
  std::string reason;
  std::unique_ptr<VideoSubsystem> video = VideoSubsystem::Start(&reason);
  if (!video) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) reason = std::string("DISPLAY is ") + display + ": " + reason;
    if (error) *error = sdl::DisplayFailedMessage(reason);
    return nullptr;
  }
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent == static_cast<Uint32>(-1)) {
    if (error) *error = sdl::DisplayFailedMessage("no event number left for waking");
    return nullptr;
  }
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  const int scale = sdl::ChooseScale(std::getenv("KESTRAND_SCALE"), dpi);
  return std::make_unique<SdlBackend>(std::move(video), wakeEvent, scale);
}

}  // namespace pm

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
#include "platform/pm/backend/sdl/sdl_keys.h"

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = SDL_GetError();
      return nullptr;
    }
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
  RECTL reported{};               // the rectangle last told to the window system
  unsigned long activatedAt = 0;  // for telling overlapping windows apart on a drop
};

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

  void realize(TopLevel& top) {
    const TopLevelState& state = top.state;
    const SDL_Rect r = toScreen(state.rect);
    std::string error;
    auto native = sdl::NativeWindow::Create(state.titleUtf8, r.x, r.y, r.w, r.h,
                                            state.resizable, scale_, &error);
    if (!native) {
      std::fprintf(stderr, "Kestrand/2: cannot open a window: %s\n", error.c_str());
      return;
    }
    top.native = std::move(native);
    top.reported = state.rect;
    byId_[top.native->id()] = top.hwnd;
    top.native->setIcon(state.icon);
    draw(top);
    top.native->setVisible(true);
    if (state.active) top.native->raise();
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
    // A rectangle that merely echoes what the screen reported is not applied again, so a
    // window manager that shifts windows cannot start a loop of moves.
    if (!SameRect(state.rect, top.state.rect) && !SameRect(state.rect, top.reported)) {
      const SDL_Rect r = toScreen(state.rect);
      top.native->place(r.x, r.y, r.w, r.h);
    }
    top.native->setVisible(state.visible);
    if (state.visible && state.active && !top.state.active) top.native->raise();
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

  void mouse(Uint32 windowId, int x, int y, MouseAction action, InputSink& sink) {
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
    sink.mouse(input);
  }

  void window(const SDL_WindowEvent& e, InputSink& sink) {
    if (OpenPalette* open = paletteOf(e.windowID)) {
      if (e.event == SDL_WINDOWEVENT_CLOSE) {
        palettes_.erase(open->palette.kind());
      } else if (e.event == SDL_WINDOWEVENT_EXPOSED) {
        if (!open->native->refresh()) open->native->show(open->picture);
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
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // The window's surface is made anew: what it showed is drawn again.
          top->native->forget();
          draw(*top);
        }
        const SDL_Rect frame = top->native->frame();
        const RECTL rect = fromScreen(frame);
        if (!SameRect(rect, top->reported) && top->state.visible) {
          top->reported = rect;
          // A size that is no whole number of units becomes the nearest one, so that the
          // picture fills the window. Only once for each new size: a window manager that
          // insists on its own size cannot start a loop.
          const SDL_Rect whole = toScreen(rect);
          if (whole.w != frame.w || whole.h != frame.h) top->native->resize(whole.w, whole.h);
          sink.movedOrSized(top->hwnd, rect);
        }
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        top->activatedAt = ++activations_;
        sink.activated(top->hwnd);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        if (!top->native->refresh()) draw(*top);
        break;
      default:
        break;
    }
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

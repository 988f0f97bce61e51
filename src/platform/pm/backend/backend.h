// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/backend.h: what the window system needs from a screen: native
// windows for its top-level windows, the pixels shown in them, and the user's input.
//
// The window system calls the notification methods from any thread; the backend applies
// them on its own thread, the one that created it (the main thread), inside pumpEvents.
// Only that thread calls pumpEvents.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm {

// A window's icon: width x height pixels 0xAARRGGBB, rows from the top, alpha 0 where the
// icon is transparent.
struct IconPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// What kind of top-level window it is, for the window manager's decorations and stacking.
enum class TopLevelKind { Frame, Dialog, MessageBox };

// The pixels of one top-level window: the only copy the window system keeps. The thread
// that owns the window draws into it holding the lock for the whole of each painting;
// the backend and screenshots read it holding the lock. The lock is never held while
// waiting for anything else (the backend only tries it, and tries again at the next
// present, which every painting is followed by).
struct WindowPixels {
  std::recursive_mutex mutex;
  Surface surface;
};

// A rectangle of a window's pixels: x, y from the top left, in pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The state of a top-level window (frame, dialog, message box) as the screen shows it.
struct TopLevelState {
  std::string titleUtf8;  // empty: the desktop shows the program's name
  TopLevelKind kind = TopLevelKind::Frame;
  HWND owner = NULLHANDLE;  // the top-level window it belongs to (kept above it)
  RECTL rect{};             // in screen pixels, origin bottom left of the screen
  bool visible = false;
  bool resizable = false;  // a size border
  bool minMaxButtons = false;
  bool active = false;
  bool maximized = false;
  RECTL restored{};  // maximised: the rectangle it goes back to (else the same as rect)
  // Changes each time the window system brings the window forward and gives it the
  // keyboard; the backend raises the native window once for each new value.
  unsigned long raiseSerial = 0;
  std::shared_ptr<const IconPixels> icon;  // none: the desktop's own
};

// One key press or release, already in the window system's terms.
struct KeyInput {
  USHORT flags = 0;  // KC_*; KC_KEYUP for a release
  UCHAR scanCode = 0;
  USHORT character = 0;  // code page 850, 0 when none
  USHORT virtualKey = 0;
  UCHAR repeat = 1;
};

enum class MouseAction { Move, Down, Up, DoubleClick, Wheel };

struct MouseInput {
  HWND topLevel = NULLHANDLE;
  LONG x = 0, y = 0;  // in the top-level window, origin bottom left
  MouseAction action = MouseAction::Move;
  USHORT keyFlags = 0;  // KC_SHIFT, KC_CTRL, KC_ALT
  LONG wheel = 0;       // Wheel: notches turned, positive away from the user (up)
};

// Where the backend delivers what the user did. Called on the backend's thread.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void key(const KeyInput& key) = 0;
  virtual void mouse(const MouseInput& mouse) = 0;
  virtual void closeRequested(HWND topLevel) = 0;
  // The window manager moved, sized, maximised or restored the window.
  virtual void movedOrSized(HWND topLevel, const RECTL& rect, bool maximized) = 0;
  virtual void activated(HWND topLevel) = 0;
  // A colour (0xRRGGBB) or a font name dropped at a point of a top-level window.
  virtual void colorDropped(HWND topLevel, LONG x, LONG y, ULONG rgb) = 0;
  virtual void fontDropped(HWND topLevel, LONG x, LONG y, const std::string& name) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The backend that KESTRAND_BACKEND names (headless or sdl; sdl by default). When sdl
  // is asked for and no display can be opened, returns nullptr and sets *error to a
  // message for the user.
  static std::unique_ptr<Backend> Create(std::string* error);

  virtual const char* name() const = 0;
  virtual LONG screenWidth() const = 0;
  virtual LONG screenHeight() const = 0;
  virtual int scale() const = 0;  // integer pixel scale for high-DPI displays

  virtual void topLevelCreated(HWND topLevel, const TopLevelState& state) = 0;
  virtual void topLevelChanged(HWND topLevel, const TopLevelState& state) = 0;
  virtual void topLevelDestroyed(HWND topLevel) = 0;
  // The areas of the window's pixels that changed since the last present: the backend
  // shows them (and only them), reading the pixels under their lock.
  virtual void present(HWND topLevel, const std::shared_ptr<WindowPixels>& pixels,
                       const std::vector<PixelRect>& changed) = 0;
  // Shows a whole picture of its own (tests and demos).
  void present(HWND topLevel, Surface picture) {
    auto pixels = std::make_shared<WindowPixels>();
    const PixelRect whole{0, 0, picture.width(), picture.height()};
    pixels->surface = std::move(picture);
    present(topLevel, pixels, {whole});
  }

  // Delivers pending native input to sink, waiting at most timeoutMs (0: do not wait;
  // negative: until something arrives or wake() is called).
  virtual void pumpEvents(InputSink& sink, int timeoutMs) = 0;
  // Thread-safe: makes a waiting pumpEvents return.
  virtual void wake() = 0;
};

std::unique_ptr<Backend> CreateHeadlessBackend(LONG width, LONG height);
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);

}  // namespace pm

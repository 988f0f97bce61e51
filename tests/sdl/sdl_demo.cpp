// SPDX-License-Identifier: GPL-3.0-or-later
// tests/sdl/sdl_demo.cpp: a frame with two pale yellow panes drawn straight on the SDL
// backend. Tab moves the focus between the panes, F2 opens a dialog from another thread,
// Esc or the close button ends it, a click selects the line under it. It prints what
// happened, one line each, for the smoke test: "shown", "focus left|right", "dialog shown",
// "click X,Y" (in the frame, origin bottom left) with "select left|right LINE", "closed".
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/pm/backend/backend.h"
#include "platform/pm/paint/font.h"
#include "platform/pm/paint/painter.h"

namespace {

constexpr HWND kFrame = 100;
constexpr HWND kDialog = 200;
constexpr const char* kTitle = "Kestrand/2 version 1.1 - by Morvathelin";
constexpr LONG kLineHeight = 16;

// A pane's box in a frame of that size; its lines start 2 below the top.
RECTL PaneBox(int pane, int width, int height) {
  const LONG half = width / 2;
  return RECTL{pane * half + 4, 30, (pane + 1) * half - 4, height - 4};
}

// The window system's pictures are one pixel a unit; the backend enlarges them.
pm::Surface PaintFrame(int width, int height, bool rightFocused, int cursorLine) {
  pm::Surface s(width, height, 0xCCCCCC);
  pm::Painter p(s, RECTL{0, 0, width, height}, RECTL{0, 0, width, height});
  const auto font = pm::Font::Get("8.Courier", 1);
  const LONG lineHeight = kLineHeight;
  const char* lines[] = {"..          \xB3<DIR>   \xB3 1.01.94 \xB3 12:00",
                         "KESTRAND INI\xB3    1024\xB3 3.12.95 \xB3 09:41"};
  for (int pane = 0; pane < 2; ++pane) {
    const RECTL box = PaneBox(pane, width, height);
    p.fillRect(box, 0xFFFFCC);
    p.frameRect(box, 0x808080);
    LONG top = box.yTop - 2;
    for (const char* line : lines) {
      p.drawTextAt(box.xLeft + 3, top, line, *font, 0);
      top -= lineHeight;
    }
    if ((pane == 1) == rightFocused) {
      // The cursor item of the focused pane.
      const LONG top = box.yTop - 2 - cursorLine * lineHeight;
      p.frameRect(RECTL{box.xLeft + 1, top - lineHeight, box.xRight - 1, top}, 0x000000, 2);
    }
  }
  return s;
}

class Demo : public pm::InputSink {
 public:
  explicit Demo(pm::Backend& backend) : backend_(backend) {}

  void start() {
    pm::TopLevelState state;
    state.titleUtf8 = kTitle;
    const LONG w = 640, h = 400;
    const LONG x = (backend_.screenWidth() - w) / 2, y = (backend_.screenHeight() - h) / 2;
    state.rect = RECTL{x, y, x + w, y + h};
    state.visible = state.resizable = state.minMaxButtons = state.active = true;
    rect_ = state.rect;
    backend_.topLevelCreated(kFrame, state);
    repaint();
    say("shown");
  }

  bool done() const { return done_; }

  void key(const pm::KeyInput& key) override {
    if (key.flags & KC_KEYUP) return;
    if (key.virtualKey == VK_TAB || key.virtualKey == VK_BACKTAB) {
      rightFocused_ = !rightFocused_;
      repaint();
      say(rightFocused_ ? "focus right" : "focus left");
    } else if (key.virtualKey == VK_ESC) {
      close();
    } else if (key.virtualKey == VK_F2 && !worker_.joinable()) {
      // Windows made by another thread go through the backend's queue.
      worker_ = std::thread([this] {
        pm::TopLevelState state;
        state.titleUtf8 = "Demo dialog";
        state.rect =
            RECTL{rect_.xLeft + 40, rect_.yBottom + 40, rect_.xLeft + 340, rect_.yBottom + 160};
        state.visible = state.active = true;
        backend_.topLevelCreated(kDialog, state);
        backend_.present(kDialog, pm::Surface(300, 120, 0xCCCCCC));
        say("dialog shown");
      });
    }
  }
  void mouse(const pm::MouseInput& mouse) override {
    if (mouse.topLevel != kFrame || mouse.action != pm::MouseAction::Down) return;
    const int width = rect_.xRight - rect_.xLeft, height = rect_.yTop - rect_.yBottom;
    std::printf("click %d,%d\n", static_cast<int>(mouse.x), static_cast<int>(mouse.y));
    for (int pane = 0; pane < 2; ++pane) {
      const RECTL box = PaneBox(pane, width, height);
      if (mouse.x < box.xLeft || mouse.x >= box.xRight || mouse.y < box.yBottom ||
          mouse.y >= box.yTop - 2) {
        continue;
      }
      const int line = static_cast<int>((box.yTop - 3 - mouse.y) / kLineHeight);
      rightFocused_ = pane == 1;
      cursorLine_ = line;
      repaint();
      std::printf("select %s %d\n", pane == 1 ? "right" : "left", line);
    }
    std::fflush(stdout);
  }
  void closeRequested(HWND) override { close(); }
  void movedOrSized(HWND hwnd, const RECTL& rect, bool) override {
    if (hwnd != kFrame) return;
    rect_ = rect;
    repaint();
  }
  void activated(HWND) override {}
  void colorDropped(HWND, LONG x, LONG y, ULONG rgb) override {
    std::printf("colour %06X at %d,%d\n", static_cast<unsigned>(rgb), static_cast<int>(x),
                static_cast<int>(y));
    std::fflush(stdout);
  }
  void fontDropped(HWND, LONG x, LONG y, const std::string& name) override {
    std::printf("font %s at %d,%d\n", name.c_str(), static_cast<int>(x), static_cast<int>(y));
    std::fflush(stdout);
  }

  ~Demo() override {
    if (worker_.joinable()) worker_.join();
  }

 private:
  static void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
  }
  void repaint() {
    backend_.present(kFrame, PaintFrame(rect_.xRight - rect_.xLeft, rect_.yTop - rect_.yBottom,
                                        rightFocused_, cursorLine_));
  }
  void close() {
    if (worker_.joinable()) worker_.join();
    backend_.topLevelDestroyed(kFrame);
    done_ = true;
    say("closed");
  }

  pm::Backend& backend_;
  RECTL rect_{};
  bool rightFocused_ = false;
  int cursorLine_ = 0;
  bool done_ = false;
  std::thread worker_;
};

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<pm::Backend> backend = pm::CreateSdlBackend(&error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  Demo demo(*backend);
  demo.start();
  while (!demo.done()) backend->pumpEvents(demo, -1);
  backend->pumpEvents(demo, 0);
  return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/headless_backend.cpp: a screen that nobody sees: it keeps the state
// of the top-level windows; input comes only from the script driver, which hands it over
// through the window system.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/pm/backend/backend.h"

namespace pm {

namespace {

// Stores the latest state of each top-level window in a map and shows no pixels. Window
// announcements, pumpEvents and wake share one mutex. pumpEvents hands nothing to its InputSink:
// it only waits until wake has set woken_ or the time runs out, then clears the flag for the next
// round.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(LONG width, LONG height) : width_(width), height_(height) {}

  const char* name() const override { return "headless"; }
  LONG screenWidth() const override { return width_; }
  LONG screenHeight() const override { return height_; }
  int scale() const override { return 1; }

  void topLevelCreated(HWND topLevel, const TopLevelState& state) override {
    std::lock_guard lock(mutex_);
    windows_[topLevel] = state;
  }
  void topLevelChanged(HWND topLevel, const TopLevelState& state) override {
    std::lock_guard lock(mutex_);
    windows_[topLevel] = state;
  }
  void topLevelDestroyed(HWND topLevel) override {
    std::lock_guard lock(mutex_);
    windows_.erase(topLevel);
  }
  void present(HWND, const std::shared_ptr<WindowPixels>&,
               const std::vector<PixelRect>&) override {}

  void pumpEvents(InputSink&, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    // The flag ends the wait, not the notification: a wake that came before pumpEvents is still
    // seen, and a spurious wakeup goes back to waiting.
    auto woken = [this] { return woken_; };
    if (timeoutMs < 0) {
      wakeup_.wait(lock, woken);
    } else if (timeoutMs > 0) {
      wakeup_.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    }
    // Cleared under the lock, after a timeout or a zero timeoutMs too, so several wakes before one
    // pump count as one.
    woken_ = false;
  }

  void wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    wakeup_.notify_all();
  }

 private:
  const LONG width_, height_;
  std::mutex mutex_;
  std::condition_variable wakeup_;
  bool woken_ = false;
  std::map<HWND, TopLevelState> windows_;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(LONG width, LONG height) {
  return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/native_window.cpp: an SDL window showing a software surface.
#include "platform/pm/backend/sdl/native_window.h"

#include <SDL.h>

#include "platform/pm/backend/sdl/window_manager_hints.h"

#include <algorithm>

namespace pm::sdl {

namespace {

// Wraps one SDL window and copies pictures into the surface SDL keeps for it. show and draw both
// end in copy; holds_ and held_ record whether a full picture stands there and in which surface,
// so that draw can repaint everything and refresh can answer false once it is lost. Taking the
// keyboard has two steps: raise marks the wish, and focusIfPending carries it out once the window
// is viewable, so it must be called again on later window events.
constexpr Uint32 kUncoveredGrey = 0xCCCCCC;
// What the desktop shows for a window without a title of its own.
constexpr const char* kProgramName = "Kestrand/2";

// The result may point into title's own buffer, so it is good only while that string lives
// unchanged.
const char* NativeTitle(const std::string& title) {
  return title.empty() ? kProgramName : title.c_str();
}

}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Create(const std::string& titleUtf8, int x, int y,
                                                   int width, int height, bool resizable,
                                                   int scale, std::string* error) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window = SDL_CreateWindow(NativeTitle(titleUtf8), x, y, std::max(width, 1),
                                        std::max(height, 1), flags);
  if (!window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot call it. From here on the SDL window is
  // destroyed with the object.
  std::unique_ptr<NativeWindow> native(new NativeWindow(window));
  native->title_ = titleUtf8;
  native->scale_ = PixelScale(scale);
  // The window's surface is made now, while it is hidden, so that showing it later
  // changes nothing but its pixels.
  SDL_GetWindowSurface(window);
  return native;
}

NativeWindow::NativeWindow(SDL_Window* window)
    : window_(window), id_(SDL_GetWindowID(window)) {}

NativeWindow::~NativeWindow() { SDL_DestroyWindow(window_); }

void NativeWindow::show(const Surface& pixels) {
  // Sends draw down its full repaint, which does not look at the empty list of changes.
  holds_ = false;
  draw(pixels, {});
}

void NativeWindow::draw(const Surface& pixels, const std::vector<PixelRect>& changed) {
  // Asked for anew each time, since SDL owns the surface and replaces it after a resize. held_ is
  // only compared, never followed, because it may point to a surface already freed.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  std::vector<SDL_Rect> updated;
  // A new surface could lie at the old address, where the pointers would match; that is why forget
  // clears holds_ too.
  if (!holds_ || target != held_) {
    // The picture may not reach the right and bottom edges, so the whole surface gets the grey
    // first.
    SDL_FillRect(target, nullptr,
                 SDL_MapRGB(target->format, (kUncoveredGrey >> 16) & 0xFF,
                            (kUncoveredGrey >> 8) & 0xFF, kUncoveredGrey & 0xFF));
    copy(target, pixels, {PixelRect{0, 0, pixels.width(), pixels.height()}}, nullptr);
    holds_ = true;
    held_ = target;
    SDL_UpdateWindowSurface(window_);
    return;
  }
  copy(target, pixels, changed, &updated);
  if (!updated.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size()));
  }
}

void NativeWindow::copy(SDL_Surface* target, const Surface& pixels,
                        const std::vector<PixelRect>& areas, std::vector<SDL_Rect>* updated) {
  const int factor = scale_.factor();
  // The window system's 0x00RRGGBB pixels are SDL's RGB888 format: on the usual
  // 32-bit display they go in as they are; other formats are converted by SDL.
  const bool direct = target->format->format == SDL_PIXELFORMAT_RGB888;
  // Only the direct path writes the pixels itself. SDL's blits must not be given a locked surface,
  // so the other path leaves it unlocked.
  if (direct && SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (const PixelRect& area : areas) {
    // Clipped to the picture and to the window.
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    // Dividing by factor leaves out a block that would not fit whole: a target 101 pixels wide at
    // factor 2 takes 50 units, and its last column is not touched.
    const int right = std::min({area.x + area.width, pixels.width(), target->w / factor});
    const int bottom = std::min({area.y + area.height, pixels.height(), target->h / factor});
    // An area wholly outside is skipped, and is not added to the rectangles to update either.
    if (left >= right || top >= bottom) continue;
    const SDL_Rect native{left * factor, top * factor, (right - left) * factor,
                          (bottom - top) * factor};
    if (direct) {
      // Each pixel becomes a block of its own colour: crisp, never smoothed.
      for (int y = top; y < bottom; ++y) {
        const uint32_t* source = pixels.row(y) + left;
        // pitch counts bytes and may include padding, so the line offset is added before the cast
        // and the column offset, in pixels, after it.
        auto* first = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(target->pixels) +
                                                  static_cast<size_t>(y * factor) *
                                                      static_cast<size_t>(target->pitch)) +
                      left * factor;
        if (factor == 1) {
          std::copy_n(source, right - left, first);
          continue;
        }
        uint32_t* out = first;
        for (int x = left; x < right; ++x, out += factor)
          std::fill_n(out, factor, source[x - left]);
        // The first display line of the block row is finished by now; at factor 3 it is copied to
        // the two lines below it.
        for (int copy = 1; copy < factor; ++copy) {
          std::copy_n(first, native.w,
                      reinterpret_cast<uint32_t*>(reinterpret_cast<Uint8*>(first) +
                                                  static_cast<size_t>(copy) *
                                                      static_cast<size_t>(target->pitch)));
        }
      }
    } else {
      // The temporary surface borrows the picture's memory, and the blit only reads it. Its pitch
      // is the picture's full row, not the area's width, so that each line starts one picture row
      // further on.
      SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(pixels.row(top) + left), right - left, bottom - top, 32,
          pixels.width() * 4, SDL_PIXELFORMAT_RGB888);
      if (!source) continue;
      // SDL writes the clipped rectangle back into the one it is given, so it gets a copy and
      // native stays as it was.
      SDL_Rect to = native;
      if (factor == 1) {
        SDL_BlitSurface(source, nullptr, target, &to);
      } else {
        SDL_BlitScaled(source, nullptr, target, &to);
      }
      SDL_FreeSurface(source);
    }
    if (updated) updated->push_back(native);
  }
  if (direct && SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

bool NativeWindow::refresh() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target || !holds_ || target != held_) {
    // Makes the next draw repaint the whole picture, whatever areas it is given.
    holds_ = false;
    return false;
  }
  SDL_UpdateWindowSurface(window_);
  return true;
}

void NativeWindow::setTitle(const std::string& titleUtf8) {
  if (titleUtf8 == title_) return;
  title_ = titleUtf8;
  SDL_SetWindowTitle(window_, NativeTitle(title_));
}

void NativeWindow::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    SDL_ShowWindow(window_);
  } else {
    SDL_HideWindow(window_);
    // A raise still waiting is dropped with the hiding, so showing the window later does not take
    // the keyboard on its account.
    focusPending_ = false;
  }
}

void NativeWindow::setResizable(bool resizable) {
  SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void NativeWindow::place(int x, int y, int width, int height) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w != width || h != height)
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
  SDL_SetWindowPosition(window_, x, y);
}

void NativeWindow::resize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
}

void NativeWindow::move(int x, int y) { SDL_SetWindowPosition(window_, x, y); }

void NativeWindow::setMaximized(bool maximized) {
  // Read from SDL's flags, not from a member, because the window manager can maximise or restore
  // the window by itself.
  if (maximized == this->maximized()) return;
  if (maximized) {
    SDL_MaximizeWindow(window_);
  } else {
    SDL_RestoreWindow(window_);
  }
}

void NativeWindow::unminimize() { SDL_RestoreWindow(window_); }

bool NativeWindow::maximized() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

Decorations NativeWindow::decorations() const {
  Decorations b;
  // SDL fills these in the order top, left, bottom, right. On failure a fresh set of zeros is
  // returned.
  if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) return {};
  return b;
}

void NativeWindow::raise() {
  SDL_RaiseWindow(window_);
  // Marked first, so that focusIfPending either acts now or leaves the mark for a later call.
  focusPending_ = true;
  focusIfPending();
}

void NativeWindow::focusIfPending() {
  // The keyboard follows the window system's active window, with or without a window
  // manager (without one, the keyboard would stay with a window that has gone). A window
  // that is not viewable yet cannot take it: the X server refuses.
  if (!focusPending_ || !visible_ || !ShownByWindowManager(window_)) return;
  // Each raise leads to one request for the keyboard at most; later calls do nothing until the
  // next raise.
  focusPending_ = false;
  SDL_SetWindowInputFocus(window_);
}

void NativeWindow::setIcon(const std::shared_ptr<const IconPixels>& icon) {
  // Compares pointers, not pixels: a changed picture must come as a new object to be noticed.
  if (icon == icon_) return;
  icon_ = icon;
  // SDL will read width * height values, so a 32 x 32 icon needs at least 1024 of them in argb.
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->argb.size() < static_cast<size_t>(icon->width) * icon->height) {
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(icon->argb.data()), icon->width, icon->height, 32, icon->width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  // SDL has made its own copy of the icon, and freeing the surface leaves the borrowed argb pixels
  // alone.
  SDL_FreeSurface(surface);
}

SDL_Rect NativeWindow::frame() const {
  SDL_Rect r{0, 0, 0, 0};
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  return r;
}

bool NativeWindow::contains(int screenX, int screenY) const {
  // A hidden window still has a position and size, and would otherwise be found under the point.
  if (!visible_) return false;
  const SDL_Rect r = frame();
  // The right and bottom edges lie outside: at x 100 with width 50, 149 is in and 150 is not.
  return screenX >= r.x && screenX < r.x + r.w && screenY >= r.y && screenY < r.y + r.h;
}

}  // namespace pm::sdl

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/sdl/native_window.h: one SDL window, destroyed with the object, that
// shows a surface's pixels enlarged by an integer scale. Used on the backend's thread only.
#pragma once

#include <SDL_video.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pm/backend/backend.h"
#include "platform/pm/backend/sdl/pixel_scale.h"
#include "platform/pm/backend/sdl/placement.h"
#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"

namespace pm::sdl {

class NativeWindow {
 public:
  // A hidden window at a place and size in display pixels, showing each pixel it is given
  // as a scale x scale block; nullptr (with SDL's reason in *error) when SDL refuses.
  static std::unique_ptr<NativeWindow> Create(const std::string& titleUtf8, int x, int y,
                                              int width, int height, bool resizable, int scale,
                                              std::string* error);
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  Uint32 id() const { return id_; }
  SDL_Window* handle() const { return window_; }

  // Shows the whole picture, enlarged, at the window's top left; the rest of the window is
  // grey. The window keeps no copy of it: its own surface holds what it shows.
  void show(const Surface& pixels);
  // Shows the areas of the picture that changed (in its pixels, from the top left), and
  // only them; the whole picture when the window lost what it showed (it was resized).
  void draw(const Surface& pixels, const std::vector<PixelRect>& changed);
  // Shows again what the window holds (after it was uncovered). False when it holds
  // nothing any more (it was resized): the picture must be drawn again.
  bool refresh();
  // The window's size changed: what it showed is gone.
  void forget() { holds_ = false; }

  // An empty title shows the program's name.
  void setTitle(const std::string& titleUtf8);
  void setVisible(bool visible);
  void setResizable(bool resizable);
  // Position and size in display pixels.
  void place(int x, int y, int width, int height);
  void resize(int width, int height);
  // Moves the window's inside (not its decorations) to x, y.
  void move(int x, int y);
  void setMaximized(bool maximized);
  // Shows a window the window manager has minimised again.
  void unminimize();
  bool maximized() const;
  // The window manager's decorations around the window, 0 where it has told nothing.
  Decorations decorations() const;
  // Brings the window to the top and gives it the keyboard; a window that the window
  // manager has not made viewable yet gets it once it is (focusIfPending).
  void raise();
  void focusIfPending();
  // The icon the desktop shows for the window (none: its default).
  void setIcon(const std::shared_ptr<const IconPixels>& icon);

  // Position and size on the screen, in the screen's own coordinates (top left origin).
  SDL_Rect frame() const;
  bool contains(int screenX, int screenY) const;

 private:
  explicit NativeWindow(SDL_Window* window);
  SDL_Window* window_;
  Uint32 id_;
  // Copies areas of the picture into the window's surface, enlarged; the display-pixel
  // rectangles they cover are added to *updated.
  void copy(SDL_Surface* target, const Surface& pixels, const std::vector<PixelRect>& areas,
            std::vector<SDL_Rect>* updated);

  PixelScale scale_{1};
  bool holds_ = false;           // the window's surface holds a whole picture
  SDL_Surface* held_ = nullptr;  // the surface that holds it
  std::string title_;
  bool visible_ = false;
  bool focusPending_ = false;  // raised before it was viewable
  std::shared_ptr<const IconPixels> icon_;
};

}  // namespace pm::sdl

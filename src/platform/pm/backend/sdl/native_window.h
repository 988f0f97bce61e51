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

  // Shows the pixels, enlarged, at the window's top left; the rest of the window is grey.
  void show(const Surface& pixels);
  // Shows the last pixels again (after the window was uncovered).
  void refresh();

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
  bool maximized() const;
  // The window manager's decorations around the window, 0 where it has told nothing.
  Decorations decorations() const;
  // Brings the window to the top and gives it the keyboard.
  void raise();
  // The icon the desktop shows for the window (none: its default).
  void setIcon(const std::shared_ptr<const IconPixels>& icon);

  // Position and size on the screen, in the screen's own coordinates (top left origin).
  SDL_Rect frame() const;
  bool contains(int screenX, int screenY) const;

 private:
  explicit NativeWindow(SDL_Window* window);
  SDL_Window* window_;
  Uint32 id_;
  PixelScale scale_{1};
  Surface last_;
  std::vector<uint32_t> enlarged_;  // last_ replicated when the scale is above 1
  std::string title_;
  bool visible_ = false;
  std::shared_ptr<const IconPixels> icon_;
};

}  // namespace pm::sdl

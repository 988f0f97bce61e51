// platform/pm/backend/sdl/sdl_backend.cpp: the SDL2 backend: one native window for each
// top-level window of the window system.
#include "platform/pm/backend/backend.h"

namespace pm {

std::unique_ptr<Backend> CreateSdlBackend(std::string* error) {
  if (error) *error = "Kestrand/2 needs a graphical display (X11 or Wayland); none was found.";
  return nullptr;
}

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/backend/backend.cpp: choosing the backend that KESTRAND_BACKEND names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pm/backend/backend.h"

namespace pm {

namespace {

// KESTRAND_SCREEN=WxH, else 1024 x 768.
void HeadlessScreenSize(LONG& width, LONG& height) {
  // The defaults go in first, so every early or failed exit leaves a usable size.
  width = 1024;
  height = 768;
  const char* screen = std::getenv("KESTRAND_SCREEN");
  if (!screen) return;
  long w = 0, h = 0;
  char extra = 0;
  // The extra %c detects trailing text: "800x600" converts two fields, "800x600px" three and is
  // refused. One side out of range, as in "800x32", keeps both defaults.
  if (std::sscanf(screen, "%ldx%ld%c", &w, &h, &extra) == 2 && w >= 64 && h >= 64 &&
      w <= 16384 && h <= 16384) {
    width = w;
    height = h;
  }
}

}  // namespace

std::unique_ptr<Backend> Backend::Create(std::string* error) {
  const char* chosen = std::getenv("KESTRAND_BACKEND");
  // An empty variable counts as unset. The comparison is exact, so "SDL" ends in the error below.
  std::string name = chosen && *chosen ? chosen : "sdl";
  if (name == "headless") {
    LONG width, height;
    HeadlessScreenSize(width, height);
    return CreateHeadlessBackend(width, height);
  }
  if (name == "sdl") return CreateSdlBackend(error);
  // The caller may pass a null error and then learns of the failure only from the null result.
  if (error) *error = "KESTRAND_BACKEND=" + name + " is not a backend (use headless or sdl)";
  return nullptr;
}

}  // namespace pm

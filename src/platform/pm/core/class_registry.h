// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/class_registry.h: the registered window classes.
#pragma once

#include <optional>
#include <string>

#include "platform/pm/pm.h"

namespace pm {

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG windowWords = 0;
};

// Registers or replaces a class (a thread that starts again registers its class again).
bool RegisterWindowClass(const WindowClass& windowClass);
std::optional<WindowClass> FindWindowClass(const std::string& name);

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/class_registry.cpp: the registered window classes, by name.
#include "platform/pm/core/class_registry.h"

#include <map>
#include <mutex>

namespace pm {

namespace {

// Keeps the window classes in one process-wide map by name, under a mutex of its own. Registering
// a known name replaces its entry, and a lookup hands back a copy, so later registrations do not
// change what a caller already holds.
struct Registry {
  std::mutex mutex;
  std::map<std::string, WindowClass> classes;
};

Registry& TheRegistry() {
  // Created on first use and never deleted, so code that runs while the process exits can still
  // look up classes.
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || !windowClass.proc) return false;
  std::lock_guard lock(TheRegistry().mutex);
  TheRegistry().classes[windowClass.name] = windowClass;
  return true;
}

std::optional<WindowClass> FindWindowClass(const std::string& name) {
  std::lock_guard lock(TheRegistry().mutex);
  auto it = TheRegistry().classes.find(name);
  if (it == TheRegistry().classes.end()) return std::nullopt;
  return it->second;
}

}  // namespace pm

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                      ULONG cbWindowData) {
  if (!pszClassName) return FALSE;
  return pm::RegisterWindowClass({pszClassName, pfnWndProc, flStyle, cbWindowData}) ? TRUE
                                                                                    : FALSE;
}

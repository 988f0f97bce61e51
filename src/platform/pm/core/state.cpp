// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/state.cpp: the process-wide state and the window tree queries.
#include "platform/pm/core/state.h"

#include <algorithm>

namespace pm {

namespace {

std::shared_ptr<Window> MakeRootWindow(HWND handle, const char* className) {
  auto w = std::make_shared<Window>();
  w->handle = handle;
  w->className = className;
  w->style = WS_VISIBLE;
  return w;
}

}  // namespace

WindowSystemState& State() {
  static WindowSystemState* state = [] {
    auto* s = new WindowSystemState;
    // Both roots exist from the first call on, which lets callers use the desktop's children
    // without a null check.
    s->windows[HWND_DESKTOP] = MakeRootWindow(HWND_DESKTOP, "#DESKTOP");
    s->windows[HWND_OBJECT] = MakeRootWindow(HWND_OBJECT, "#OBJECT");
    return s;
  }();
  return *state;
}

Window* FindLocked(HWND hwnd) {
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  // A destroyed window can still have a map entry; the lookups treat it as gone. The raw pointer
  // is good only while the lock is held.
  if (it == windows.end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

// The shared pointer keeps the Window object alive after the lock is released, though it may be
// marked destroyed meanwhile. Calling this with the lock held would deadlock, since the mutex is
// not recursive.
std::shared_ptr<Window> FindShared(HWND hwnd) {
  Lock lock(State().mutex);
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  if (it == windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  for (Window* w = FindLocked(hwnd); w; w = FindLocked(w->parent)) {
    // Compared before the root test, so a root passed as ancestor matches its descendants.
    if (w->handle == ancestor) return true;
    if (w->handle == HWND_DESKTOP || w->handle == HWND_OBJECT) break;
  }
  return false;
}

HWND TopLevelOfLocked(HWND hwnd) {
  Window* w = FindLocked(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return NULLHANDLE;
  // Climbs until the parent is the desktop. A chain that reaches the object root or a missing
  // parent gives NULLHANDLE.
  while (w && w->parent != HWND_DESKTOP) {
    if (w->parent == HWND_OBJECT) return NULLHANDLE;
    w = FindLocked(w->parent);
  }
  return w ? w->handle : NULLHANDLE;
}

// Each window's own WS_VISIBLE is tested on the way up, and only reaching the desktop gives true;
// a broken chain or the object root gives false.
bool IsShowingLocked(const Window& w) {
  const Window* cur = &w;
  while (cur) {
    if (cur->handle == HWND_DESKTOP) return true;
    if (cur->handle == HWND_OBJECT || !(cur->style & WS_VISIBLE)) return false;
    cur = FindLocked(cur->parent);
  }
  return false;
}

bool IsEnabledTreeLocked(const Window& w) {
  const Window* cur = &w;
  while (cur && cur->handle != HWND_DESKTOP) {
    if (cur->style & WS_DISABLED) return false;
    cur = FindLocked(cur->parent);
  }
  return cur != nullptr;
}

// Adds up offsets but stops before the top-level's own position. A 100 by 30 control at (10, 20)
// in a panel at (5, 5) gives {15, 25, 115, 55}.
RECTL RectInTopLevelLocked(const Window& w) {
  LONG x = 0, y = 0;
  const Window* cur = &w;
  while (cur && cur->parent != HWND_DESKTOP && cur->handle != HWND_DESKTOP) {
    x += cur->x;
    y += cur->y;
    cur = FindLocked(cur->parent);
  }
  return RECTL{x, y, x + w.cx, y + w.cy};
}

// The root itself is not added. The pointers in out must not be used once the lock is released.
void CollectPaintOrderLocked(const Window& root, std::vector<Window*>& out) {
  for (HWND child : root.children) {
    if (Window* c = FindLocked(child)) {
      out.push_back(c);
      CollectPaintOrderLocked(*c, out);
    }
  }
}

void NotifyChangedLocked() { State().changed.notify_all(); }

void WakeLocked(ThreadQueue& queue) {
  // The count is raised before the notification, so a thread that wakes finds it changed. Release
  // order also shows the writes made before it to a thread that reads the new count with acquire.
  queue.wakes.fetch_add(1, std::memory_order_release);
  queue.cv->notify_all();
  // Notifying the condition variable reaches only threads waiting on it, so one waiting in the
  // backend needs this separate wake.
  if (queue.backendThread && State().backend) State().backend->wake();
  NotifyChangedLocked();
}

// Returns a pointer into the program's resource table, not a copy; with duplicate ids the first
// entry wins. The three lookups below work alike.
const MenuRes* FindMenuRes(ULONG id) {
  const ResourceModule& res = ProgramResources();
  for (size_t i = 0; i < res.menuCount; ++i) {
    if (res.menus[i].id == id) return &res.menus[i];
  }
  return nullptr;
}

const AccelTableRes* FindAccelRes(ULONG id) {
  const ResourceModule& res = ProgramResources();
  for (size_t i = 0; i < res.accelTableCount; ++i) {
    if (res.accelTables[i].id == id) return &res.accelTables[i];
  }
  return nullptr;
}

const DialogRes* FindDialogRes(ULONG id) {
  const ResourceModule& res = ProgramResources();
  for (size_t i = 0; i < res.dialogCount; ++i) {
    if (res.dialogs[i].id == id) return &res.dialogs[i];
  }
  return nullptr;
}

const IconRes* FindIconRes(ULONG id) {
  const ResourceModule& res = ProgramResources();
  for (size_t i = 0; i < res.iconCount; ++i) {
    if (res.icons[i].id == id) return &res.icons[i];
  }
  return nullptr;
}

std::shared_ptr<const IconPixels> IconPixelsOf(const IconRes& icon) {
  auto pixels = std::make_shared<IconPixels>();
  pixels->width = icon.width;
  pixels->height = icon.height;
  // Every pixel starts as 0, fully transparent, so missing rows, short rows and unknown characters
  // need no further handling.
  pixels->argb.assign(static_cast<size_t>(icon.width) * icon.height, 0);
  for (int row = 0; row < icon.height && icon.rows; ++row) {
    const char* text = icon.rows[row];
    for (int col = 0; text && col < icon.width && text[col]; ++col) {
      const char c = text[col];
      // One hexadecimal digit per pixel, capitals only: '7' gives 7, 'C' gives 12, anything else
      // -1.
      int index = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (index < 0 || !icon.palette) continue;  // '.': transparent
      // Forces full opacity whatever the palette's top byte holds: 0x00FF8000 becomes 0xFFFF8000.
      // In an icon 32 wide, row 2, column 3 is element 67.
      pixels->argb[static_cast<size_t>(row) * icon.width + col] =
          0xFF000000u | (icon.palette[index] & 0xFFFFFFu);
    }
  }
  return pixels;
}

}  // namespace pm

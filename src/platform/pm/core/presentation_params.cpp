// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/presentation_params.cpp: presentation parameters (colours and fonts) per
// window, inherited from the parent unless asked for the window's own value.
#include <cstring>

#include "platform/pm/core/state.h"

namespace pm {

namespace {

// Appends the descendants of w that inherit id through it, each parent before its children. A
// child with its own entry is left out with its whole subtree, because the lookup from anything
// below it stops at that child. With children A and B where B alone sets id, A and its inheriting
// descendants are collected, B's are not.
void CollectInheritorsLocked(const Window& w, ULONG id, std::vector<HWND>& out) {
  for (HWND child : w.children) {
    Window* c = FindLocked(child);
    if (!c || c->presParams.count(id)) continue;
    out.push_back(child);
    CollectInheritorsLocked(*c, id, out);
  }
}

// Stores the value, or removes the window's own one when value is null. The inner block ends
// before the sends: the mutex is not recursive, and a window procedure that took the lock would
// otherwise block on its own thread.
void ChangePresParam(HWND hwnd, ULONG id, const std::vector<BYTE>* value) {
  std::vector<HWND> notify;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w) return;
    if (value) {
      w->presParams[id] = *value;
    } else if (!w->presParams.erase(id)) {
      return;
    }
    notify.push_back(hwnd);
    CollectInheritorsLocked(*w, id, notify);
    InvalidateLocked(*w, nullptr, true);
    NotifyChangedLocked();
  }
  // The list holds handles, not Window pointers, so a receiver that destroys a later window leaves
  // no dangling pointer here.
  for (HWND h : notify) SendInternal(h, WM_PRESPARAMCHANGED, MPFROMLONG(id), nullptr, true);
}

}  // namespace

std::optional<std::vector<BYTE>> QueryPresParamLocked(const Window& w, ULONG id, bool inherit) {
  // The walk stops before either root window, so a value stored on the desktop is never inherited.
  // The window's own entry is tried even when inherit is false.
  for (const Window* cur = &w; cur && cur->handle != HWND_DESKTOP && cur->handle != HWND_OBJECT;
       cur = FindLocked(cur->parent)) {
    auto it = cur->presParams.find(id);
    if (it != cur->presParams.end()) return it->second;
    if (!inherit) break;
  }
  return std::nullopt;
}

void SetPresParamInternal(HWND hwnd, ULONG id, const std::vector<BYTE>& value) {
  ChangePresParam(hwnd, id, &value);
}

std::shared_ptr<const Font> FontOf(HWND hwnd) {
  std::string name;
  {
    Lock lock(State().mutex);
    if (Window* w = FindLocked(hwnd)) {
      if (auto value = QueryPresParamLocked(*w, PP_FONTNAMESIZE, true)) {
        name.assign(value->begin(), value->end());
        // Cuts at the first zero byte; without one, find gives npos and the whole value stays.
        name = name.substr(0, name.find('\0'));
      }
    }
  }
  return Font::Get(name.empty() ? Font::DefaultName() : std::string_view(name));
}

Rgb ColorOf(HWND hwnd, ULONG ppId, LONG defaultColor) {
  Lock lock(State().mutex);
  if (Window* w = FindLocked(hwnd)) {
    // A nearest value shorter than four bytes leads to defaultColor; the search does not go on to
    // the parent.
    if (auto value = QueryPresParamLocked(*w, ppId, true); value && value->size() >= 4) {
      ULONG rgb;
      std::memcpy(&rgb, value->data(), sizeof rgb);
      return rgb & 0xFFFFFF;
    }
  }
  return ResolveColor(defaultColor);
}

Rgb ResolveColor(LONG color) {
  if (color >= 0) return static_cast<Rgb>(color) & 0xFFFFFF;
  switch (color) {
    case CLR_BLACK:
    case SYSCLR_WINDOWTEXT:
      return 0x000000;
    case CLR_WHITE:
    case SYSCLR_WINDOW:
      return 0xFFFFFF;
    case SYSCLR_DIALOGBACKGROUND:
      return 0xCCCCCC;
  }
  return 0xC0C0C0;
}

}  // namespace pm

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  // A null pointer with a zero count passes and stores an empty value. That is still an entry, so
  // it hides the parent's: FontOf then uses the default font.
  if (!pbParam && cbParam) return FALSE;
  if (!WinIsWindow(NULLHANDLE, hwnd)) return FALSE;
  const BYTE* p = static_cast<const BYTE*>(pbParam);
  pm::SetPresParamInternal(hwnd, id, std::vector<BYTE>(p, p + cbParam));
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
  pm::Lock lock(pm::State().mutex);
  pm::Window* w = pm::FindLocked(hwnd);
  if (!w) return 0;
  // id1 is resolved through all ancestors before id2 is tried, so an inherited id1 wins over the
  // window's own id2.
  for (ULONG id : {id1, id2}) {
    if (id == 0) continue;
    auto value = pm::QueryPresParamLocked(*w, id, !(fs & QPF_NOINHERIT));
    if (!value) continue;
    // The result is the count that fits, not the full size: a 10-byte value with cbBuf 4 returns
    // 4.
    ULONG n = std::min<ULONG>(cbBuf, static_cast<ULONG>(value->size()));
    if (pbBuf && n) std::memcpy(pbBuf, value->data(), n);
    if (pulId) *pulId = id;
    return n;
  }
  return 0;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  if (!WinIsWindow(NULLHANDLE, hwnd)) return FALSE;
  // A window without its own value still yields TRUE; ChangePresParam then returns without
  // repainting or notifying.
  pm::ChangePresParam(hwnd, id, nullptr);
  return TRUE;
}

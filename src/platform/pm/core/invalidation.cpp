// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/invalidation.cpp: invalid areas, the WM_PAINT that follows them,
// presentation spaces over the top-level window's surface, and presenting finished pictures.
//
// Windows are drawn into their top-level window's surface in painting order: a parent
// before its children, siblings from the bottom up. Invalidating an area of a window
// therefore also invalidates it in every window painted after that one, so that nothing
// painted later is left covered.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/pm/core/script_access.h"
#include "platform/pm/core/state.h"
#include "platform/pm/paint/painter.h"

namespace pm {

namespace {

bool Intersect(const RECTL& a, const RECTL& b, RECTL& out) {
  out = RECTL{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
              std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
  return out.xLeft < out.xRight && out.yBottom < out.yTop;
}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
               std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

void MarkInvalidLocked(Window& w, const RECTL& rectInWindow) {
  w.invalidRect = w.invalid ? Union(w.invalidRect, rectInWindow) : rectInWindow;
  w.invalid = true;
  if (w.queue) WakeLocked(*w.queue);
}

bool UpdateEnabledLocked(const Window& w) {
  for (const Window* cur = &w; cur && cur->handle != HWND_DESKTOP;
       cur = FindLocked(cur->parent)) {
    if (!cur->updateEnabled) return false;
  }
  return true;
}

// The part of the window inside all its ancestors, in the window's own coordinates.
RECTL VisiblePartLocked(const Window& w) {
  RECTL inTop = RectInTopLevelLocked(w);
  RECTL part = inTop;
  for (const Window* cur = FindLocked(w.parent);
       cur && cur->parent != HWND_DESKTOP && cur->handle != HWND_DESKTOP;
       cur = FindLocked(cur->parent)) {
    RECTL r = RectInTopLevelLocked(*cur);
    RECTL cut;
    if (!Intersect(part, r, cut)) return RECTL{0, 0, 0, 0};
    part = cut;
  }
  if (w.parent != HWND_DESKTOP) {
    Window* top = FindLocked(TopLevelOfLocked(w.handle));
    if (top) {
      RECTL cut;
      if (!Intersect(part, RECTL{0, 0, top->cx, top->cy}, cut)) return RECTL{0, 0, 0, 0};
      part = cut;
    }
  }
  return RECTL{part.xLeft - inTop.xLeft, part.yBottom - inTop.yBottom,
               part.xRight - inTop.xLeft, part.yTop - inTop.yBottom};
}

// The areas of the surface that painting w must leave alone: every window drawn after w
// (its children, and siblings above it) that does not repaint because its updates are
// off. Rectangles in the surface, origin top left, inside clipInTop.
std::vector<RECTL> FrozenAreasLocked(Window& top, const Window& w, const RECTL& clipInTop) {
  std::vector<RECTL> areas;
  std::vector<Window*> order{&top};
  CollectPaintOrderLocked(top, order);
  auto it = std::find(order.begin(), order.end(), &w);
  if (it == order.end()) return areas;
  for (++it; it != order.end(); ++it) {
    Window* other = *it;
    if (!IsShowingLocked(*other) || UpdateEnabledLocked(*other)) continue;
    RECTL part = VisiblePartLocked(*other);
    RECTL origin = RectInTopLevelLocked(*other);
    RECTL inTop{part.xLeft + origin.xLeft, part.yBottom + origin.yBottom,
                part.xRight + origin.xLeft, part.yTop + origin.yBottom};
    RECTL cut;
    if (!Intersect(inTop, clipInTop, cut)) continue;
    areas.push_back(RECTL{cut.xLeft, top.cy - cut.yTop, cut.xRight, top.cy - cut.yBottom});
  }
  return areas;
}

PaintSession::KeptArea Keep(const Surface& surface, const RECTL& r) {
  PaintSession::KeptArea kept;
  kept.rect = RECTL{std::max<LONG>(r.xLeft, 0), std::max<LONG>(r.yBottom, 0),
                    std::min<LONG>(r.xRight, surface.width()),
                    std::min<LONG>(r.yTop, surface.height())};
  for (LONG y = kept.rect.yBottom; y < kept.rect.yTop; ++y) {
    const uint32_t* row = surface.row(static_cast<int>(y));
    kept.pixels.insert(kept.pixels.end(), row + kept.rect.xLeft, row + kept.rect.xRight);
  }
  return kept;
}

void PutBack(Surface& surface, const PaintSession::KeptArea& kept) {
  const LONG width = kept.rect.xRight - kept.rect.xLeft;
  // A surface resized while painting no longer matches what was kept.
  if (width <= 0 || kept.rect.yTop > surface.height() || kept.rect.xRight > surface.width()) {
    return;
  }
  size_t at = 0;
  for (LONG y = kept.rect.yBottom; y < kept.rect.yTop; ++y, at += static_cast<size_t>(width)) {
    std::copy_n(kept.pixels.begin() + static_cast<std::ptrdiff_t>(at), width,
                surface.row(static_cast<int>(y)) + kept.rect.xLeft);
  }
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
         b.y <= a.y + a.height;
}

PixelRect Bounds(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return PixelRect{left, top, std::max(a.x + a.width, b.x + b.width) - left,
                   std::max(a.y + a.height, b.y + b.height) - top};
}

// More separate areas than this are presented as the one rectangle around them.
constexpr size_t kMostDirtyAreas = 16;

// Adds a painted area to what the next present shows; areas that touch become one.
void AddDirtyLocked(TopLevelData& top, PixelRect area) {
  if (area.width <= 0 || area.height <= 0) return;
  top.dirty = true;
  auto& rects = top.dirtyRects;
  for (auto it = rects.begin(); it != rects.end();) {
    if (Overlap(*it, area)) {
      area = Bounds(*it, area);
      rects.erase(it);
      it = rects.begin();  // the larger area may touch one passed over
    } else {
      ++it;
    }
  }
  rects.push_back(area);
  if (rects.size() > kMostDirtyAreas) {
    PixelRect all = rects.front();
    for (const PixelRect& r : rects) all = Bounds(all, r);
    rects.assign(1, all);
  }
}

}  // namespace

void InvalidateLocked(Window& w, const RECTL* rect, bool) {
  if (!IsShowingLocked(w) || w.handle == HWND_DESKTOP) return;
  // A window whose updates are off is invalidated whole when they are turned on again,
  // which also covers what overlaps it: a list filled line by line costs nothing here.
  if (!UpdateEnabledLocked(w)) return;
  Window* top = FindLocked(TopLevelOfLocked(w.handle));
  if (!top) return;
  RECTL whole{0, 0, w.cx, w.cy};
  RECTL area;
  if (!Intersect(rect ? *rect : whole, whole, area)) return;
  RECTL origin = RectInTopLevelLocked(w);
  RECTL areaInTop{area.xLeft + origin.xLeft, area.yBottom + origin.yBottom,
                  area.xRight + origin.xLeft, area.yTop + origin.yBottom};
  std::vector<Window*> order{top};
  CollectPaintOrderLocked(*top, order);
  auto it = std::find(order.begin(), order.end(), &w);
  for (; it != order.end(); ++it) {
    Window* other = *it;
    RECTL r = other == top ? RECTL{0, 0, top->cx, top->cy} : RectInTopLevelLocked(*other);
    RECTL cut;
    if (!Intersect(areaInTop, r, cut)) continue;
    MarkInvalidLocked(*other, RECTL{cut.xLeft - r.xLeft, cut.yBottom - r.yBottom,
                                    cut.xRight - r.xLeft, cut.yTop - r.yBottom});
  }
}

void InvalidateAreaInParentLocked(const Window& w, const RECTL& rectInParent) {
  Window* parent = FindLocked(w.parent);
  if (!parent || parent->handle == HWND_DESKTOP || parent->handle == HWND_OBJECT) return;
  InvalidateLocked(*parent, &rectInParent, true);
}

bool PaintPendingLocked(const ThreadQueue& queue, HWND* which) {
  Window* desktop = FindLocked(HWND_DESKTOP);
  for (HWND topHandle : desktop->children) {
    Window* top = FindLocked(topHandle);
    if (!top || top->queue.get() != &queue || !(top->style & WS_VISIBLE)) continue;
    std::vector<Window*> order{top};
    CollectPaintOrderLocked(*top, order);
    for (Window* w : order) {
      if (w->invalid && w->queue.get() == &queue && IsShowingLocked(*w) &&
          UpdateEnabledLocked(*w)) {
        if (which) *which = w->handle;
        return true;
      }
    }
  }
  return false;
}

void PresentDirtyTopLevels(ThreadQueue& queue) {
  Lock lock(State().mutex);
  for (HWND topHandle : FindLocked(HWND_DESKTOP)->children) {
    Window* top = FindLocked(topHandle);
    if (!top || top->queue.get() != &queue || !top->top || !top->top->dirty) continue;
    std::vector<PixelRect> changed = std::move(top->top->dirtyRects);
    top->top->dirtyRects.clear();
    top->top->dirty = false;
    if (changed.empty()) changed.push_back(PixelRect{0, 0, top->cx, top->cy});
    if (State().backend) State().backend->present(topHandle, top->top->pixels, changed);
  }
  NotifyChangedLocked();
}

Surface ComposeScreen() {
  struct Placed {
    LONG x, y;
    std::shared_ptr<WindowPixels> pixels;
  };
  std::vector<Placed> windows;
  LONG sw = 1024, sh = 768;
  {
    Lock lock(State().mutex);
    if (State().backend) {
      sw = State().backend->screenWidth();
      sh = State().backend->screenHeight();
    }
    for (HWND topHandle : FindLocked(HWND_DESKTOP)->children) {
      Window* top = FindLocked(topHandle);
      if (!top || !top->top || !(top->style & WS_VISIBLE)) continue;
      windows.push_back(Placed{top->x, top->y, top->top->pixels});
    }
  }
  Surface screen(sw, sh, 0x406080);
  for (const Placed& placed : windows) {
    // A window whose painting does not end soon (its thread was stopped in the middle of
    // it) is left out rather than waited for.
    std::unique_lock pixelsLock(placed.pixels->mutex, std::try_to_lock);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
         !pixelsLock.owns_lock() && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pixelsLock.try_lock();
    }
    if (!pixelsLock.owns_lock()) continue;
    const Surface& shown = placed.pixels->surface;
    for (int row = 0; row < shown.height(); ++row) {
      LONG screenRow = sh - (placed.y + shown.height()) + row;
      if (screenRow < 0 || screenRow >= sh) continue;
      const uint32_t* src = shown.row(row);
      uint32_t* dst = screen.row(static_cast<int>(screenRow));
      for (int col = 0; col < shown.width(); ++col) {
        LONG x = placed.x + col;
        if (x >= 0 && x < sw) dst[x] = src[col];
      }
    }
  }
  return screen;
}

Painter* PainterOf(HPS hps) {
  Lock lock(State().mutex);
  auto it = State().paintSessions.find(hps);
  return it == State().paintSessions.end() ? nullptr : it->second->painter.get();
}

}  // namespace pm

using pm::FindLocked;
using pm::Lock;
using pm::State;

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  Lock lock(State().mutex);
  if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
    for (HWND top : FindLocked(HWND_DESKTOP)->children) {
      if (pm::Window* t = FindLocked(top)) pm::InvalidateLocked(*t, nullptr, true);
    }
    return TRUE;
  }
  pm::Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  pm::InvalidateLocked(*w, prcl, fIncludeChildren != FALSE);
  pm::NotifyChangedLocked();
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
  std::shared_ptr<pm::WindowPixels> pixels;
  {
    Lock lock(State().mutex);
    if (!FindLocked(hwnd)) return NULLHANDLE;
    pm::Window* top = FindLocked(pm::TopLevelOfLocked(hwnd));
    if (!top || !top->top) return NULLHANDLE;
    pixels = top->top->pixels;
  }
  // Taken before the window system's lock, never while holding it: the backend and
  // screenshots take the two the other way round only with the pixels' lock tried.
  std::unique_lock pixelsLock(pixels->mutex);
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w) return NULLHANDLE;
  HWND topHandle = pm::TopLevelOfLocked(hwnd);
  auto topIt = State().windows.find(topHandle);
  if (topIt == State().windows.end() || !topIt->second->top ||
      topIt->second->top->pixels != pixels) {
    return NULLHANDLE;
  }
  std::shared_ptr<pm::Window> top = topIt->second;
  pm::Surface& surface = pixels->surface;
  if (surface.width() != top->cx || surface.height() != top->cy) {
    surface.resize(top->cx, top->cy, pm::ResolveColor(SYSCLR_DIALOGBACKGROUND));
    pm::AddDirtyLocked(*top->top, pm::PixelRect{0, 0, surface.width(), surface.height()});
  }
  RECTL visible = pm::VisiblePartLocked(*w);
  RECTL clip = visible;
  if (w->invalid) {
    RECTL cut;
    clip = pm::Intersect(visible, w->invalidRect, cut) ? cut : RECTL{0, 0, 0, 0};
  }
  w->invalid = false;
  auto session = std::make_unique<pm::PaintSession>();
  session->top = top;
  session->hwnd = hwnd;
  const RECTL origin = pm::RectInTopLevelLocked(*w);
  const RECTL clipInTop{clip.xLeft + origin.xLeft, clip.yBottom + origin.yBottom,
                        clip.xRight + origin.xLeft, clip.yTop + origin.yBottom};
  for (const RECTL& area : pm::FrozenAreasLocked(*top, *w, clipInTop)) {
    session->kept.push_back(pm::Keep(surface, area));
  }
  session->painted = pm::PixelRect{static_cast<int>(clipInTop.xLeft),
                                   static_cast<int>(top->cy - clipInTop.yTop),
                                   static_cast<int>(clipInTop.xRight - clipInTop.xLeft),
                                   static_cast<int>(clipInTop.yTop - clipInTop.yBottom)};
  session->pixels = std::move(pixels);
  session->pixelsLock = std::move(pixelsLock);
  session->painter = std::make_unique<pm::Painter>(surface, origin, clip);
  HPS hps = State().nextPs++;
  State().paintSessions[hps] = std::move(session);
  if (prclPaint) *prclPaint = clip;
  return hps;
}

BOOL WinEndPaint(HPS hps) {
  std::unique_ptr<pm::PaintSession> session;
  Lock lock(State().mutex);
  auto it = State().paintSessions.find(hps);
  if (it == State().paintSessions.end()) return FALSE;
  session = std::move(it->second);
  State().paintSessions.erase(it);
  for (const auto& kept : session->kept) pm::PutBack(session->pixels->surface, kept);
  if (session->top->top) pm::AddDirtyLocked(*session->top->top, session->painted);
  return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  pm::Painter* painter = pm::PainterOf(hps);
  if (!painter || !prcl) return FALSE;
  painter->fillRect(*prcl, pm::ResolveColor(lColor));
  return TRUE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG, LONG lFormat, LONG, LONG, PLONG) {
  if (!pm::PainterOf(hps)) return FALSE;
  // Colours are RGB values or system colour indexes throughout; the default and the RGB
  // table are both accepted, other formats are not offered.
  return lFormat == LCOLF_RGB || lFormat == 0 ? TRUE : FALSE;
}

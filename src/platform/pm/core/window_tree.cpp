// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/window_tree.cpp: creating and destroying windows, their place in the tree,
// their rectangle, text, state and window words.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/class_registry.h"
#include "platform/pm/core/state.h"
#include "platform/pm/paint/cp850.h"

namespace pm {

namespace {

// Builds and changes the window tree and answers the Win calls about it. Windows are found by
// handle in State().windows, and a parent lists its children's handles from the bottom of the
// z-order to the top. The usual path is to change the tree under State().mutex, note what others
// must be told, let the lock go and then send messages, because window procedures call back into
// these functions. A window may be gone after any message, so its handle is looked up again.
// Functions ending in Locked count on the caller holding the mutex.
void ParsePresParams(const PVOID presParams, Window& w) {
  if (!presParams) return;
  const auto* pp = static_cast<const PRESPARAMS*>(presParams);
  const BYTE* p = reinterpret_cast<const BYTE*>(pp->aparam);
  const BYTE* end = p + pp->cb;
  // The buffer is a packed run of entries: id, byte count, then that many bytes. A value of odd
  // length leaves the next entry unaligned, hence the memcpy into id and cb.
  while (p + 2 * sizeof(ULONG) <= end) {
    ULONG id, cb;
    std::memcpy(&id, p, sizeof id);
    std::memcpy(&cb, p + sizeof(ULONG), sizeof cb);
    p += 2 * sizeof(ULONG);
    if (p + cb > end) break;
    // When an id comes twice, the later value replaces the earlier one.
    w.presParams[id].assign(p, p + cb);
    p += cb;
  }
}

// Serves both a new child and one that moves. With siblings 1, 2, 3 from the bottom, putting 1
// behind 3 takes it out first (2, 3) and inserts it before 3, which gives 2, 1, 3. A sibling that
// is not in the list puts the child on top.
void InsertChildLocked(Window& parent, HWND child, HWND insertBehind) {
  auto& kids = parent.children;
  // Must come before the find below, since erasing would invalidate the iterator and a child left
  // in would be listed twice.
  kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
  if (insertBehind == HWND_BOTTOM) {
    kids.insert(kids.begin(), child);
    return;
  }
  auto it = std::find(kids.begin(), kids.end(), insertBehind);
  if (insertBehind != HWND_TOP && insertBehind != NULLHANDLE && it != kids.end()) {
    kids.insert(it, child);  // directly below that sibling
  } else {
    kids.push_back(child);
  }
}

void RemoveChildLocked(HWND parent, HWND child) {
  if (Window* p = FindLocked(parent)) {
    auto& kids = p->children;
    kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
  }
}

// Takes a window out of the tree once its procedure has seen WM_DESTROY; returns the
// object so that the caller releases it without the lock.
std::shared_ptr<Window> UnlinkLocked(HWND hwnd) {
  WindowSystemState& state = State();
  auto it = state.windows.find(hwnd);
  if (it == state.windows.end()) return nullptr;
  // This reference keeps the object alive past the erase from the map further down.
  std::shared_ptr<Window> w = it->second;
  if (w->top && w->top->announced && state.backend) state.backend->topLevelDestroyed(hwnd);
  w->destroyed = true;
  RemoveChildLocked(w->parent, hwnd);
  // The state's handles to the window are cleared with it, so that focus, activation, capture and
  // the main frame never name a window that has left the tree this way.
  if (state.focus == hwnd) state.focus = NULLHANDLE;
  if (state.active == hwnd) state.active = NULLHANDLE;
  if (state.capture == hwnd) state.capture = NULLHANDLE;
  if (state.mainFrame == hwnd) state.mainFrame = NULLHANDLE;
  for (auto& [handle, other] : state.windows) {
    if (other->owner == hwnd) other->owner = NULLHANDLE;
  }
  if (w->queue) {
    auto& timers = w->queue->timers;
    // Its timers go too, or the queue would still hold timers for a handle that no longer leads
    // anywhere.
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
  }
  state.windows.erase(it);
  NotifyChangedLocked();
  return w;
}

// The order is owned windows, focus, WM_DESTROY to the window itself, children, and last its
// removal from the tree. So its procedure still finds its children when it handles WM_DESTROY.
// Call it without the lock, as it sends messages.
BOOL DestroyWindowInternal(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || w->destroying || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
    // Set before any message goes out: a second call for the same window, say from its own
    // WM_DESTROY handling, returns FALSE instead of starting over.
    w->destroying = true;
    if (IsShowingLocked(*w)) {
      if (w->parent != HWND_DESKTOP)
        InvalidateAreaInParentLocked(*w, {w->x, w->y, w->x + w->cx, w->y + w->cy});
    }
  }
  // The windows it owns go first (a dialog owned by a frame goes with the frame); those
  // of another thread are destroyed by that thread.
  std::vector<HWND> ownedHere, ownedElsewhere;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    // Gathered into lists first, because destroying a window changes the map walked here. Owned
    // windows that lie inside this one are left out; they go with its children.
    for (auto& [handle, other] : State().windows) {
      if (other->owner != hwnd || other->destroyed || other->destroying ||
          IsDescendantLocked(hwnd, handle)) {
        continue;
      }
      (other->queue == w->queue ? ownedHere : ownedElsewhere).push_back(handle);
    }
  }
  for (HWND owned : ownedHere) DestroyWindowInternal(owned);
  for (HWND owned : ownedElsewhere) {
    RunOnOwnerThread(owned, [owned] { DestroyWindowInternal(owned); });
  }
  bool focusInside;
  {
    Lock lock(State().mutex);
    focusInside = State().focus && IsDescendantLocked(hwnd, State().focus);
  }
  // The focus has to leave while the window is still in the tree; UnlinkLocked merely clears it
  // and moves it nowhere.
  if (focusInside) MoveFocusAwayFrom(hwnd);
  SendInternal(hwnd, WM_DESTROY, nullptr, nullptr, true);
  {
    Lock lock(State().mutex);
    // Read only after WM_DESTROY, since the procedure may have created or destroyed children while
    // handling it.
    if (Window* w = FindLocked(hwnd)) children = w->children;
  }
  // Works on the copy, topmost child first, as each destroyed child removes itself from the
  // parent's own list.
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindowInternal(*it);
  std::shared_ptr<Window> gone;
  {
    Lock lock(State().mutex);
    gone = UnlinkLocked(hwnd);
  }
  // The result is FALSE when the window had already left the tree by the time it was to be
  // unlinked.
  return gone ? TRUE : FALSE;
}

}  // namespace

// Hands the backend a full description of the window each time instead of a single change, so any
// change to title, place, style, owner or icon can be passed on by calling this again. It does
// nothing for child windows or without a backend.
void AnnounceTopLevelLocked(Window& w) {
  WindowSystemState& state = State();
  if (!w.top || !state.backend) return;
  TopLevelState s;
  s.titleUtf8 = Cp850TextToUtf8(w.text);
  s.rect = RECTL{w.x, w.y, w.x + w.cx, w.y + w.cy};
  s.visible = (w.style & WS_VISIBLE) != 0;
  s.resizable = (w.top->frameFlags & FCF_SIZEBORDER) != 0;
  s.minMaxButtons = (w.top->frameFlags & (FCF_MINBUTTON | FCF_MAXBUTTON)) != 0;
  s.active = state.active == w.handle;
  s.maximized = (w.style & WS_MAXIMIZED) != 0;
  // The rectangle to go back to counts only when it has a width; a maximised window without one
  // reports its present rectangle.
  s.restored =
      s.maximized && w.top->restored.xRight > w.top->restored.xLeft ? w.top->restored : s.rect;
  s.raiseSerial = w.top->raiseSerial;
  s.kind = !w.dialog              ? TopLevelKind::Frame
           : w.dialog->messageBox ? TopLevelKind::MessageBox
                                  : TopLevelKind::Dialog;
  // The owner may be a child window, but the backend knows top-level windows only, so the owner's
  // top-level window is named, unless that is this window itself.
  if (HWND owner = TopLevelOfLocked(w.owner); owner != w.handle && FindLocked(owner)) {
    s.owner = owner;
  }
  s.icon = w.top->icon;
  if (!s.icon) {
    // A dialog or message box shows the icon of the frame that owns it.
    Window* owner = FindLocked(TopLevelOfLocked(w.owner));
    if (owner && owner->top) s.icon = owner->top->icon;
  }
  // The first call creates the window at the backend and later ones change it. UnlinkLocked reads
  // the same flag and reports the end only of windows that were announced.
  if (!w.top->announced) {
    w.top->announced = true;
    state.backend->topLevelCreated(w.handle, s);
  } else {
    state.backend->topLevelChanged(w.handle, s);
  }
}

// Puts the window into the tree, lets its procedure handle WM_CREATE and WM_SIZE without the lock,
// and only then announces and invalidates it. NULLHANDLE comes back for an unknown class or
// parent, for a thread without a queue, and when the window did not survive its creation.
HWND CreateWindowInternal(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y,
                          LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id,
                          PVOID ctlData, PVOID presParams) {
  if (!className) return NULLHANDLE;
  std::optional<WindowClass> cls = FindWindowClass(className);
  std::shared_ptr<ThreadQueue> me = CurrentQueue();
  if (!cls || !me) return NULLHANDLE;
  HWND hwnd;
  {
    Lock lock(State().mutex);
    Window* p = FindLocked(parent);
    if (!p) return NULLHANDLE;
    auto w = std::make_shared<Window>();
    hwnd = w->handle = State().nextHandle++;
    w->className = cls->name;
    w->proc = cls->proc;
    w->classStyle = cls->style;
    w->style = style;
    w->id = id;
    w->parent = parent;
    // An owner that does not exist is dropped, so that the window holds no dead handle.
    w->owner = FindLocked(owner) ? owner : NULLHANDLE;
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->text = text ? text : "";
    // The creating thread becomes the owner; WinDestroyWindow accepts no other.
    w->queue = me;
    if (parent == HWND_DESKTOP) w->top = std::make_unique<TopLevelData>();
    ParsePresParams(presParams, *w);
    // Entered in the map and among its siblings before WM_CREATE, so that the procedure can
    // already use its handle and create children in it.
    State().windows[hwnd] = w;
    InsertChildLocked(*p, hwnd, insertBehind);
  }
  CREATESTRUCT cs{presParams, ctlData, id,    insertBehind, owner,     cy,    cx,
                  y,          x,       style, text,         className, parent};
  // An answer other than 0 refuses the creation, and the window is taken down the usual way,
  // WM_DESTROY included.
  if (CallProc(hwnd, WM_CREATE, ctlData, &cs)) {
    DestroyWindowInternal(hwnd);
    return NULLHANDLE;
  }
  if (cx > 0 || cy > 0) {
    // The old size is given as 0 by 0, so the procedure sees its first size as a change from
    // nothing.
    CallProc(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
  }
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  // The procedure may have destroyed the window during WM_CREATE or WM_SIZE.
  if (!w) return NULLHANDLE;
  if (w->top) AnnounceTopLevelLocked(*w);
  if (IsShowingLocked(*w)) InvalidateLocked(*w, nullptr, true);
  NotifyChangedLocked();
  return hwnd;
}

namespace {

// Work left for after the lock is let go. It sends messages, so it runs on the thread
// that owns target (the main frame's thread when target is NULLHANDLE).
struct FollowUp {
  HWND target;
  std::function<void()> run;
};

// The windows that go with a thread: its own and the windows of other threads inside
// them; and the windows of other threads that its windows own, which their own threads
// destroy.
struct ThreadWindows {
  std::vector<HWND> going;
  std::vector<HWND> ownedElsewhere;
};

ThreadWindows CollectThreadWindowsLocked(const ThreadQueue& queue) {
  WindowSystemState& state = State();
  ThreadWindows found;
  // The thread's own windows are gathered completely first, because the second pass tests every
  // other window against that list.
  for (auto& [handle, w] : state.windows) {
    if (w->queue.get() == &queue && !w->destroyed) found.going.push_back(handle);
  }
  std::vector<HWND> inside;
  for (auto& [handle, w] : state.windows) {
    if (w->destroyed || w->queue.get() == &queue) continue;
    bool within = false, ownedByMine = false;
    for (HWND m : found.going) {
      if (handle != m && IsDescendantLocked(m, handle)) within = true;
      if (w->owner == m) ownedByMine = true;
    }
    // Lying inside comes before being owned: a window that is both goes with the thread's windows
    // and is not left for its own thread to destroy.
    if (within) {
      inside.push_back(handle);
    } else if (ownedByMine) {
      found.ownedElsewhere.push_back(handle);
    }
  }
  // Added only now, so that the loop above compares with the thread's own windows alone.
  found.going.insert(found.going.end(), inside.begin(), inside.end());
  return found;
}

// What the going windows leave to do: destroy what they own elsewhere, enable the owners
// their dialogs disabled, repaint where they covered a parent of another thread. Returns
// the window the focus had before the last of their dialogs took it.
HWND PlanFollowUpsLocked(const ThreadQueue& queue, const ThreadWindows& windows,
                         std::vector<FollowUp>& followUps) {
  for (HWND hwnd : windows.ownedElsewhere) {
    // Only the handle is captured, as the work runs later and the window may be gone by then.
    followUps.push_back({hwnd, [hwnd] { DestroyWindowInternal(hwnd); }});
  }
  HWND focusBack = NULLHANDLE;
  for (HWND hwnd : windows.going) {
    Window* w = FindLocked(hwnd);
    if (!w) continue;
    if (w->dialog && w->dialog->disabledOwner) {
      HWND owner = w->dialog->disabledOwner;
      // Cleared here because the follow-up below now carries the duty to enable the owner.
      w->dialog->disabledOwner = NULLHANDLE;
      followUps.push_back({owner, [owner] { WinEnableWindow(owner, TRUE); }});
    }
    if (w->dialog && w->dialog->focusBefore) focusBack = w->dialog->focusBefore;
    Window* parent = FindLocked(w->parent);
    // A parent of the same thread goes away as well and needs no repainting. This has to happen
    // before the unlinking, while the window still has its place in the parent.
    if (parent && parent->queue.get() != &queue && parent->handle != HWND_DESKTOP &&
        IsShowingLocked(*w)) {
      InvalidateAreaInParentLocked(*w, {w->x, w->y, w->x + w->cx, w->y + w->cy});
    }
  }
  return focusBack;
}

// The going windows leave the tree; the thread's graveyard keeps them until it ends.
void UnlinkThreadWindowsLocked(ThreadQueue& queue, const std::vector<HWND>& going) {
  for (HWND hwnd : going) {
    // No WM_DESTROY is sent on this path, unlike in DestroyWindowInternal; the windows are only
    // taken out of the tree.
    if (auto w = UnlinkLocked(hwnd)) queue.graveyard.push_back(std::move(w));
  }
}

// The focus was in a going window: back to where it was before their dialog, else to the
// topmost visible top-level window.
void PlanRefocusLocked(HWND focusBack, std::vector<FollowUp>& followUps) {
  // Looked up after the unlinking, so a window that went with the thread fails this test and the
  // topmost visible one is chosen instead.
  if (FindLocked(focusBack)) {
    followUps.push_back({focusBack, [focusBack] { SetFocusInternal(focusBack); }});
    return;
  }
  followUps.push_back({NULLHANDLE, [] {
                         HWND next = NULLHANDLE;
                         {
                           Lock inner(State().mutex);
                           // The children run from bottom to top and the loop does not stop at a
                           // match, so the last visible one found is the topmost.
                           for (HWND top : FindLocked(HWND_DESKTOP)->children) {
                             Window* t = FindLocked(top);
                             if (t && (t->style & WS_VISIBLE)) next = top;
                           }
                         }
                         if (next) ActivateInternal(next, true);
                       }});
}

void RunFollowUps(std::vector<FollowUp>& followUps) {
  for (FollowUp& followUp : followUps) {
    HWND target = followUp.target;
    // The main frame is looked up only now, after the unlinking. If it was among the windows that
    // went, there is none, and the work is dropped.
    if (!target) {
      Lock lock(State().mutex);
      target = State().mainFrame;
    }
    if (target) RunOnOwnerThread(target, std::move(followUp.run));
  }
}

}  // namespace

// Removes whatever windows of the thread are left without calling their procedures. Under one lock
// it collects them, plans the follow-ups while they are still in the tree, and unlinks them; the
// planned work sends messages and so runs after the lock is let go.
void ReapThreadWindows(ThreadQueue& queue) {
  std::vector<FollowUp> followUps;
  {
    Lock lock(State().mutex);
    const ThreadWindows windows = CollectThreadWindowsLocked(queue);
    // Kept in a local because UnlinkLocked clears State().focus when the focused window goes.
    const HWND focus = State().focus;
    const bool focusLost = focus && std::find(windows.going.begin(), windows.going.end(),
                                              focus) != windows.going.end();
    const HWND focusBack = PlanFollowUpsLocked(queue, windows, followUps);
    UnlinkThreadWindowsLocked(queue, windows.going);
    if (focusLost) PlanRefocusLocked(focusBack, followUps);
    NotifyChangedLocked();
  }
  RunFollowUps(followUps);
}

// The orderly end of a thread's windows: those directly under the desktop or the object window are
// destroyed with all their messages, and the reaping afterwards deals only with what that did not
// reach.
void DestroyThreadWindows(ThreadQueue& queue) {
  std::vector<HWND> roots;
  {
    Lock lock(State().mutex);
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT}) {
      // The handles are copied, since destroying the windows changes these lists and must happen
      // without the lock.
      for (HWND child : FindLocked(root)->children) {
        Window* w = FindLocked(child);
        if (w && w->queue.get() == &queue) roots.push_back(child);
      }
    }
  }
  for (HWND hwnd : roots) DestroyWindowInternal(hwnd);
  ReapThreadWindows(queue);  // whatever is left (children of other threads' windows)
  Lock lock(State().mutex);
  queue.graveyard.clear();
}

namespace {

// A window's place and size.
struct Placement {
  LONG x, y, cx, cy;
};

// Where a window is asked to be, and which of that it is asked for.
struct PosRequest {
  LONG x, y, cx, cy;
  // SWP_ flags: x and y count only with SWP_MOVE, cx and cy only with SWP_SIZE.
  ULONG fl;
};

// What a change of place did, for the messages that follow it.
struct PosChange {
  LONG oldCx = 0, oldCy = 0, newCx = 0, newCy = 0;
  // shownNow and hiddenNow mean that WS_VISIBLE really changed; showing a visible window again
  // sets neither.
  bool sizeChanged = false, shownNow = false, hiddenNow = false;
  HWND top = NULLHANDLE;  // the window itself when it is a top-level window
};

// A frame with the shell's place that is shown before it was given a size gets the
// shell's place: the middle three quarters of the screen.
void ApplyShellPlaceLocked(const Window& w, PosRequest& r) {
  if (!(r.fl & SWP_SHOW) || !w.top || !(w.top->frameFlags & FCF_SHELLPOSITION) || w.cx != 0 ||
      w.cy != 0 || (r.fl & SWP_SIZE)) {
    return;
  }
  LONG sw = State().backend ? State().backend->screenWidth() : 1024;
  LONG sh = State().backend ? State().backend->screenHeight() : 768;
  // The flags are added to the request so that the steps after this treat the place like one the
  // caller asked for.
  r.fl |= SWP_SIZE | SWP_MOVE;
  // On a screen of 1024 by 768 this gives 768 by 576 at 128, 96, which leaves an eighth of the
  // screen free on each side.
  r.cx = sw * 3 / 4;
  r.cy = sh * 3 / 4;
  r.x = sw / 8;
  r.y = sh / 8;
}

// The rectangle the window is to have. A maximised window fills the screen (the window
// manager says exactly where) and remembers the rectangle it had, to go back to it and to
// be stored with it.
Placement TargetPlacementLocked(Window& w, const PosRequest& r, bool fromBackend) {
  // Starts from the asked values where their flag is set and from the present ones elsewhere;
  // negative sizes become 0.
  LONG nx = (r.fl & SWP_MOVE) ? r.x : w.x;
  LONG ny = (r.fl & SWP_MOVE) ? r.y : w.y;
  LONG ncx = (r.fl & SWP_SIZE) ? std::max<LONG>(r.cx, 0) : w.cx;
  LONG ncy = (r.fl & SWP_SIZE) ? std::max<LONG>(r.cy, 0) : w.cy;
  if (w.top) {
    const bool wasMaximized = (w.style & WS_MAXIMIZED) != 0;
    if (r.fl & SWP_MAXIMIZE) {
      if (!fromBackend) {
        // The asked rectangle is remembered and the screen's used instead: 640 by 480 at 100, 50
        // is kept as left 100, bottom 50, right 740, top 530. When the backend reports the
        // maximising, its rectangle is taken as it comes and restored stays as it was.
        w.top->restored = RECTL{nx, ny, nx + ncx, ny + ncy};
        nx = ny = 0;
        ncx = State().backend ? State().backend->screenWidth() : ncx;
        ncy = State().backend ? State().backend->screenHeight() : ncy;
      }
      w.style |= WS_MAXIMIZED;
    } else if ((r.fl & SWP_RESTORE) && wasMaximized) {
      w.style &= ~WS_MAXIMIZED;
      const RECTL& back = w.top->restored;
      // The remembered rectangle is used only when the request names no place or size of its own
      // and there is one with a width.
      if (!fromBackend && !(r.fl & (SWP_MOVE | SWP_SIZE)) && back.xRight > back.xLeft) {
        nx = back.xLeft;
        ny = back.yBottom;
        ncx = back.xRight - back.xLeft;
        ncy = back.yTop - back.yBottom;
      }
    }
    // While the window is not maximised, restored follows its rectangle, so it is already right
    // when the backend later reports a maximising.
    if (!(w.style & WS_MAXIMIZED)) w.top->restored = RECTL{nx, ny, nx + ncx, ny + ncy};
  }
  return Placement{nx, ny, ncx, ncy};
}

// Gives the window its rectangle, place among its siblings and visibility, and marks
// what must be painted again.
PosChange ApplyPosLocked(Window& w, HWND insertBehind, const PosRequest& r, bool fromBackend) {
  PosChange change;
  const HWND hwnd = w.handle;
  change.oldCx = w.cx;
  change.oldCy = w.cy;
  const Placement target = TargetPlacementLocked(w, r, fromBackend);
  const bool wasShowing = IsShowingLocked(w);
  const bool geometry =
      target.x != w.x || target.y != w.y || target.cx != w.cx || target.cy != w.cy;
  change.sizeChanged = target.cx != w.cx || target.cy != w.cy;
  if (geometry && wasShowing && !w.top) {
    // The old area is marked before x, y, cx and cy change, because afterwards nothing here knows
    // where the window was.
    InvalidateAreaInParentLocked(w, {w.x, w.y, w.x + w.cx, w.y + w.cy});
  }
  w.x = target.x;
  w.y = target.y;
  w.cx = change.newCx = target.cx;
  w.cy = change.newCy = target.cy;
  if (r.fl & SWP_ZORDER) {
    if (Window* parent = FindLocked(w.parent)) InsertChildLocked(*parent, hwnd, insertBehind);
  }
  if ((r.fl & SWP_SHOW) && !(w.style & WS_VISIBLE)) {
    w.style |= WS_VISIBLE;
    change.shownNow = true;
    // A top-level window that becomes visible goes to the top of the desktop's children, even when
    // SWP_ZORDER has just put it elsewhere.
    if (w.top) {
      if (Window* desktop = FindLocked(HWND_DESKTOP))
        InsertChildLocked(*desktop, hwnd, HWND_TOP);
    }
  }
  if ((r.fl & SWP_HIDE) && (w.style & WS_VISIBLE)) {
    // Marked before WS_VISIBLE is cleared, while the window still counts as showing in its parent.
    if (wasShowing && !w.top) {
      InvalidateAreaInParentLocked(w, {w.x, w.y, w.x + w.cx, w.y + w.cy});
    }
    w.style &= ~WS_VISIBLE;
    change.hiddenNow = true;
  }
  if (IsShowingLocked(w) && (geometry || change.shownNow || (r.fl & SWP_ZORDER))) {
    InvalidateLocked(w, nullptr, true);
  }
  // A mere move or resize that came from the backend is not reported back to it; a change of
  // visibility or order is.
  if (w.top && (!fromBackend || change.shownNow || change.hiddenNow || (r.fl & SWP_ZORDER))) {
    AnnounceTopLevelLocked(w);
  }
  change.top = w.top ? hwnd : NULLHANDLE;
  return change;
}

// WM_SIZE and WM_SHOW; a hidden window gives up the focus it holds.
void SendPosMessages(HWND hwnd, const PosChange& change) {
  // Runs without the lock, working from what ApplyPosLocked recorded. WM_SIZE goes before WM_SHOW,
  // so a window that is sized and shown in one call learns its size first.
  if (change.sizeChanged) {
    SendInternal(hwnd, WM_SIZE, MPFROM2SHORT(change.oldCx, change.oldCy),
                 MPFROM2SHORT(change.newCx, change.newCy), true);
  }
  if (change.shownNow) SendInternal(hwnd, WM_SHOW, MPFROMSHORT(TRUE), nullptr, true);
  if (change.hiddenNow) {
    SendInternal(hwnd, WM_SHOW, MPFROMSHORT(FALSE), nullptr, true);
    bool focusInside;
    {
      Lock lock(State().mutex);
      focusInside = State().focus && IsDescendantLocked(hwnd, State().focus);
    }
    if (focusInside) MoveFocusAwayFrom(hwnd);
  }
}

// SWP_ACTIVATE activates the window's top-level window; a top-level window shown while
// none is active becomes the active one.
void ActivateAfterPos(HWND hwnd, ULONG fl, const PosChange& change) {
  if (fl & SWP_ACTIVATE) {
    HWND t;
    {
      Lock lock(State().mutex);
      t = TopLevelOfLocked(hwnd);
    }
    if (t) ActivateInternal(t, true);
  } else if (change.top && change.shownNow) {
    bool noneActive;
    {
      Lock lock(State().mutex);
      // Tested by lookup and not against NULLHANDLE, so a handle that no longer names a window
      // counts as none active.
      noneActive = !FindLocked(State().active);
    }
    if (noneActive) ActivateInternal(change.top, false);
  }
}

}  // namespace

// The one way by which windows are moved, sized, ordered, shown and hidden here, for programs as
// well as for the backend (fromBackend). The request is completed and applied under the lock; the
// messages and the activation follow without it. It returns FALSE for unknown windows, the desktop
// and the object window.
BOOL SetWindowPosInternal(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy,
                          ULONG fl, bool fromBackend) {
  PosRequest request{x, y, cx, cy, fl};
  PosChange change;
  {
    Lock lock(State().mutex);
    Window* w = FindLocked(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
    ApplyShellPlaceLocked(*w, request);
    // Only a move by the program before the dialog is visible counts as placing it; moves reported
    // by the backend do not.
    if ((request.fl & SWP_MOVE) && !fromBackend && w->dialog && !(w->style & WS_VISIBLE)) {
      w->dialog->placed = true;
    }
    change = ApplyPosLocked(*w, insertBehind, request, fromBackend);
    NotifyChangedLocked();
  }
  SendPosMessages(hwnd, change);
  ActivateAfterPos(hwnd, request.fl, change);
  return TRUE;
}

}  // namespace pm

using pm::FindLocked;
using pm::Lock;
using pm::State;

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                     LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  dos::CheckAlive();
  return pm::CreateWindowInternal(hwndParent, pszClass, pszName, flStyle, x, y, cx, cy,
                                  hwndOwner, hwndInsertBehind, id, pCtlData, pPresParams);
}

BOOL WinDestroyWindow(HWND hwnd) {
  {
    Lock lock(State().mutex);
    pm::Window* w = FindLocked(hwnd);
    if (!w || w->queue != pm::CurrentQueue()) return FALSE;  // only the owning thread
  }
  // Called after the block has let the lock go, because destroying sends messages.
  return pm::DestroyWindowInternal(hwnd);
}

// The old procedure is returned so that the new one can pass on the messages it does not handle.
// Passing no procedure is refused and changes nothing.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w || !pfnwp) return nullptr;
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  Lock lock(State().mutex);
  return FindLocked(hwnd) ? TRUE : FALSE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w || cchMax <= 0 || !pch) return 0;
  // One place is kept for the closing zero: with cchMax 5 the name "Button" is cut to "Butt" and 4
  // is returned.
  size_t n = std::min<size_t>(w->className.size(), static_cast<size_t>(cchMax - 1));
  std::memcpy(pch, w->className.data(), n);
  pch[n] = 0;
  return static_cast<LONG>(n);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  // Any index is accepted and its entry made on first use; WinQueryWindowPtr gives nullptr for one
  // never set.
  w->words[index] = p;
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w) return nullptr;
  auto it = w->words.find(index);
  return it == w->words.end() ? nullptr : it->second;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Lock lock(State().mutex);
  pm::Window* p = FindLocked(hwndParent);
  if (!p) return NULLHANDLE;
  // Searches the direct children only, from the top of the z-order, so of several with the same id
  // the topmost is found.
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    pm::Window* c = FindLocked(*it);
    if (c && c->id == id) return c->handle;
  }
  return NULLHANDLE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w) return NULLHANDLE;
  switch (cmd) {
    case QW_PARENT:
      return w->parent;
    case QW_OWNER:
      return w->owner;
    case QW_FRAMEOWNER: {
      pm::Window* o = FindLocked(w->owner);
      return o ? o->handle : NULLHANDLE;
    }
    case QW_TOP:
      return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_BOTTOM:
      return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_NEXT:
    case QW_PREV: {
      pm::Window* p = FindLocked(w->parent);
      if (!p) return NULLHANDLE;
      auto it = std::find(p->children.begin(), p->children.end(), hwnd);
      if (it == p->children.end()) return NULLHANDLE;
      // Next means the sibling below, one step towards the front of the list. With 1, 2, 3 from
      // the bottom, the next of 3 is 2, the previous of 2 is 3, and 1 has no next.
      if (cmd == QW_NEXT) return it == p->children.begin() ? NULLHANDLE : *(it - 1);
      return it + 1 == p->children.end() ? NULLHANDLE : *(it + 1);
    }
  }
  return NULLHANDLE;
}

ULONG WinQueryWindowUShortId(HWND hwnd) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  return w ? w->id : 0;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  // The text travels as a message, so the window's procedure, including one set by
  // WinSubclassWindow, decides what becomes of it. No text is sent as an empty one.
  WNDPARAMS wp{WPM_TEXT, static_cast<ULONG>(pszText ? std::strlen(pszText) : 0),
               const_cast<PSZ>(pszText ? pszText : "")};
  return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr)) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  if (cchBufferMax <= 0 || !pchBuffer) return 0;
  // Emptied first, so the caller has a valid string even when the message is not answered.
  pchBuffer[0] = 0;
  WNDPARAMS wp{WPM_TEXT, static_cast<ULONG>(cchBufferMax), pchBuffer};
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
  return static_cast<LONG>(std::strlen(pchBuffer));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  WNDPARAMS wp{WPM_CCHTEXT, 0, nullptr};
  if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
  // The procedure puts its answer into wp, which is why the length is read from there and not from
  // the message's result.
  return static_cast<LONG>(wp.cchText);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  return static_cast<ULONG>(
      WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cchBufferMax, pchBuffer));
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  bool changed = false;
  {
    Lock lock(State().mutex);
    pm::Window* w = FindLocked(hwnd);
    if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    // The two are compared as truth values, since fEnable may be any number other than 0. Without
    // a change there is no repainting and no WM_ENABLE, yet the call still returns TRUE.
    if (enabled != (fEnable != FALSE)) {
      changed = true;
      if (fEnable) {
        w->style &= ~WS_DISABLED;
      } else {
        w->style |= WS_DISABLED;
      }
      if (pm::IsShowingLocked(*w)) pm::InvalidateLocked(*w, nullptr, true);
      pm::NotifyChangedLocked();
    }
  }
  if (changed)
    pm::SendInternal(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr, true);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w) return FALSE;
  bool was = w->updateEnabled;
  w->updateEnabled = fEnable != FALSE;
  // The whole window is marked for painting only when updating goes from off to on; enabling it a
  // second time marks nothing.
  if (!was && w->updateEnabled && pm::IsShowingLocked(*w))
    pm::InvalidateLocked(*w, nullptr, true);
  pm::NotifyChangedLocked();
  return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  // The zeros have no effect by themselves, as neither SWP_MOVE nor SWP_SIZE is given.
  return pm::SetWindowPosInternal(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE,
                                  false);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  return w && pm::IsShowingLocked(*w) ? TRUE : FALSE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                     ULONG fl) {
  return pm::SetWindowPosInternal(hwnd, hwndInsertBehind, x, y, cx, cy, fl, false);
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w || !pswp) return FALSE;
  *pswp = SWP{};
  // Tells the window's own WS_VISIBLE bit, whereas WinIsWindowVisible goes by IsShowingLocked.
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  pswp->x = w->x;
  pswp->y = w->y;
  pswp->cx = w->cx;
  pswp->cy = w->cy;
  pswp->hwnd = hwnd;
  return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
  Lock lock(State().mutex);
  pm::Window* w = FindLocked(hwnd);
  if (!w || !prcl) return FALSE;
  // The desktop's size is the backend's screen; without a backend the size kept in its window is
  // used. The origin is 0, 0 in either case, whatever the window's place.
  if (hwnd == HWND_DESKTOP && State().backend) {
    *prcl = RECTL{0, 0, State().backend->screenWidth(), State().backend->screenHeight()};
    return TRUE;
  }
  *prcl = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

namespace {

// The window's origin on the screen; false for object windows.
bool ScreenOriginLocked(HWND hwnd, LONG& x, LONG& y) {
  x = y = 0;
  if (hwnd == HWND_DESKTOP) return true;
  pm::Window* w = FindLocked(hwnd);
  if (!w) return false;
  HWND top = pm::TopLevelOfLocked(hwnd);
  pm::Window* t = FindLocked(top);
  if (!t) return false;
  RECTL r = pm::RectInTopLevelLocked(*w);
  // A top-level window begins at its own x and y; a window inside one adds its offset within it.
  x = t->x + (w == t ? 0 : r.xLeft);
  y = t->y + (w == t ? 0 : r.yBottom);
  return true;
}

}  // namespace

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* prgptl, LONG cwpt) {
  Lock lock(State().mutex);
  LONG fx, fy, tx, ty;
  // Both origins are found before any point is touched, so on FALSE the points are unchanged.
  if (!prgptl || !ScreenOriginLocked(hwndFrom, fx, fy) || !ScreenOriginLocked(hwndTo, tx, ty)) {
    return FALSE;
  }
  for (LONG i = 0; i < cwpt; ++i) {
    // From a window at 300, 200 to one at 100, 50, the point 10, 10 becomes 210, 160.
    prgptl[i].x += fx - tx;
    prgptl[i].y += fy - ty;
  }
  return TRUE;
}

LONG WinQuerySysValue(HWND, LONG iSysValue) {
  Lock lock(State().mutex);
  // Answered ahead of the backend test, since it does not depend on a screen; the other values are
  // 0 without a backend.
  if (iSysValue == SV_DBLCLKTIME) return pm::kDoubleClickMs;
  if (!State().backend) return 0;
  switch (iSysValue) {
    case SV_CXSCREEN:
      return State().backend->screenWidth();
    case SV_CYSCREEN:
      return State().backend->screenHeight();
  }
  return 0;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
  Lock lock(State().mutex);
  // NULLHANDLE is let through because it ends the capture.
  if (hwnd != NULLHANDLE && !FindLocked(hwnd)) return FALSE;
  State().capture = hwnd;
  return TRUE;
}

BOOL WinAlarm(HWND, ULONG) { return TRUE; }

namespace pm {

void AttachControlState(HWND hwnd, std::unique_ptr<ControlState> state) {
  // Declared before the lock and filled under it, so the replaced state is destroyed at the end of
  // the function, after the unlock.
  std::unique_ptr<ControlState> old;
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return;
  old = std::move(w->control);
  w->control = std::move(state);
  lock.unlock();
}

void SetMouseArea(HWND hwnd, const RECTL* area) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  if (!w) return;
  // A null area lifts the limit, and the whole window takes the mouse again.
  w->mouseArea = area ? std::optional<RECTL>(*area) : std::nullopt;
}

// The window keeps ownership: the pointer is good only until AttachControlState replaces the state
// or the window object is released.
ControlState* QueryControlState(HWND hwnd) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  return w ? w->control.get() : nullptr;
}

}  // namespace pm

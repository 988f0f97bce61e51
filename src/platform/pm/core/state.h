// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/state.h: the process-wide state of the window system and the
// internal operations that its parts share.
//
// One lock guards every window, queue and list below. It is never held while a window
// procedure runs or while a thread waits, and never while the backend pumps events.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pm/backend/backend.h"
#include "platform/pm/core/input_event.h"
#include "platform/pm/core/thread_queue.h"
#include "platform/pm/core/window.h"
#include "platform/pm/paint/painter.h"

namespace pm {

// A double click is two presses on one window within this time and this distance.
constexpr LONG kDoubleClickMs = 500;
constexpr LONG kDoubleClickSlop = 4;  // units, in each direction

// The press a second press is compared with to tell a double click.
struct LastPress {
  HWND hwnd = NULLHANDLE;
  HWND topLevel = NULLHANDLE;
  LONG x = 0, y = 0;  // in the top-level window
  std::chrono::steady_clock::time_point at{};
};

// A presentation space handed out by WinBeginPaint: a painter over the top-level window's
// surface, which it keeps alive.
struct PaintSession {
  std::shared_ptr<Window> top;
  std::shared_ptr<WindowPixels> pixels;
  // Held from WinBeginPaint to WinEndPaint, so that nobody reads half a picture.
  std::unique_lock<std::recursive_mutex> pixelsLock;
  std::unique_ptr<Painter> painter;
  PixelRect painted;  // the area the painting may change
  HWND hwnd = NULLHANDLE;
  // Pixels of windows drawn over this one whose updates are off: put back when the
  // painting ends, so that the painting is clipped around them.
  struct KeptArea {
    RECTL rect;  // in the surface, origin top left
    std::vector<uint32_t> pixels;
  };
  std::vector<KeptArea> kept;
};

struct WindowSystemState {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  HWND nextHandle = 0x100;
  std::map<TID, std::shared_ptr<ThreadQueue>> queues;
  HWND focus = NULLHANDLE;
  HWND active = NULLHANDLE;
  HWND capture = NULLHANDLE;
  HWND mainFrame = NULLHANDLE;  // the first standard frame of the backend's thread
  std::unique_ptr<Backend> backend;
  bool backendThreadSet = false;
  std::deque<InputEvent> input;
  LastPress lastPress;
  // The thread that took the last input and has not yet handled it; no other input is
  // taken meanwhile.
  std::shared_ptr<ThreadQueue> inputHolder;
  std::condition_variable changed;  // notified on every change the script driver waits for
  std::map<HPS, std::unique_ptr<PaintSession>> paintSessions;
  HPS nextPs = 1;
  bool initialized = false;
};

// The state; created on first use and never destroyed, so that threads still running
// while the process ends find it intact.
WindowSystemState& State();

using Lock = std::unique_lock<std::mutex>;

// Lookups; the caller holds the lock.
Window* FindLocked(HWND hwnd);
std::shared_ptr<Window> FindShared(HWND hwnd);      // takes the lock itself
bool IsDescendantLocked(HWND ancestor, HWND hwnd);  // hwnd == ancestor counts
HWND TopLevelOfLocked(HWND hwnd);                   // the ancestor whose parent is the desktop
bool IsShowingLocked(const Window& w);              // visible, with every ancestor visible
bool IsEnabledTreeLocked(const Window& w);          // enabled, with every ancestor enabled
RECTL RectInTopLevelLocked(const Window& w);        // the window's rectangle in its top-level
// Windows of a tree in painting order: a window before its children, siblings from the
// bottom up.
void CollectPaintOrderLocked(const Window& root, std::vector<Window*>& out);

// The calling thread's queue, or nullptr when it has none.
std::shared_ptr<ThreadQueue> CurrentQueue();
bool IsBackendThread();
// Wakes a queue's thread (and the backend when it is the backend's thread).
void WakeLocked(ThreadQueue& queue);
void NotifyChangedLocked();

// Messages.
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Sends as WinSendMsg does; a thread without a queue may send when queueless is true
// (the script driver), waiting without answering messages sent to it.
MRESULT SendInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool queueless);
bool PostInternal(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs work on the thread that owns the window (at once when that is the caller).
void RunOnOwnerThread(HWND hwnd, std::function<void()> task);
// The next message for the calling thread; false for WM_QUIT.
bool GetNextMessage(QMSG& out);
MRESULT DispatchInternal(const QMSG& qmsg);

// Windows.
HWND CreateWindowInternal(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y,
                          LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id,
                          PVOID ctlData, PVOID presParams);
BOOL SetWindowPosInternal(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy,
                          ULONG fl, bool fromBackend);
void AnnounceTopLevelLocked(Window& w);  // tells the backend the top-level's state
// Takes every window of a killed thread off the screen and out of the tree at once,
// without calling its procedures.
void ReapThreadWindows(ThreadQueue& queue);
// Destroys the windows of a thread that is ending normally.
void DestroyThreadWindows(ThreadQueue& queue);

// Focus and activation.
BOOL SetFocusInternal(HWND hwnd);
BOOL ActivateInternal(HWND topLevel, bool restoreFocus);
// The focus leaves a window that is hidden or destroyed: the owner or another window
// takes over.
void MoveFocusAwayFrom(HWND hwnd);
// The window that keeps a disabled top-level window disabled: the topmost enabled dialog or
// message box it owns (directly or through other disabled ones); nullptr when none.
Window* ModalWindowOfLocked(HWND topLevel);
// Asks the backend to bring the window to the front and give it the keyboard.
void BringForwardLocked(Window& topLevel);

// Painting.
void InvalidateLocked(Window& w, const RECTL* rect, bool includeChildren);
// Invalidates what a window covered in its parent after it moved, shrank or vanished.
void InvalidateAreaInParentLocked(const Window& w, const RECTL& rectInParent);
bool PaintPendingLocked(const ThreadQueue& queue, HWND* which);
void PresentDirtyTopLevels(ThreadQueue& queue);

// Frames, accelerators, dialogs.
// Where a window cx by cy goes when centred on the top-level window that owner belongs to
// (on the screen when it has none that shows), kept on the screen.
POINTL CentredOnOwnerLocked(HWND owner, LONG cx, LONG cy);
void RegisterFrameClass();
void RegisterMessageBoxClasses();
// Turns a key into the active frame's accelerator command; false when the key becomes
// nothing, true when qmsg is to be dispatched (changed or not).
bool TranslateAccelerator(QMSG& qmsg);
LONG MenuBarHeight(HWND frame);
void LayoutFrame(HWND frame);

// Presentation parameters.
std::optional<std::vector<BYTE>> QueryPresParamLocked(const Window& w, ULONG id, bool inherit);
void SetPresParamInternal(HWND hwnd, ULONG id, const std::vector<BYTE>& value);

// Resources.
const MenuRes* FindMenuRes(ULONG id);
const AccelTableRes* FindAccelRes(ULONG id);
const DialogRes* FindDialogRes(ULONG id);
const IconRes* FindIconRes(ULONG id);
// An icon resource as pixels for the screen.
std::shared_ptr<const IconPixels> IconPixelsOf(const IconRes& icon);

// Input from the backend (or the script driver): the sink puts it in the input queue.
InputSink& TheInputSink();
// Takes the next input when it is for the calling thread and no input is being handled.
// Returns true with a message to dispatch; input that is no message (a move, a drop) is
// carried out here. The lock is held on entry and on return. *elsewhere is set when input
// waits for another thread.
bool TakeInputLocked(Lock& lock, const std::shared_ptr<ThreadQueue>& me, QMSG& out,
                     bool* elsewhere);
// The next input is for this thread and may be taken now.
bool InputWaitsForLocked(const ThreadQueue& queue);
// The calling thread has handled the input it took (it asks for its next message, or the
// dispatch of the input returned, or it ended).
void ReleaseInputLocked(const ThreadQueue& queue);
// The deepest visible window of a top-level window at a point (top-level coordinates).
HWND WindowAtLocked(Window& top, LONG x, LONG y);

// The script driver, started by the first queue of the backend's thread.
void StartScriptDriverIfAsked();

}  // namespace pm

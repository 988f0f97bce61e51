// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/dialog_manager.cpp: dialogs built from templates in dialog units, the modal
// loop that runs them on the calling thread, and the default dialog procedure (Enter,
// Esc, Tab and the arrow keys).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/class_registry.h"
#include "platform/pm/core/modal_observer.h"
#include "platform/pm/core/state.h"

namespace pm {

namespace {

// A PRESPARAMS block holding one font name.
std::vector<BYTE> FontPresParams(PCSZ font) {
  std::vector<BYTE> block;
  if (!font) return block;
  ULONG cb = static_cast<ULONG>(std::strlen(font) + 1);
  // The leading ULONG counts the bytes after itself: id, length and the name with its closing
  // zero. For "8.Helv" and 4-byte ULONGs, cb is 7, total is 15 and the block takes 19 bytes.
  ULONG total = 2 * sizeof(ULONG) + cb;
  block.resize(sizeof(ULONG) + total);
  ULONG id = PP_FONTNAMESIZE;
  std::memcpy(block.data(), &total, sizeof total);
  std::memcpy(block.data() + sizeof(ULONG), &id, sizeof id);
  std::memcpy(block.data() + 2 * sizeof(ULONG), &cb, sizeof cb);
  std::memcpy(block.data() + 3 * sizeof(ULONG), font, cb);
  return block;
}

// A snapshot of one child, taken under the lock so that key handling can send messages without
// holding it.
struct ChildInfo {
  HWND hwnd;
  ULONG style;
  bool canFocus;
};

// Keeps the order of the dialog's child list, which is the order Tab and the arrow keys step
// through. A dialog that is gone gives an empty list.
std::vector<ChildInfo> DialogChildren(HWND dialog) {
  std::vector<ChildInfo> out;
  Lock lock(State().mutex);
  Window* d = FindLocked(dialog);
  if (!d) return out;
  for (HWND child : d->children) {
    Window* c = FindLocked(child);
    if (!c) continue;
    // The dialog itself may still be hidden: its focus is chosen before it shows.
    bool canFocus =
        (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && c->className != WC_STATIC;
    out.push_back({child, c->style, canFocus});
  }
  return out;
}

HWND FirstTabStop(HWND dialog) {
  for (const ChildInfo& c : DialogChildren(dialog)) {
    if (c.canFocus && (c.style & WS_TABSTOP)) return c.hwnd;
  }
  return NULLHANDLE;
}

// The dialog's direct child that holds the focus, as an index into children.
int FocusIndex(HWND dialog, const std::vector<ChildInfo>& children) {
  Lock lock(State().mutex);
  for (size_t i = 0; i < children.size(); ++i) {
    // The focus may sit in a window inside the child, so descendants count too. If no child holds
    // it, the result is -1.
    if (State().focus && IsDescendantLocked(children[i].hwnd, State().focus)) {
      return static_cast<int>(i);
    }
  }
  (void)dialog;
  return -1;
}

// isDefault may be null and is written only when the result is true, so callers set it beforehand.
bool IsPushButton(HWND hwnd, bool* isDefault) {
  Lock lock(State().mutex);
  Window* w = FindLocked(hwnd);
  if (!w || w->className != WC_BUTTON || (w->style & BS_PRIMARYSTYLES) != BS_PUSHBUTTON) {
    return false;
  }
  if (isDefault) *isDefault = (w->style & BS_DEFAULT) != 0;
  return true;
}

// The dialog's Cancel button: a push button that reads "Cancel" (mnemonic marks aside).
HWND CancelButton(const std::vector<ChildInfo>& children) {
  Lock lock(State().mutex);
  for (const ChildInfo& c : children) {
    Window* w = FindLocked(c.hwnd);
    if (!w || w->className != WC_BUTTON || (w->style & BS_PRIMARYSTYLES) != BS_PUSHBUTTON) {
      continue;
    }
    std::string text;
    for (char ch : w->text) {
      // "~Cancel" and "CANCEL" both become "cancel". The cast matters because std::tolower must
      // not be given a negative char, which bytes above 127 can be.
      if (ch != '~') text += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (text == "cancel") return c.hwnd;
  }
  return NULLHANDLE;
}

// Sends the command and waits for it, so the dialog may already be dismissed when this returns.
void PressButton(HWND dialog, HWND button) {
  SendInternal(dialog, WM_COMMAND, MPFROMSHORT(WinQueryWindowUShortId(button)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE), true);
}

// Returns true when the key is used up, even if nothing moved or was pressed. Keys arrive here
// when a child leaves them to WinDefWindowProc, which passes them to its owner, the dialog.
bool HandleDialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return false;
  USHORT vk = SHORT2FROMMP(mp2);
  std::vector<ChildInfo> children = DialogChildren(dialog);
  int current = FocusIndex(dialog, children);
  switch (vk) {
    case VK_NEWLINE:
    case VK_ENTER: {
      // The push button with the focus, else the default button, else OK.
      if (current >= 0 && IsPushButton(children[current].hwnd, nullptr)) {
        // A disabled button with the focus swallows Enter; the key does not fall through to the
        // default button.
        if (children[current].canFocus) PressButton(dialog, children[current].hwnd);
        return true;
      }
      for (const ChildInfo& c : children) {
        bool isDefault = false;
        if (IsPushButton(c.hwnd, &isDefault) && isDefault) {
          // Likewise a default button that is disabled or hidden ends the search, so DID_OK is
          // sent only when the dialog has no default button.
          if (c.canFocus) PressButton(dialog, c.hwnd);
          return true;
        }
      }
      SendInternal(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE),
                   true);
      return true;
    }
    case VK_ESC: {
      // Esc is the Cancel button where the dialog has one, whatever its id; elsewhere the
      // dialog procedure decides what DID_CANCEL means (the progress dialog ignores it).
      const HWND cancel = CancelButton(children);
      if (cancel && std::any_of(children.begin(), children.end(), [&](const ChildInfo& c) {
            return c.hwnd == cancel && c.canFocus;
          })) {
        PressButton(dialog, cancel);
        return true;
      }
      if (cancel) return true;  // a disabled Cancel button: nothing to press
      SendInternal(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                   MPFROM2SHORT(CMDSRC_OTHER, FALSE), true);
      return true;
    }
    case VK_TAB:
    case VK_BACKTAB: {
      int n = static_cast<int>(children.size());
      int step = vk == VK_TAB && !(flags & KC_SHIFT) ? 1 : -1;
      for (int k = 1; k <= n; ++k) {
        // Adding n * 2 keeps the sum from going negative while stepping back. With 4 children and
        // the focus on 3, Tab gives (3 + 1 + 8) % 4 = 0. Without a focus, Tab starts at child 0
        // and Shift+Tab at the last one.
        int i = ((current < 0 ? (step > 0 ? -1 : 0) : current) + step * k + n * 2) % n;
        if (children[i].canFocus && (children[i].style & WS_TABSTOP)) {
          SetFocusInternal(children[i].hwnd);
          return true;
        }
      }
      return true;
    }
    case VK_UP:
    case VK_LEFT:
    case VK_DOWN:
    case VK_RIGHT: {
      if (current < 0) return false;
      // The group runs from the nearest WS_GROUP child at or before the focus, or child 0 if there
      // is none, up to the next WS_GROUP child or the end.
      int first = current;
      while (first > 0 && !(children[first].style & WS_GROUP)) --first;
      int last = current + 1;
      while (last < static_cast<int>(children.size()) && !(children[last].style & WS_GROUP)) {
        ++last;
      }
      int size = last - first;
      int step = vk == VK_DOWN || vk == VK_RIGHT ? 1 : -1;
      for (int k = 1; k < size; ++k) {
        // Wraps within the group: with first 3, size 2 and the focus on 4, Down gives 3 + (1 + 1 +
        // 4) % 2 = 3.
        int i = first + ((current - first) + step * k + size * 2) % size;
        if (children[i].canFocus) {
          SetFocusInternal(children[i].hwnd);
          return true;
        }
      }
      return true;
    }
  }
  return false;
}

MRESULT CallFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Looked up at the first call and kept, so the frame class has to be registered before a dialog
  // gets its first message.
  static PFNWP frameProc = [] {
    auto cls = FindWindowClass(WC_FRAME);
    return cls ? cls->proc : &WinDefWindowProc;
  }();
  return frameProc(hwnd, msg, mp1, mp2);
}

// Marks the calling thread as running the modal loop of a dialog while it lives.
class ModalLoopMark {
 public:
  // Needs a queue on the calling thread. WinProcessDlg has checked by then that the dialog belongs
  // to that queue.
  explicit ModalLoopMark(HWND dialog) : queue_(CurrentQueue()), dialog_(dialog) {
    Lock lock(State().mutex);
    queue_->modalDialogs.push_back(dialog_);
  }
  ~ModalLoopMark() {
    Lock lock(State().mutex);
    auto& modal = queue_->modalDialogs;
    auto it = std::find(modal.rbegin(), modal.rend(), dialog_);
    // Searching from the back removes the innermost entry for this dialog. A reverse iterator's
    // base lies one past its element, hence std::next before base().
    if (it != modal.rend()) modal.erase(std::next(it).base());
  }
  ModalLoopMark(const ModalLoopMark&) = delete;
  ModalLoopMark& operator=(const ModalLoopMark&) = delete;

 private:
  std::shared_ptr<ThreadQueue> queue_;
  HWND dialog_;
};

// A dialog the program did not place opens in the middle of its owner.
void CentreUnplacedDialog(HWND dialog) {
  Lock lock(State().mutex);
  Window* d = FindLocked(dialog);
  // Leaves alone a dialog that is already visible, since moving it then would make it jump on
  // screen.
  if (!d || !d->dialog || d->dialog->placed || (d->style & WS_VISIBLE)) return;
  const POINTL at = CentredOnOwnerLocked(d->owner, d->cx, d->cy);
  if (at.x == d->x && at.y == d->y) return;
  d->x = at.x;
  d->y = at.y;
  AnnounceTopLevelLocked(*d);
  NotifyChangedLocked();
}

void FocusIntoDialog(HWND dialog) {
  HWND first = FirstTabStop(dialog);
  SetFocusInternal(first ? first : dialog);
}

}  // namespace

// The caller holds the state lock. The owner's top-level window is the reference if it is visible
// and has a size, otherwise the whole screen. An owner at x 100 and 600 wide puts a dialog 200
// wide at 100 + (600 - 200) / 2 = 300.
POINTL CentredOnOwnerLocked(HWND owner, LONG cx, LONG cy) {
  const LONG sw = State().backend ? State().backend->screenWidth() : 1024;
  const LONG sh = State().backend ? State().backend->screenHeight() : 768;
  RECTL around{0, 0, sw, sh};
  Window* o = FindLocked(TopLevelOfLocked(owner));
  if (o && o->top && (o->style & WS_VISIBLE) && o->cx > 0 && o->cy > 0) {
    around = RECTL{o->x, o->y, o->x + o->cx, o->y + o->cy};
  }
  POINTL at{around.xLeft + (around.xRight - around.xLeft - cx) / 2,
            around.yBottom + (around.yTop - around.yBottom - cy) / 2};
  // The limit of 0 is applied last, so a dialog larger than the screen starts at 0 and not at a
  // negative position.
  at.x = std::max<LONG>(0, std::min<LONG>(at.x, sw - cx));
  at.y = std::max<LONG>(0, std::min<LONG>(at.y, sh - cy));
  return at;
}

DialogUnits CurrentDialogUnits() {
  const FontMetrics& m = Font::Get(Font::DefaultName())->metrics();
  DialogUnits units;
  // The full sizes are kept because x and y lose the remainder: at an average width of 6, x is 1,
  // yet 100 units convert to 150 pixels. The minimum of 1 keeps the units from becoming zero.
  units.charWidth = std::max(m.averageWidth, 1);
  units.charHeight = std::max(m.height, 1);
  units.x = std::max(units.charWidth / 4, 1);
  units.y = std::max(units.charHeight / 8, 1);
  return units;
}

}  // namespace pm

using pm::FindLocked;
using pm::Lock;
using pm::State;

// Item 0 of the template is the frame and the rest are its children. Returns NULLHANDLE if the
// template is missing or empty, the thread has no queue, or a window cannot be created.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg,
                PVOID pCreateParams) {
  dos::CheckAlive();
  const DialogRes* res = pm::FindDialogRes(idDlg);
  if (!res || res->count == 0 || !pm::CurrentQueue()) return NULLHANDLE;
  pm::DialogUnits du = pm::CurrentDialogUnits();
  const DlgItemRes& frameItem = res->items[0];
  // Read before any window is created, because WinProcessDlg gives the focus back to this window
  // at the end.
  HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
  std::vector<BYTE> framePres = pm::FontPresParams(frameItem.font);
  // Created hidden whatever the template says, so that the children, WM_INITDLG and the centring
  // are done before anything shows.
  HWND dialog = pm::CreateWindowInternal(
      hwndParent, WC_FRAME, frameItem.text, frameItem.style & ~WS_VISIBLE,
      du.toPixelsX(frameItem.x), du.toPixelsY(frameItem.y), du.toPixelsX(frameItem.cx),
      du.toPixelsY(frameItem.cy), hwndOwner, HWND_TOP, frameItem.id, nullptr,
      framePres.empty() ? nullptr : framePres.data());
  if (!dialog) return NULLHANDLE;
  {
    Lock lock(State().mutex);
    pm::Window* d = FindLocked(dialog);
    // Marks the window as a dialog: without this data WinDismissDlg and WinProcessDlg refuse it.
    d->dialog = std::make_unique<pm::DialogData>();
    d->dialog->focusBefore = focusBefore;
    if (d->top) {
      d->top->frameFlags = frameItem.frameFlags;
      pm::AnnounceTopLevelLocked(*d);
    }
  }
  for (size_t i = 1; i < res->count; ++i) {
    const DlgItemRes& item = res->items[i];
    std::vector<BYTE> pres = pm::FontPresParams(item.font);
    HWND child = pm::CreateWindowInternal(
        dialog, item.windowClass, item.text, item.style, du.toPixelsX(item.x),
        du.toPixelsY(item.y), du.toPixelsX(item.cx), du.toPixelsY(item.cy), dialog, HWND_TOP,
        item.id, nullptr, pres.empty() ? nullptr : pres.data());
    if (!child) {
      WinDestroyWindow(dialog);
      return NULLHANDLE;
    }
  }
  // The dialog procedure takes over once the children exist, so it can reach them by id in
  // WM_INITDLG.
  WinSubclassWindow(dialog, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
  if (pm::ModalObserver* observer = pm::CurrentModalObserver()) {
    observer->DialogOpened(frameItem.id, frameItem.text ? frameItem.text : "");
  }
  HWND first = pm::FirstTabStop(dialog);
  // A nonzero answer means the procedure has set the focus itself, and the default choice below is
  // skipped.
  bool focusSet = pm::SendInternal(dialog, WM_INITDLG, MPFROMHWND(first), pCreateParams, true);
  pm::CentreUnplacedDialog(dialog);
  bool dismissed;
  {
    Lock lock(State().mutex);
    pm::Window* d = FindLocked(dialog);
    // WM_INITDLG may have destroyed or dismissed the dialog. A dismissed one stays hidden, but its
    // handle is still returned so that WinProcessDlg can deliver the result.
    if (!d) return NULLHANDLE;
    dismissed = d->dialog->dismissed;
  }
  if (!dismissed && (frameItem.style & WS_VISIBLE)) {
    // The focus is inside before the dialog shows, so that a key typed as soon as it
    // appears reaches it.
    if (!focusSet) {
      pm::ActivateInternal(dialog, false);
      pm::FocusIntoDialog(dialog);
    }
    WinShowWindow(dialog, TRUE);
  }
  return dialog;
}

// Runs on the thread that created the dialog and returns once it is dismissed, leaving the window
// for the caller to destroy. If the dialog is destroyed meanwhile, the result is DID_ERROR.
ULONG WinProcessDlg(HWND hwndDlg) {
  dos::CheckAlive();
  HWND owner = NULLHANDLE;
  bool visible;
  {
    Lock lock(State().mutex);
    pm::Window* d = FindLocked(hwndDlg);
    if (!d || !d->dialog || d->queue != pm::CurrentQueue()) return DID_ERROR;
    d->dialog->modal = true;
    pm::Window* o = FindLocked(d->owner);
    // An owner that is already disabled is not recorded, so this dialog does not enable it at the
    // end on someone else's behalf.
    if (o && o->handle != HWND_DESKTOP && !(o->style & WS_DISABLED)) owner = o->handle;
    visible = (d->style & WS_VISIBLE) != 0;
    if (d->dialog->dismissed) owner = NULLHANDLE;
  }
  if (owner) {
    // Recorded first, so that a kill while the owner is being disabled enables it again.
    {
      Lock lock(State().mutex);
      if (pm::Window* d = FindLocked(hwndDlg)) d->dialog->disabledOwner = owner;
    }
    WinEnableWindow(owner, FALSE);
  }
  bool focusInside;
  {
    Lock lock(State().mutex);
    pm::Window* d = FindLocked(hwndDlg);
    focusInside = d && State().focus && pm::IsDescendantLocked(hwndDlg, State().focus);
    // Counts as visible here so that a dialog dismissed before its loop starts is not shown.
    if (d && d->dialog->dismissed) visible = true;
  }
  if (!visible) {
    if (!focusInside) pm::FocusIntoDialog(hwndDlg);
    WinShowWindow(hwndDlg, TRUE);
  }
  ULONG result = DID_ERROR;
  HWND focusBefore = NULLHANDLE;
  pm::ModalLoopMark mark(hwndDlg);
  for (;;) {
    {
      Lock lock(State().mutex);
      pm::Window* d = FindLocked(hwndDlg);
      if (!d) break;
      if (d->dialog->dismissed) {
        result = d->dialog->result;
        focusBefore = d->dialog->focusBefore;
        // Taking the owner out of the record under the lock leaves this function alone to enable
        // it again.
        owner = d->dialog->disabledOwner;
        d->dialog->disabledOwner = NULLHANDLE;
        break;
      }
    }
    QMSG qmsg;
    if (!pm::GetNextMessage(qmsg)) {
      // The quit belongs to the thread's own loop; this dialog ends as cancelled.
      pm::PostInternal(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
      // The next pass finds the dialog dismissed and leaves before fetching another message, so
      // the reposted WM_QUIT is not taken here again.
      WinDismissDlg(hwndDlg, DID_CANCEL);
      continue;
    }
    pm::DispatchInternal(qmsg);
  }
  // Comes before the focus is given back, which may go to a window inside the owner.
  if (owner) WinEnableWindow(owner, TRUE);
  if (WinIsWindow(NULLHANDLE, focusBefore)) {
    pm::SetFocusInternal(focusBefore);
  } else if (owner) {
    WinSetActiveWindow(HWND_DESKTOP, owner);
  }
  return result;
}

// Marks the dialog as finished, wakes its queue and hides it. The window and its result stay until
// it is destroyed, and the modal loop picks the result up.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  ULONG id;
  bool messageBox;
  {
    Lock lock(State().mutex);
    pm::Window* d = FindLocked(hwndDlg);
    if (!d || !d->dialog) return FALSE;
    // The first result stands: dismissing with 1 and then with 2 yields 1, though both calls
    // return TRUE.
    if (d->dialog->dismissed) return TRUE;
    d->dialog->dismissed = true;
    d->dialog->result = usResult;
    id = d->id;
    messageBox = d->dialog->messageBox;
    pm::WakeLocked(*d->queue);
  }
  pm::ModalObserver* observer = pm::CurrentModalObserver();
  if (!messageBox && observer) observer->DialogDismissed(id, usResult);
  WinShowWindow(hwndDlg, FALSE);
  return TRUE;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  // A dialog that failed to load and one destroyed during its loop both give DID_ERROR.
  if (!dialog) return DID_ERROR;
  ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}

// Ends the dialog on a command, with the low word of mp1 as the result. A dialog procedure that
// wants to stay open after a button press must therefore handle that WM_COMMAND itself.
MRESULT EXPENTRY WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      WinDismissDlg(hwnd, DID_CANCEL);
      return nullptr;
    case WM_CHAR:
      return MRFROMLONG(pm::HandleDialogKey(hwnd, mp1, mp2) ? TRUE : FALSE);
  }
  return pm::CallFrameProc(hwnd, msg, mp1, mp2);
}

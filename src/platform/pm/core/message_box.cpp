// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/message_box.cpp: the message box: a text wrapped at blanks, an icon, a row
// of push buttons, centred on its owner and modal to its owner on the calling thread.
#include <algorithm>
#include <cmath>

#include "platform/dos/core/thread_control.h"
#include "platform/pm/core/modal_observer.h"
#include "platform/pm/core/state.h"
#include "platform/pm/core/text_wrap.h"

namespace pm {

namespace {

// Shows a modal box and returns the id of the button that ended it. WinMessageBox first measures
// the text and buttons into a BoxLayout, then creates a hidden frame of that size, fills it with
// child windows, puts MessageBoxProc in charge and only then shows it and runs the modal loop.
// MessageBoxProc ends that loop by dismissing the box with a button's id. The icon is a small
// window class of its own, which must be registered before a box with an icon is opened.
constexpr PCSZ kIconClass = "#MsgBoxIcon";
constexpr ULONG kIconId = 0x7F00;
// Text lines count up from here, 0x7F10, 0x7F11 and so on, so the icon's id stays below them.
constexpr ULONG kFirstLineId = 0x7F10;

struct ButtonSpec {
  ULONG id;
  PCSZ text;
};

// The low four bits of the style choose the set, listed from left to right. A value without a case
// gets a lone OK, so the list is never empty, which the row width in MeasureBox relies on.
std::vector<ButtonSpec> ButtonsFor(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL:
      return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL:
      return {{MBID_RETRY, "Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{MBID_ABORT, "Abort"}, {MBID_RETRY, "Retry"}, {MBID_IGNORE, "Ignore"}};
    case MB_YESNO:
      return {{MBID_YES, "Yes"}, {MBID_NO, "No"}};
    case MB_YESNOCANCEL:
      return {{MBID_YES, "Yes"}, {MBID_NO, "No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL:
      return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER:
      return {{MBID_ENTER, "Enter"}};
    case MB_ENTERCANCEL:
      return {{MBID_ENTER, "Enter"}, {MBID_CANCEL, "Cancel"}};
  }
  return {{MBID_OK, "OK"}};
}

// The class is checked as well as the id, because the icon and the text lines are children with
// ids too, and a command with one of those must not end the box.
bool HasButton(HWND box, ULONG id) {
  HWND button = WinWindowFromID(box, id);
  char cls[32];
  return button && WinQueryClassName(button, sizeof cls, cls) && std::string(cls) == WC_BUTTON;
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND: {
      ULONG id = SHORT1FROMMP(mp1);
      if (HasButton(hwnd, id)) WinDismissDlg(hwnd, id);
      return nullptr;
    }
    case WM_CHAR: {
      USHORT flags = SHORT1FROMMP(mp1);
      // Only the press counts; the release of Esc goes on to the default procedure.
      if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ESC) {
        // Esc answers Cancel, and only where there is a Cancel button.
        if (HasButton(hwnd, MBID_CANCEL)) WinDismissDlg(hwnd, MBID_CANCEL);
        return MRFROMLONG(TRUE);
      }
      break;
    }
    case WM_CLOSE:
      // Closing counts as Cancel; a Yes/No box has no such button and stays open.
      if (HasButton(hwnd, MBID_CANCEL)) WinDismissDlg(hwnd, MBID_CANCEL);
      return nullptr;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Draws one row of pixels for each dy, with half its width from the circle's equation. For r = 15
// the middle row is 31 pixels wide, the row at dy = 9 has half = 12 and is 25 wide, and the
// outermost rows are a single pixel. The + 1 is there because the right and top edges of a RECTL
// are exclusive.
void FillCircle(Painter& p, LONG cx, LONG cy, LONG r, Rgb color) {
  for (LONG dy = -r; dy <= r; ++dy) {
    LONG half = static_cast<LONG>(std::sqrt(static_cast<double>(r * r - dy * dy)));
    p.fillRect(RECTL{cx - half, cy + dy, cx + half + 1, cy + dy + 1}, color);
  }
}

void DrawIcon(Painter& p, ULONG kind, const Font& font) {
  LONG w = p.width(), h = p.height();
  LONG cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
  RECTL box{0, 0, w, h};
  switch (kind) {
    case MB_ERROR:
      FillCircle(p, cx, cy, r, 0xC00000);
      // Three copies of each stroke, shifted sideways by one pixel, make the cross thicker.
      for (int t = -1; t <= 1; ++t) {
        p.line(cx - r / 2 + t, cy - r / 2, cx + r / 2 + t, cy + r / 2, 0xFFFFFF);
        p.line(cx - r / 2 + t, cy + r / 2, cx + r / 2 + t, cy - r / 2, 0xFFFFFF);
      }
      break;
    case MB_INFORMATION:
      FillCircle(p, cx, cy, r, 0x2050C0);
      p.drawText(box, "i", font, 0xFFFFFF, DT_CENTER | DT_VCENTER);
      break;
    case MB_ICONQUESTION:
      FillCircle(p, cx, cy, r, 0x2050C0);
      p.drawText(box, "?", font, 0xFFFFFF, DT_CENTER | DT_VCENTER);
      break;
    case MB_ICONEXCLAMATION:
      p.fillTriangle(POINTL{1, 1}, POINTL{w - 2, 1}, POINTL{cx, h - 2}, 0xE0C000);
      p.drawText(box, "!", font, 0x000000, DT_CENTER | DT_VCENTER);
      break;
  }
}

MRESULT EXPENTRY IconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL rect;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
    if (Painter* p = PainterOf(hps)) {
      p->fillRect(rect, ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
      // The window word holds the MB_ICON bits themselves, stored by AddBoxContents, not an
      // address to follow.
      ULONG kind =
          static_cast<ULONG>(reinterpret_cast<uintptr_t>(WinQueryWindowPtr(hwnd, QWL_USER)));
      DrawIcon(*p, kind, *FontOf(hwnd));
    }
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void RegisterMessageBoxClasses() {
  // The extra window bytes make room for the pointer-sized value kept at QWL_USER.
  WinRegisterClass(NULLHANDLE, kIconClass, IconWndProc, 0, sizeof(PVOID));
}

}  // namespace pm

namespace pm {

namespace {

constexpr LONG kMargin = 10, kIconSize = 32, kButtonGap = 8;

// The message box's measures: the text's lines, the buttons and where they go.
struct BoxLayout {
  std::vector<std::string> lines;
  std::vector<ButtonSpec> buttons;
  ULONG icon = 0;  // the MB_ICON* bits, 0 for none
  LONG lineHeight = 0, textX = 0, buttonWidth = 0, buttonHeight = 0, rowWidth = 0;
  LONG width = 0, height = 0;
};

// The text wraps at three fifths of the screen (at most 60 average characters); the
// box is as wide as its widest line or its row of buttons.
BoxLayout MeasureBox(const std::string& text, ULONG flStyle, const Font& font) {
  const FontMetrics& m = font.metrics();
  BoxLayout layout;
  LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  layout.icon = flStyle & 0x00F0;
  layout.lineHeight = m.height;
  // On a screen 1024 wide with an average character of 8, the limits are 614 and 480, so lines
  // wrap at 480. An average width of 0 is raised to 1 to keep the limit above zero.
  int maxTextWidth =
      static_cast<int>(std::min<LONG>(sw * 3 / 5, 60 * std::max(m.averageWidth, 1)));
  layout.lines =
      WrapText(text, maxTextWidth, [&](std::string_view s) { return font.textWidth(s); });
  LONG textWidth = 0;
  for (const std::string& line : layout.lines)
    textWidth = std::max<LONG>(textWidth, font.textWidth(line));
  layout.buttons = ButtonsFor(flStyle);
  // All buttons share one width, that of the widest caption plus 24, but at least 64.
  layout.buttonWidth = 64;
  for (const ButtonSpec& b : layout.buttons)
    layout.buttonWidth = std::max<LONG>(layout.buttonWidth, font.textWidth(b.text) + 24);
  layout.buttonHeight = m.height + 10;
  layout.textX = kMargin + (layout.icon ? kIconSize + kMargin : 0);
  // Three buttons of 64 with two gaps of 8 take 208, so the box is at least 228 wide.
  layout.rowWidth = static_cast<LONG>(layout.buttons.size()) * layout.buttonWidth +
                    static_cast<LONG>(layout.buttons.size() - 1) * kButtonGap;
  layout.width = std::max(layout.textX + textWidth + kMargin, layout.rowWidth + 2 * kMargin);
  LONG textHeight = std::max<LONG>(static_cast<LONG>(layout.lines.size()) * m.height,
                                   layout.icon ? kIconSize : 0);
  // From the bottom up: margin, buttons, margin, text or icon, margin. Two lines of height 16
  // without an icon give 10 + 26 + 10 + 32 + 10 = 88.
  layout.height = kMargin + layout.buttonHeight + kMargin + textHeight + kMargin;
  return layout;
}

// The box's frame, centred on its owner, a modal dialog that gives the focus back to
// focusBefore.
HWND CreateBoxFrame(HWND owner, const std::string& title, ULONG id, const BoxLayout& layout,
                    HWND focusBefore) {
  POINTL at;
  {
    Lock lock(State().mutex);
    at = CentredOnOwnerLocked(owner, layout.width, layout.height);
  }
  HWND box =
      CreateWindowInternal(HWND_DESKTOP, WC_FRAME, title.c_str(), 0, at.x, at.y, layout.width,
                           layout.height, owner, HWND_TOP, id, nullptr, nullptr);
  if (!box) return NULLHANDLE;
  Lock lock(State().mutex);
  Window* b = FindLocked(box);
  b->top->frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
  // The modal loop finds the end of the box through this record: FromEndedModalLoop looks at its
  // dismissed flag.
  b->dialog = std::make_unique<DialogData>();
  b->dialog->messageBox = true;
  b->dialog->focusBefore = focusBefore;
  AnnounceTopLevelLocked(*b);
  return box;
}

// The icon and the lines of text from the top, the row of buttons centred along the
// bottom. Returns the default button.
HWND AddBoxContents(HWND box, const BoxLayout& layout, ULONG flStyle) {
  LONG top = layout.height - kMargin;
  if (layout.icon) {
    HWND iconWindow =
        CreateWindowInternal(box, kIconClass, "", WS_VISIBLE, kMargin, top - kIconSize,
                             kIconSize, kIconSize, box, HWND_TOP, kIconId, nullptr, nullptr);
    WinSetWindowPtr(iconWindow, QWL_USER,
                    reinterpret_cast<PVOID>(static_cast<uintptr_t>(layout.icon)));
  }
  // Window coordinates grow upwards, so each line's bottom edge lies further below top. With a
  // height of 88 and lines of 16, top is 78 and the lines start at 62 and 46, one margin above the
  // buttons, which end at 36.
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    CreateWindowInternal(box, WC_STATIC, layout.lines[i].c_str(),
                         WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, layout.textX,
                         top - static_cast<LONG>(i + 1) * layout.lineHeight,
                         layout.width - layout.textX - kMargin, layout.lineHeight, box,
                         HWND_TOP, kFirstLineId + static_cast<ULONG>(i), nullptr, nullptr);
  }
  size_t defaultIndex = (flStyle & 0x0F00) == MB_DEFBUTTON2   ? 1
                        : (flStyle & 0x0F00) == MB_DEFBUTTON3 ? 2
                                                              : 0;
  // A default that the box does not have, such as MB_DEFBUTTON3 with two buttons, falls back to
  // the first.
  if (defaultIndex >= layout.buttons.size()) defaultIndex = 0;
  HWND defaultButton = NULLHANDLE;
  LONG bx = (layout.width - layout.rowWidth) / 2;
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    ULONG style =
        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == defaultIndex ? BS_DEFAULT : 0);
    HWND button =
        CreateWindowInternal(box, WC_BUTTON, layout.buttons[i].text, style,
                             bx + static_cast<LONG>(i) * (layout.buttonWidth + kButtonGap),
                             kMargin, layout.buttonWidth, layout.buttonHeight, box, HWND_TOP,
                             layout.buttons[i].id, nullptr, nullptr);
    if (i == defaultIndex) defaultButton = button;
  }
  return defaultButton;
}

}  // namespace

}  // namespace pm

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  using namespace pm;
  dos::CheckAlive();
  // Without a queue the thread has no messages to wait for, and GetNextMessage would report
  // WM_QUIT at once.
  if (!CurrentQueue()) return MBID_ERROR;
  std::string title = pszCaption ? pszCaption : "Error";
  std::string text = pszText ? pszText : "";
  if (ModalObserver* observer = CurrentModalObserver()) {
    observer->MessageBoxShown(title, text, flStyle);
  }
  std::shared_ptr<const Font> font = Font::Get(Font::DefaultName());
  const BoxLayout layout = MeasureBox(text, flStyle, *font);
  // Must be read before the box takes the focus, or the window to return it to would be lost.
  HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
  HWND box = CreateBoxFrame(hwndOwner, title, idWindow, layout, focusBefore);
  if (!box) return MBID_ERROR;
  HWND defaultButton = AddBoxContents(box, layout, flStyle);
  WinSubclassWindow(box, MessageBoxProc);
  ActivateInternal(box, false);
  SetFocusInternal(defaultButton ? defaultButton : box);
  WinShowWindow(box, TRUE);
  // Blocks here while the thread's messages are still dispatched, until WinDismissDlg supplies the
  // result.
  ULONG result = WinProcessDlg(box);
  // Dismissing only ends the loop; the frame and its children are destroyed here.
  WinDestroyWindow(box);
  return result;
}

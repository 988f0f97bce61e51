// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/static_text.cpp: WC_STATIC, a text or a group box painted on the
// background of its parent.
#include <memory>
#include <string>

#include "platform/pm/controls/control_util.h"
#include "platform/pm/controls/controls.h"
#include "platform/pm/controls/look.h"
#include "platform/pm/core/control_state.h"

namespace pm::controls {
namespace {

// Paints static text and group boxes, and repaints them when something they show changes.
// WM_CREATE attaches the style; the text stays with the default window procedure and is fetched at
// each paint, first its length and then its characters. Changes of text, colour or enabled state
// only invalidate the window, and PaintStatic then reads everything afresh.
LONG WindowTextLength(HWND hwnd) {
  WNDPARAMS params{};
  params.fsStatus = WPM_CCHTEXT;
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  return static_cast<LONG>(params.cchText);
}

std::string StoredText(HWND hwnd) {
  const LONG length = WindowTextLength(hwnd);
  if (length <= 0) return {};
  // Has room for the terminating zero, which the resize below removes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  WNDPARAMS params{};
  params.fsStatus = WPM_TEXT;
  params.cchText = static_cast<ULONG>(text.size());
  params.pszText = text.data();
  WinDefWindowProc(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&params), MPVOID);
  text.resize(std::min<size_t>(params.cchText, static_cast<size_t>(length)));
  return text;
}

void PaintStatic(HWND hwnd) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  Painter* painter = PainterOf(hps);
  if (painter != nullptr) {
    const RECTL rect = WindowRect(hwnd);
    const ULONG style = StyleOf(hwnd);
    const Rgb background = ColorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
    const Rgb foreground = IsEnabled(hwnd)
                               ? ColorOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT)
                               : look::kDisabledText;
    const auto font = FontOf(hwnd);
    const std::string text = StoredText(hwnd);
    const ULONG kind = style & 0x00FF;
    painter->fillRect(rect, background);
    if (kind == SS_GROUPBOX) {
      const LONG lineY = rect.yTop - font->metrics().height / 2;
      const RECTL frame = look::Rect(rect.xLeft, rect.yBottom, rect.xRight, lineY + 1);
      painter->frameRect(frame, look::kBevelShadow, 1);
      painter->frameRect(
          look::Rect(frame.xLeft + 1, frame.yBottom, frame.xRight, frame.yTop - 1),
          look::kBevelLight, 1);
      painter->frameRect(
          look::Rect(frame.xLeft, frame.yBottom + 1, frame.xRight - 1, frame.yTop),
          look::kBevelShadow, 1);
      if (!text.empty()) {
        const LONG x = rect.xLeft + 6;
        const LONG w = look::TextWidth(*font, text);
        painter->fillRect(look::Rect(x - 2, lineY - 2, x + w + 2, rect.yTop), background);
        look::DrawTextLine(*painter, *font, x, rect.yTop, font->metrics().height, text,
                           foreground);
      }
    } else if (kind == SS_TEXT) {
      if (style & DT_MNEMONIC) {
        painter->drawText(rect, text, *font, foreground, style & 0xFF00);
      } else if (style & DT_PATHELLIPSIS) {
        look::DrawTextInBox(*painter, *font, rect,
                            look::ShortenInTheMiddle(*font, text, rect.xRight - rect.xLeft),
                            foreground, style & 0x7F00);
      } else {
        look::DrawTextInBox(*painter, *font, rect, text, foreground, style & 0xFF00);
      }
    }
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT EXPENTRY StaticTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      auto created = std::make_unique<StyledState>();
      created->style = CreationStyle(mp2);
      AttachControlState(hwnd, std::move(created));
      return MRFROMLONG(0);
    }
    case WM_PAINT:
      PaintStatic(hwnd);
      return MRFROMLONG(0);
    case WM_SETWINDOWPARAMS: {
      // The default procedure stores the new text first, and the repaint then picks it up.
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_PRESPARAMCHANGED:
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

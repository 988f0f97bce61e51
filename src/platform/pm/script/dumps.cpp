// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/dumps.cpp: what `dump` shows of controls, menu items and top-level
// windows, read through the controls' own messages.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/pm/controls/controls.h"
#include "platform/pm/core/script_access.h"
#include "platform/pm/script/script_driver.h"
#include "platform/pm/script/transcript.h"

namespace pm {

namespace {

MRESULT Ask(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return SendFromOutside(hwnd, msg, mp1, mp2);
}

// Asks the window for its text instead of reading the stored field. The buffer starts zeroed, and
// a zero reply gives an empty string.
std::string TextOf(HWND hwnd) {
  char buffer[1024] = {0};
  WNDPARAMS wp{WPM_TEXT, sizeof buffer, buffer};
  if (!Ask(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return "";
  return buffer;
}

void DumpListItems(HWND list, std::string& head, std::vector<std::string>& lines) {
  auto count = static_cast<SHORT>(SHORT1FROMMR(Ask(list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
  auto top = static_cast<SHORT>(SHORT1FROMMR(Ask(list, LM_QUERYTOPINDEX, nullptr, nullptr)));
  head += " count=" + std::to_string(count) + " top=" + std::to_string(top);
  std::vector<bool> selected(std::max<SHORT>(count, 0), false);
  SHORT after = LIT_FIRST;
  for (int guard = 0; guard <= count; ++guard) {
    auto next = static_cast<SHORT>(
        SHORT1FROMMR(Ask(list, LM_QUERYSELECTION, MPFROMSHORT(after), nullptr)));
    if (next < 0 || next >= count || (after != LIT_FIRST && next <= after)) break;
    selected[next] = true;
    after = next;
  }
  for (SHORT i = 0; i < count; ++i) {
    char buffer[512] = {0};
    Ask(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buffer), buffer);
    std::string line =
        "  " + std::to_string(i) + (selected[i] ? " * " : " ") + QuoteForTranscript(buffer);
    char name[1024] = {0};
    if (LONGFROMMR(Ask(list, LM_QUERYITEMNAME, MPFROM2SHORT(i, sizeof name), name)) > 0) {
      line += " name=" + QuoteUtf8ForTranscript(name);
    }
    lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> DumpControl(HWND hwnd) {
  std::optional<WindowFacts> w = FactsOf(hwnd);
  if (!w) return {"error: the window is gone"};
  const std::string& className = w->className;
  const ULONG style = w->style;
  std::string head =
      std::to_string(w->id) + " " + className + " x=" + std::to_string(w->x) +
      " y=" + std::to_string(w->y) + " cx=" + std::to_string(w->cx) +
      " cy=" + std::to_string(w->cy) + " text=" +
      (className == controls::kToolTipClass ? QuoteUtf8ForTranscript(TextOf(hwnd))
                                            : QuoteForTranscript(TextOf(hwnd))) +
      ((style & WS_DISABLED) ? " disabled" : " enabled") + (w->hasFocus ? " focus" : "");
  std::vector<std::string> items;
  if (className == WC_LISTBOX || className == WC_COMBOBOX) {
    DumpListItems(hwnd, head, items);
  } else if (className == WC_BUTTON && (style & BS_PRIMARYSTYLES) != BS_PUSHBUTTON) {
    head +=
        " check=" + std::to_string(SHORT1FROMMR(Ask(hwnd, BM_QUERYCHECK, nullptr, nullptr)));
  } else if (className == WC_SPINBUTTON) {
    LONG value = 0;
    Ask(hwnd, SPBM_QUERYVALUE, &value, MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    head += " value=" + std::to_string(value);
  }
  std::vector<std::string> lines{head};
  lines.insert(lines.end(), items.begin(), items.end());
  return lines;
}

std::vector<std::string> DumpMenuItem(HWND menu, ULONG id) {
  char text[256] = {0};
  Ask(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), text);
  // TRUE extends the search to submenus, so the handle of the menu bar is enough for an item at
  // any depth.
  ULONG attr = LONGFROMMR(Ask(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                              MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
  return {"menu " + std::to_string(id) + " text=" + QuoteForTranscript(text) +
          ((attr & MIA_CHECKED) ? " checked" : " unchecked") +
          ((attr & MIA_DISABLED) ? " disabled" : " enabled")};
}

std::vector<std::string> DumpWindows() {
  std::vector<std::string> lines;
  for (HWND top : ShownTopLevels()) {
    std::optional<WindowFacts> t = FactsOf(top);
    if (!t) continue;
    lines.push_back("window " + std::to_string(t->id) +
                    " title=" + QuoteForTranscript(t->text) + " x=" + std::to_string(t->x) +
                    " y=" + std::to_string(t->y) + " cx=" + std::to_string(t->cx) +
                    " cy=" + std::to_string(t->cy) + (t->hasFocus ? " focus" : ""));
  }
  return lines;
}

}  // namespace pm

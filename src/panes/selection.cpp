// SPDX-License-Identifier: GPL-3.0-or-later
// panes/selection.cpp: Select all, Unselect all, and the compare, which selects in both
// panes what the other pane lacks or holds in an older state.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/main_window.h"
#include "config/columns.h"
#include "config/config.h"
#include "panes/panes.h"

namespace {

void SelectItem(HWND list, ULONG item, BOOL selected) {
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(item), MPFROMLONG(selected));
}

const LINETABLE& TableOf(HWND list) { return PaneOfList(list)->table; }

// The indices of a table's lines in the order of their match keys (lines with one key in
// table order), so that the first line with a key is found by a binary search.
std::vector<ULONG> KeyOrder(const LINETABLE& table) {
  std::vector<ULONG> order(table.count);
  for (ULONG i = 0; i < table.count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&table](ULONG a, ULONG b) {
    return memcmp(table.lines[a], table.lines[b], LINE_NAME_KEY) < 0;
  });
  return order;
}

// The index of the first line of table with the same match key as line, or -1.
LONG FindNamesake(const LINETABLE& table, const std::vector<ULONG>& order, const char* line) {
  auto at =
      std::lower_bound(order.begin(), order.end(), line, [&table](ULONG i, const char* key) {
        return memcmp(table.lines[i], key, LINE_NAME_KEY) < 0;
      });
  if (at == order.end() || memcmp(table.lines[*at], line, LINE_NAME_KEY) != 0) return -1;
  return (LONG)*at;
}

void DeselectAllItems(HWND list) {
  const ULONG count = TableOf(list).count;
  for (ULONG i = 0; i < count; ++i) SelectItem(list, i, FALSE);
}

}  // namespace

const char* FirstSelectedLine(HWND list) {
  const SHORT item = NextSelectedItem(list, LIT_FIRST);
  const PANE* pane = PaneOfList(list);
  if (item < 0 || pane == nullptr || (ULONG)item >= pane->table.count) return nullptr;
  return pane->table.lines[item];
}

void UnselectAll(HWND list) {
  SHORT item = NextSelectedItem(list, LIT_FIRST);
  while (item != LIT_NONE && item >= 0) {
    SelectItem(list, (ULONG)item, FALSE);
    const SHORT next = NextSelectedItem(list, item);
    if (next != LIT_NONE && next <= item) break;
    item = next;
  }
}

void SelectAll(HWND list) {
  if (!PaneOfList(list)) return;
  if (!g_selectSubdirs) UnselectAll(list);
  const LINETABLE& table = TableOf(list);
  for (ULONG i = 0; i < table.count; ++i) {
    if (g_selectSubdirs || IsFileLine(table.lines[i])) SelectItem(list, i, TRUE);
  }
  UnselectParentLine(list);
}

void UnselectParentLine(HWND list) {
  if (!PaneOfList(list)) return;
  const LINETABLE& table = TableOf(list);
  if (table.count > 0 && IsParentLine(table.lines[0])) SelectItem(list, 0, FALSE);
}

void ComparePanes() {
  const LINETABLE& left = g_panes[0].table;
  const LINETABLE& right = g_panes[1].table;
  DeselectAllItems(g_hwndRightList);
  DeselectAllItems(g_hwndLeftList);
  const std::vector<ULONG> leftOrder = KeyOrder(left);
  const std::vector<ULONG> rightOrder = KeyOrder(right);
  for (ULONG i = 0; i < left.count; ++i) {
    const LONG j = FindNamesake(right, rightOrder, left.lines[i]);
    if (j < 0) {
      SelectItem(g_hwndLeftList, i, TRUE);
      continue;
    }
    const ULONG leftStamp = SlotTimestamp(left.lines[i]);
    const ULONG rightStamp = SlotTimestamp(right.lines[j]);
    if (leftStamp > rightStamp) {
      SelectItem(g_hwndLeftList, i, TRUE);
    } else if (rightStamp > leftStamp) {
      SelectItem(g_hwndRightList, (ULONG)j, TRUE);
    }
  }
  for (ULONG j = 0; j < right.count; ++j) {
    if (FindNamesake(left, leftOrder, right.lines[j]) < 0) SelectItem(g_hwndRightList, j, TRUE);
  }
  UnselectParentLine(g_hwndRightList);
  UnselectParentLine(g_hwndLeftList);

  const SHORT firstLeft = NextSelectedItem(g_hwndLeftList, LIT_FIRST);
  const SHORT firstRight = NextSelectedItem(g_hwndRightList, LIT_FIRST);
  if (firstLeft == LIT_NONE && firstRight == LIT_NONE) {
    ShowMessage("", MB_OK | MB_INFORMATION, "the directories appear to be identical");
    return;
  }
  WinSendMsg(g_hwndLeftList, LM_SETTOPINDEX, MPFROMSHORT(firstLeft), MPVOID);
  WinSendMsg(g_hwndRightList, LM_SETTOPINDEX, MPFROMSHORT(firstRight), MPVOID);
}

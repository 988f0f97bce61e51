// panes/selection.cpp: Select all, Unselect all, and the compare, which selects in both
// panes what the other pane lacks or holds in an older state.
#include <cstring>

#include "config/config.h"
#include "panes/panes.h"
#include "shell/shell.h"

#define MATCH_KEY_LENGTH 13  // kind marker, name column, extension column

namespace {

SHORT FirstSelectedFrom(HWND list, SHORT start) {
  return (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(start), MPVOID));
}

void SelectItem(HWND list, ULONG item, BOOL selected) {
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(item), MPFROMLONG(selected));
}

const LINETABLE& TableOf(HWND list) { return PaneOfList(list)->table; }

// The index of the first line of table with the same match key as line, or -1.
LONG FindNamesake(const LINETABLE& table, const char* line) {
  for (ULONG j = 0; j < table.count; ++j) {
    if (memcmp(table.lines[j], line, MATCH_KEY_LENGTH) == 0) return (LONG)j;
  }
  return -1;
}

void DeselectAllItems(HWND list) {
  const ULONG count = TableOf(list).count;
  for (ULONG i = 0; i < count; ++i) SelectItem(list, i, FALSE);
}

}  // namespace

void UnselectAll(HWND list) {
  SHORT item = FirstSelectedFrom(list, LIT_FIRST);
  while (item != LIT_NONE && item >= 0) {
    SelectItem(list, (ULONG)item, FALSE);
    const SHORT next = FirstSelectedFrom(list, item);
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
  for (ULONG i = 0; i < left.count; ++i) {
    const LONG j = FindNamesake(right, left.lines[i]);
    if (j < 0) {
      SelectItem(g_hwndLeftList, i, TRUE);
      continue;
    }
    const ULONG leftStamp = LineTimestamp(left.lines[i]);
    const ULONG rightStamp = LineTimestamp(right.lines[j]);
    if (leftStamp > rightStamp) {
      SelectItem(g_hwndLeftList, i, TRUE);
    } else if (rightStamp > leftStamp) {
      SelectItem(g_hwndRightList, (ULONG)j, TRUE);
    }
  }
  for (ULONG j = 0; j < right.count; ++j) {
    if (FindNamesake(left, right.lines[j]) < 0) SelectItem(g_hwndRightList, j, TRUE);
  }
  UnselectParentLine(g_hwndRightList);
  UnselectParentLine(g_hwndLeftList);

  const SHORT firstLeft = FirstSelectedFrom(g_hwndLeftList, LIT_FIRST);
  const SHORT firstRight = FirstSelectedFrom(g_hwndRightList, LIT_FIRST);
  if (firstLeft == LIT_NONE && firstRight == LIT_NONE) {
    ShowMessage("", MB_OK | MB_INFORMATION, "the directories appear to be identical");
    return;
  }
  WinSendMsg(g_hwndLeftList, LM_SETTOPINDEX, MPFROMSHORT(firstLeft), MPVOID);
  WinSendMsg(g_hwndRightList, LM_SETTOPINDEX, MPFROMSHORT(firstRight), MPVOID);
}

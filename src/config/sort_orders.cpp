// SPDX-License-Identifier: GPL-3.0-or-later
// config/sort_orders.cpp: the sort orders of the panes, one row each: the menu item, the
// configuration word and how the directory sort compares lines.
#include "config/columns.h"
#include "config/config.h"
#include "res/kestrand.h"

// The bytes compared: the kind marker, the moved key columns, then the name and the
// extension.
const SORTDEF g_sortOrders[] = {
    {.id = IDM_UNSORTED, .word = "unsorted"},
    {.id = IDM_SORTNAME, .word = "name", .keyLength = LINE_NAME_KEY, .key = SORTKEY_NAMES},
    {.id = IDM_SORTEXT,
     .word = "extension",
     .parts = {{COL_EXT, COL_EXT_WIDTH}, {COL_NAME, COL_NAME_WIDTH}},
     .keyLength = LINE_NAME_KEY,
     .key = SORTKEY_NAMES},
    {.id = IDM_SORTSIZE,
     .word = "size",
     .parts = {{COL_SIZE, COL_SIZE_WIDTH}, {COL_NAME, COL_SIZE - COL_NAME}},
     .keyLength = 1 + COL_SIZE_WIDTH + COL_NAME_WIDTH + COL_EXT_WIDTH,
     .key = SORTKEY_SIZE},
    {.id = IDM_SORTDATE,
     .word = "datetime",
     .parts = {{COL_YEAR, 3},
               {COL_MONTH, 3},
               {COL_DATE, 3},
               {COL_TIME, COL_TIME_WIDTH},
               {COL_NAME, COL_DATE - COL_NAME}},
     .keyLength = 1 + 3 * 3 + COL_TIME_WIDTH + COL_NAME_WIDTH + COL_EXT_WIDTH,
     .key = SORTKEY_DATE},
};
const ULONG g_sortOrderCount = sizeof g_sortOrders / sizeof g_sortOrders[0];

const SORTDEF* SortOrderOfMenuItem(ULONG id) {
  for (ULONG i = 0; i < g_sortOrderCount; ++i) {
    if (g_sortOrders[i].id == id) return &g_sortOrders[i];
  }
  return nullptr;
}

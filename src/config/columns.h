// SPDX-License-Identifier: GPL-3.0-or-later
// config/columns.h: where each column of a pane line stands in its slot: the layout the
// panes write and the sort orders (config.h) rearrange. The slot begins with the kind
// marker ('b' a file, 'A' a directory); the list box shows the line from the name on.
// Columns are parted by the box line 0xB3.
#pragma once

#define COL_KIND 0
#define COL_NAME 1  // the name without its extension, blank-filled
#define COL_NAME_WIDTH 8
#define COL_EXT 9  // the dot and up to three characters, blank-filled
#define COL_EXT_WIDTH 4
#define COL_SIZE 14  // right-justified; a directory's marker stands here
#define COL_SIZE_WIDTH 9
#define COL_SIZE_UNIT 22  // K, M or G of a size too large for the column
#define COL_DATE 24       // dd-mm-yy
#define COL_MONTH 27
#define COL_YEAR 30
#define COL_TIME 33  // hh:mm
#define COL_TIME_WIDTH 5
#define COL_ATTRIBUTES 39  // a s h r, or -

// The kind marker, the name and the extension: what tells two entries of a folder apart.
#define LINE_NAME_KEY (COL_SIZE - 1)

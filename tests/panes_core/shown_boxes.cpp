// SPDX-License-Identifier: GPL-3.0-or-later
// tests/panes_core/shown_boxes.cpp: records the boxes instead of showing them.
#include "shown_boxes.h"

#include <cstdio>

#include "platform/pm/pm.h"

// Keeps one list for the whole process, which RecordBox appends to and the tests read; it grows
// until a test clears it, so boxes of an earlier test would otherwise be counted again.
std::vector<ShownBox>& ShownBoxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}

ULONG RecordBox(PCSZ text, PCSZ title, ULONG style, BOOL desktopOwned) {
  ShownBoxes().push_back({text, title ? title : "", style, desktopOwned != FALSE});
  std::fprintf(stderr, "box: %s [title \"%s\", style 0x%x, %s owner]\n", text,
               title ? title : "", static_cast<unsigned>(style),
               desktopOwned ? "desktop" : "frame");
  return MBID_OK;
}

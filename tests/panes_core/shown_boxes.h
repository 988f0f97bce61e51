// SPDX-License-Identifier: GPL-3.0-or-later
// tests/panes_core/shown_boxes.h: the message boxes the directory reader would have shown.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct ShownBox {
  std::string text;
  std::string title;  // empty for the error box, which has no title
  ULONG style;
  bool desktopOwned;  // desktop as parent and owner, not the frame
};

// Every box shown since the last Clear, in order.
std::vector<ShownBox>& ShownBoxes();

// The reader's box hook: records the box, and writes it to standard error so that a test
// of a program end can see it. Returns OK.
ULONG RecordBox(PCSZ text, PCSZ title, ULONG style, BOOL desktopOwned);

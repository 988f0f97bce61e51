// tests/panes_core/fake_shell.h: the message boxes the pane code would have shown.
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

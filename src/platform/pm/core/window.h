// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/window.h: one window of the window system as the core keeps it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pm/backend/backend.h"
#include "platform/pm/core/control_state.h"
#include "platform/pm/paint/surface.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

namespace pm {

struct ThreadQueue;

// What a top-level window (parent HWND_DESKTOP) has beyond other windows: its pixels.
struct TopLevelData {
  std::shared_ptr<WindowPixels> pixels = std::make_shared<WindowPixels>();
  bool dirty = false;                 // painted since the last present
  std::vector<PixelRect> dirtyRects;  // what was painted since then
  ULONG frameFlags = 0;
  const AccelTableRes* accelerators = nullptr;
  HWND savedFocus = NULLHANDLE;  // the focus inside this window when it was last active
  bool announced = false;        // the backend knows the window
  std::shared_ptr<const IconPixels> icon;  // from the frame's icon resource (FCF_ICON)
  RECTL restored{};                        // the rectangle it comes back to from maximised
  unsigned long raiseSerial = 0;           // see TopLevelState::raiseSerial
};

// A dialog or message box being shown.
struct DialogData {
  bool messageBox = false;
  bool modal = false;
  bool dismissed = false;
  ULONG result = 0;
  HWND focusBefore = NULLHANDLE;    // where the focus goes back to when it ends
  HWND disabledOwner = NULLHANDLE;  // the owner that its modal loop disabled
  bool placed = false;              // the program moved it before it first showed
};

struct Window {
  HWND handle = NULLHANDLE;
  std::string className;
  PFNWP proc = nullptr;
  ULONG classStyle = 0;
  ULONG style = 0;
  ULONG id = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  // From the bottom of the z-order to the top; the desktop's children are the top-level
  // windows.
  std::vector<HWND> children;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::string text;
  std::string toolTip;  // UTF-8, shown while the pointer is over the window
  // Where set, the part of the window (its own coordinates) that takes the mouse; a point
  // outside it goes to the windows below.
  std::optional<RECTL> mouseArea;
  std::shared_ptr<ThreadQueue> queue;  // the owning thread's queue
  std::map<LONG, PVOID> words;
  std::unique_ptr<ControlState> control;
  std::map<ULONG, std::vector<BYTE>> presParams;
  bool updateEnabled = true;
  bool invalid = false;
  RECTL invalidRect{};  // window coordinates
  bool destroying = false;
  bool destroyed = false;
  std::unique_ptr<TopLevelData> top;
  std::unique_ptr<DialogData> dialog;
};

}  // namespace pm

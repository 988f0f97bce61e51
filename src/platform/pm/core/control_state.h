// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/control_state.h: what the window system's own controls need beyond the
// public calls: a place for each control's state, the painter behind a presentation
// space, and the fonts and colours a window inherits.
#pragma once

#include <memory>

#include "platform/pm/paint/font.h"
#include "platform/pm/paint/painter.h"
#include "platform/pm/pm.h"

namespace pm {

// The state of one control; the window owns it and destroys it with itself.
class ControlState {
 public:
  virtual ~ControlState() = default;
};

void AttachControlState(HWND hwnd, std::unique_ptr<ControlState> state);
ControlState* QueryControlState(HWND hwnd);

// The part of a control (its own coordinates) that takes the mouse, the rest passing it to
// what lies below, as a closed combination box's strip; nullptr for the whole window.
void SetMouseArea(HWND hwnd, const RECTL* area);
template <class T>
T* ControlStateOf(HWND hwnd) {
  return static_cast<T*>(QueryControlState(hwnd));
}

// The painter of a presentation space that WinBeginPaint handed out.
Painter* PainterOf(HPS hps);

// The window's font: its PP_FONTNAMESIZE or the nearest ancestor's, else the default.
std::shared_ptr<const Font> FontOf(HWND hwnd);

// A colour presentation parameter of the window or its ancestors, else the given
// default (an RGB value or a negative system colour index), as RGB.
Rgb ColorOf(HWND hwnd, ULONG ppId, LONG defaultColor);
// An RGB value or a system colour index as RGB.
Rgb ResolveColor(LONG color);

// Registers the classes of the standard controls (static, button, entry field, list box,
// combination box, spin button, menu). Called once by WinInitialize.
void RegisterStandardControls();

// A mouse move that a window leaves to the system: shows the window's own tooltip, or
// takes away another window's.
void ShowOrMoveToolTip(HWND hwnd, MPARAM mp1);

// The size of one dialog unit in pixels for the default dialog font.
struct DialogUnits {
  int x = 1;  // a quarter of the average character width
  int y = 1;  // an eighth of the character height
  // The font's average character width and height, from which units convert without
  // rounding each unit first.
  int charWidth = 4;
  int charHeight = 8;
  LONG toPixelsX(LONG units) const { return units * charWidth / 4; }
  LONG toPixelsY(LONG units) const { return units * charHeight / 8; }
};
DialogUnits CurrentDialogUnits();

}  // namespace pm

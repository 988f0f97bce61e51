// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/resources.h: the resources of a program (menus, accelerator tables, dialog
// templates and icons) as constant tables, and the link-time hook through which the
// window system finds the running program's own resources (hmod NULLHANDLE).
#pragma once

#include <cstddef>

#include "platform/types.h"

struct MenuRes;

// One menu item; a submenu item points at its submenu.
struct MenuItemRes {
  USHORT id;
  USHORT style;      // MIS_TEXT, MIS_SEPARATOR, MIS_SUBMENU
  USHORT attribute;  // MIA_CHECKED, MIA_DISABLED
  PCSZ text;         // "~" marks the mnemonic, "\t" starts the key text
  const MenuRes* submenu;
};

struct MenuRes {
  USHORT id;
  const MenuItemRes* items;
  size_t count;
};

struct ACCEL {
  USHORT fs;  // AF_CHAR, AF_VIRTUALKEY, AF_CONTROL, AF_SHIFT, AF_ALT
  USHORT key;
  USHORT cmd;
};

struct AccelTableRes {
  USHORT id;
  const ACCEL* entries;
  size_t count;
};

// One window of a dialog template; the first item is the dialog frame, whose children
// follow. Positions and sizes are in dialog units.
struct DlgItemRes {
  PCSZ windowClass;  // WC_* or a registered class
  PCSZ text;
  USHORT id;
  SHORT x, y, cx, cy;
  ULONG style;       // WS_*, and the class's own styles
  ULONG frameFlags;  // FCF_* for the dialog frame, 0 otherwise
  PCSZ font;         // PP_FONTNAMESIZE such as "10.System Monospaced", or nullptr
};

struct DialogRes {
  USHORT id;
  const DlgItemRes* items;  // items[0] is the frame
  size_t count;
};

// An icon: rows from top to bottom, one character per pixel: '0'..'9', 'A'..'F' index
// the 16-colour palette, '.' is transparent (the mask). The hot spot is counted from the
// bottom left.
struct IconRes {
  USHORT id;
  USHORT width, height;
  USHORT hotX, hotY;
  const char* const* rows;
  const ULONG* palette;  // 16 RGB values
};

struct ResourceModule {
  const MenuRes* menus;
  size_t menuCount;
  const AccelTableRes* accelTables;
  size_t accelTableCount;
  const DialogRes* dialogs;
  size_t dialogCount;
  const IconRes* icons;
  size_t iconCount;
};

// Defined by every executable that uses the window system: its own resources.
const ResourceModule& ProgramResources();

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/controls/menu_model.h: the items of a menu bar and its submenus as the
// menu keeps them (a changeable copy of the program's menu resource).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

namespace pm::controls {

struct MenuModel;

struct MenuItem {
  USHORT id = 0;
  USHORT style = MIS_TEXT;
  USHORT attribute = 0;
  std::string text;  // "~" marks the mnemonic, "\t" starts the key text
  std::unique_ptr<MenuModel> submenu;

  bool separator() const { return (style & MIS_SEPARATOR) != 0; }
  bool disabled() const { return (attribute & MIA_DISABLED) != 0; }
  bool checked() const { return (attribute & MIA_CHECKED) != 0; }
  bool hasSubmenu() const { return submenu != nullptr; }
  // The text before the tab and the key text after it.
  std::string label() const;
  std::string keyText() const;
  // The mnemonic letter in upper case, or 0.
  char mnemonic() const;
};

struct MenuModel {
  USHORT id = 0;
  std::vector<MenuItem> items;
};

MenuModel CopyMenu(const MenuRes* res);

// The path from the top to the item with that id: each step an index into the model
// reached so far. Searches submenus only when asked. Empty when not found.
std::vector<size_t> FindMenuPath(const MenuModel& model, USHORT id, bool includeSubmenus);
MenuItem* ItemAtPath(MenuModel& model, const std::vector<size_t>& path);

// The text with "~" marks removed ("~~" gives one "~").
std::string StripMnemonic(const std::string& text);

}  // namespace pm::controls

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/test_resources.cpp: the resources of the test binary: one menu with a
// disabled item, a separator, key texts and a submenu.
#include "controls/test_resources.h"

#include "platform/pm/pm.h"

namespace {

// Builds a menu tree from constant tables, innermost first because each submenu item points to a
// table already defined. The count closing each menu is written by hand and must match its array.
// TestMenu and ProgramResources both hand out the same bar menu.
const MenuItemRes kSortItems[] = {
    {235, MIS_TEXT, 0, "~name", nullptr},
    {236, MIS_TEXT, 0, "~extension", nullptr},
};
const MenuRes kSortMenu = {232, kSortItems, 2};

const MenuItemRes kFilesItems[] = {
    {203, MIS_TEXT, 0, "~Copy\tF5", nullptr},
    {205, MIS_TEXT, MIA_DISABLED, "~Erase\tF8", nullptr},
    {0, MIS_SEPARATOR, 0, nullptr, nullptr},
    {230, MIS_TEXT, 0, "E~xit", nullptr},
};
// The menu's id, 202, equals that of the bar item that opens it; the other submenus follow the
// same pattern.
const MenuRes kFilesMenu = {202, kFilesItems, 4};

const MenuItemRes kOptionsItems[] = {
    {232, MIS_TEXT | MIS_SUBMENU, 0, "sort file ~windows by", &kSortMenu},
    {241, MIS_TEXT, MIA_CHECKED, "check before ~erasing", nullptr},
};
const MenuRes kOptionsMenu = {240, kOptionsItems, 2};

const MenuItemRes kBarItems[] = {
    {202, MIS_TEXT | MIS_SUBMENU, 0, "~Files", &kFilesMenu},
    {240, MIS_TEXT | MIS_SUBMENU, 0, "~Options", &kOptionsMenu},
};
const MenuRes kMenus[] = {{controls_test::kTestMenuId, kBarItems, 2}};

}  // namespace

namespace controls_test {

const MenuRes* TestMenu() { return &kMenus[0]; }

}  // namespace controls_test

const ResourceModule& ProgramResources() {
  // Just the menu table is filled, with one entry; the remaining pointers are null with zero
  // beside them.
  static const ResourceModule module = {kMenus, 1, nullptr, 0, nullptr, 0, nullptr, 0};
  return module;
}

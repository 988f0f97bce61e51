// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/resources.cpp: the resources of the window-system tests: a menu, an accelerator
// table and two dialog templates.
#include "platform/pm/resources.h"

#include "pm/harness.h"

namespace {

using namespace pmtest;

// Describes a menu, an accelerator table, two dialogs and an icon as constant tables that point to
// one another, from the lists of items up to the single module that ProgramResources hands out.
// The lists carry no end mark, so their lengths are written by hand beside the pointers and have
// to change with them. The menu, the accelerators and the icon share the id kResources.
const MenuItemRes kFileItems[] = {
    {kOpen, MIS_TEXT, 0, "~Open\tF5", nullptr},
    {0, MIS_SEPARATOR, 0, nullptr, nullptr},
    {kSave, MIS_TEXT, 0, "~Save\tCtrl+S", nullptr},
};
const MenuRes kFileMenuRes{kFileMenu, kFileItems, 3};
const MenuItemRes kBarItems[] = {
    {kFileMenu, MIS_TEXT | MIS_SUBMENU, 0, "~File", &kFileMenuRes}};
const MenuRes kMenus[] = {{kResources, kBarItems, 1}};

// Both letter cases are listed so that Ctrl+S and Ctrl+s reach the same command. F6 sends kNoItem,
// an id that no menu entry has.
const ACCEL kAccels[] = {
    {AF_VIRTUALKEY, VK_F5, kOpen},
    {AF_CHAR | AF_CONTROL, 's', kSave},
    {AF_CHAR | AF_CONTROL, 'S', kSave},
    {AF_VIRTUALKEY, VK_F6, kNoItem},
};
const AccelTableRes kAccelTables[] = {{kResources, kAccels, 4}};

// The first entry is the dialog frame itself and the other four are its controls, which is why
// kDialogs gives the length as 5.
const DlgItemRes kDialogItems[] = {
    {WC_FRAME, "Test dialog", kDialog, 100, 60, 150, 80, WS_VISIBLE | FS_DLGBORDER,
     FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "Name:", kDialogText, 4, 60, 140, 10, WS_VISIBLE | WS_GROUP | SS_TEXT, 0,
     nullptr},
    {WC_ENTRYFIELD, "", kDialogEntry, 4, 44, 140, 10, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 0,
     nullptr},
    {WC_BUTTON, "OK", kDialogOk, 10, 8, 50, 14,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, 0, nullptr},
    {WC_BUTTON, "Cancel", kDialogCancel, 80, 8, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
     0, nullptr},
};
const DlgItemRes kPlainItems[] = {
    {WC_FRAME, "Plain", kPlainDialog, 20, 20, 100, 50, WS_VISIBLE, FCF_TITLEBAR, nullptr},
    {WC_ENTRYFIELD, "", kPlainEntry, 4, 30, 80, 10, WS_VISIBLE | WS_TABSTOP, 0,
     "10.System Monospaced"},
    {WC_BUTTON, "Check", kPlainCheck, 4, 10, 80, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE, 0,
     nullptr},
};
const DialogRes kDialogs[] = {{kDialog, kDialogItems, 5}, {kPlainDialog, kPlainItems, 3}};

// A 3 x 2 icon: a transparent corner, palette colours 1, 2 and A.
const char* const kIconRows[] = {".12", "A21"};
// The characters in kIconRows are hexadecimal indexes into this table: 'A' picks entry 10,
// 0x0000FF.
const ULONG kIconPalette[16] = {0x000000, 0xFF0000, 0x00FF00, 0, 0, 0, 0, 0,
                                0,        0,        0x0000FF, 0, 0, 0, 0, 0};
const IconRes kIcons[] = {{kResources, 3, 2, 1, 1, kIconRows, kIconPalette}};

}  // namespace

const ResourceModule& ProgramResources() {
  static const ResourceModule module{kMenus, 1, kAccelTables, 1, kDialogs, 2, kIcons, 1};
  return module;
}

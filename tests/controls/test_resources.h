// SPDX-License-Identifier: GPL-3.0-or-later
// tests/controls/test_resources.h: the menu the menu tests and pictures use.
#pragma once

#include "platform/pm/resources.h"

namespace controls_test {

inline constexpr USHORT kTestMenuId = 100;
const MenuRes* TestMenu();

}  // namespace controls_test

// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/config_fake.h: what the configuration reader would have shown: the program titles
// it set, the associations it kept and the boxes it raised.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ConfigShown {
  std::map<int, std::string> titles;  // program number 1 .. 12 and its title
  std::vector<std::string> associations;
  std::vector<std::string> boxes;
};

ConfigShown& Shown();

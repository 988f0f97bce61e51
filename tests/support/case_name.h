// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/case_name.h: readable names for the cases of parameterised tests, so that a
// listed or failed case says what it checks instead of its index or a byte dump.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace case_name {

// "a user program, with pause" gives "AUserProgramWithPause": the letters and digits of
// the text, each word begun with a capital. Other characters only separate words.
inline std::string FromText(std::string_view text) {
  std::string name;
  bool wordStart = true;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u)) {
      name += wordStart ? static_cast<char>(std::toupper(u)) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? std::string("Empty") : name;
}

// The name generator for cases that carry their name, written as a test name, in `name`.
struct ByName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

// The name generator for cases that carry a `what` text.
struct ByWhat {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return FromText(info.param.what);
  }
};

}  // namespace case_name

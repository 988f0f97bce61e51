// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/text_wrap.h: breaking a message into lines that fit a width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// Breaks text at blanks into lines no wider than maxWidth as measured by width; a word
// too long for a line is split at the edge; "\n" starts a new line. Blanks at a break
// are dropped, leading blanks of a paragraph are kept.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width);

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/wildcard.h: matching names against search patterns with * and ?.
#pragma once

#include <string_view>

namespace dos {

// True when a code page 850 name matches a search pattern, without regard to case:
// "*" stands for any run of characters, "?" for one; "*.*" and "*" match every name, and
// a pattern ending in ".*" or "." also matches a name without an extension.
bool MatchesPattern(std::string_view pattern, std::string_view name);

bool HasWildcards(std::string_view text);

}  // namespace dos

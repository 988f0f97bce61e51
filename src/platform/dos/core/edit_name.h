// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/edit_name.h: the wildcard editing of DosEditName, on its own.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Applies an edit string with "?" and "*" to a source name: the edit string is copied,
// "?" takes the source's character at that place, "*" takes the source's characters up
// to the one that follows the "*" in the edit string (or to the end), and a dot in the
// edit string moves on to the source's extension. A trailing dot is dropped.
std::string EditName(std::string_view source, std::string_view edit);

}  // namespace dos

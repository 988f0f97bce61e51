// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/name_keeping.h: the host name a copied or moved entry takes in its target
// folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/core/resolve.h"

namespace dos {

// The last component of a program name, as written.
std::string_view LastProgramComponent(std::string_view name);

// When a new target's last component names the source the way the source was named
// (the same text without regard to case, or the source's alias), the target takes the
// source's host name: an upper-cased copy of "Makefile" stays "Makefile".
void KeepSourceName(const ResolvedName& source, std::string_view sourceName,
                    ResolvedName& target, std::string_view targetName);

}  // namespace dos

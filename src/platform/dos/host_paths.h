// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/host_paths.h: the mapping between program names and host paths, for the
// parts of the platform that talk to the host (session manager, command interpreter).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace dos {

// The host path of an existing file or directory named in program form (drive letter,
// relative, short-name alias; code page 850). std::nullopt when it does not exist.
std::optional<std::string> ExistingHostPath(std::string_view name);

// The host path that a program name refers to, where the last component may not exist
// yet (its parent must). std::nullopt when the parent does not exist or the name is
// malformed.
std::optional<std::string> HostPathFor(std::string_view name);

// The host directory that is the current directory of the current drive.
std::string CurrentHostDirectory();

// The program form (drive-letter path, code page 850, aliases) of a host path, or
// std::nullopt when it lies on no drive.
std::optional<std::string> ProgramNameOf(std::string_view hostPath);

// Code page 850 and UTF-8 conversion of whole texts. A byte or character without a
// counterpart becomes '?' (or U+FFFD towards UTF-8).
std::string Cp850ToUtf8(std::string_view text);
std::string Utf8ToCp850(std::string_view text);

}  // namespace dos

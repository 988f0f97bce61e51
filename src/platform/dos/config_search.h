// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/config_search.h: where a program's configuration file is found when no
// argument names it: beside the executable, then in the user's and the system's
// configuration folders of the XDG base directory rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The variables the search reads; nullptr stands for an unset variable.
struct ConfigEnvironment {
  const char* home = nullptr;
  const char* configHome = nullptr;  // XDG_CONFIG_HOME
  const char* configDirs = nullptr;  // XDG_CONFIG_DIRS
};

// The names looked at, in order: beside (when not empty), $XDG_CONFIG_HOME/relative
// ($HOME/.config when unset or empty), then dir/relative for each dir of $XDG_CONFIG_DIRS
// (/etc/xdg when unset or empty). Relative folders are ignored, as the rules say.
std::vector<std::string> ConfigCandidates(const std::string& beside,
                                          const ConfigEnvironment& env,
                                          std::string_view relative);

// The first candidate of this process's environment that is an existing file (not a
// folder, a pipe or a device); else the candidate looked at last. A name beginning with
// '/' is a host path; any other is a program name (drive letter form), resolved without
// regard to case.
std::string FindConfigFile(const std::string& beside, std::string_view relative);

}  // namespace dos

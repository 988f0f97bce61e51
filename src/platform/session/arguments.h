// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/arguments.h: turning a DOS-style parameter string into the argument
// vector of a host program, without any host shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

// The words of a command line: split at blanks and tabs; a pair of double quotes groups
// blanks into a word and is removed ("" gives an empty word).
std::vector<std::string> SplitWords(std::string_view line);

// The host form of one argument (UTF-8). A word that names an existing file or folder in
// DOS style (drive letter, backslashes, short-name alias, any case) becomes its host path,
// as does a drive-letter name that does not exist yet in a folder that does; a bare name
// in the current directory becomes its host name there ("./" in front when it begins with
// "-", so that it cannot pass for a switch), so that the program sees what the user
// named. Words with a slash (host paths, switches) and "." and ".." are passed as they
// are, as is everything that names nothing.
std::string HostArgument(const std::string& word);

// The host argument vector for a parameter string: its words, each in host form.
std::vector<std::string> HostArguments(std::string_view parameters);

}  // namespace session

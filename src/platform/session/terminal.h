// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/terminal.h: the terminal window that gives a session a console of its
// own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// The host command that runs `argv` in a new terminal window titled `title`: the terminal
// named by $TERMINAL (its words, no host shell), else x-terminal-emulator, else xterm,
// whichever is found first on PATH. std::nullopt when there is none.
std::optional<std::vector<std::string>> InTerminal(const std::vector<std::string>& argv,
                                                   std::string_view title);

}  // namespace session

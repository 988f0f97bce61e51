// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/terminal.cpp: a terminal emulator wrapped around a session's program.
#include "platform/session/terminal.h"

#include <cstdlib>

#include "platform/session/arguments.h"
#include "platform/session/host_program.h"

namespace session {

namespace {

struct Terminal {
  std::vector<std::string> command;  // the terminal and the arguments it was given
  bool takesTitle;                   // understands -T TITLE
};

std::optional<Terminal> FindTerminal() {
  if (const char* chosen = std::getenv("TERMINAL"); chosen != nullptr && *chosen != '\0') {
    std::vector<std::string> words = SplitWords(chosen);
    if (!words.empty()) {
      if (auto path = FindOnPath(words[0])) {
        words[0] = *path;
        return Terminal{words, false};
      }
    }
  }
  // Debian's x-terminal-emulator alternative must accept -T and -e, as xterm does.
  for (const char* name : {"x-terminal-emulator", "xterm"}) {
    if (auto path = FindOnPath(name)) return Terminal{{*path}, true};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> InTerminal(const std::vector<std::string>& argv,
                                                   std::string_view title) {
  std::optional<Terminal> terminal = FindTerminal();
  if (!terminal) return std::nullopt;
  std::vector<std::string> command = terminal->command;
  if (terminal->takesTitle && !title.empty()) {
    command.emplace_back("-T");
    command.emplace_back(title);
  }
  command.emplace_back("-e");
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

}  // namespace session

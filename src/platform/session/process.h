// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/process.h: starting a host program directly (never through a host
// shell), with its working directory, environment and standard streams chosen.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/session/result.h"

namespace session {

struct ProcessSpec {
  std::vector<std::string> argv;  // argv[0] is the host path of the program
  std::string workingDirectory;   // empty: the caller's
  std::optional<std::vector<std::string>> environment;  // NAME=value; nullopt: the caller's
  bool ownSession = false;                  // a session and process group of its own (setsid)
  std::optional<std::string> input;         // file for standard input; nullopt: inherited
  std::optional<std::string> appendOutput;  // file that standard output and error are
                                            // appended to; nullopt: inherited
};

// Starts the program; its id, or the return code of why it could not start (the program,
// its directory or a stream file missing or refused).
Result<pid_t> StartProcess(const ProcessSpec& launch);

// Collects the program's exit on a platform thread when it ends, so that no zombie stays
// behind a program that nobody waits for.
void ReapWhenDone(pid_t pid);

}  // namespace session

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/session_plan.h: what a session request runs on the host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/session/request.h"
#include "platform/session/result.h"

namespace session {

struct SessionPlan {
  std::vector<std::string> argv;  // host path of the program, then its arguments
  bool needsConsole = true;       // a text-mode program, to run in a terminal window
};

// The host program for a request:
//  - "cmd.exe" (or no program name): our command interpreter, kestrand-cmd, with the
//    parameter string as its command line;
//  - "command.com": DOSBox when it is on PATH, with the current directory mounted as the
//    current drive and the command after "/C" run there; else our interpreter;
//  - "winos2.com": Wine's program manager when Wine is on PATH; else ERROR_FILE_NOT_FOUND;
//  - any other name: the host program found without regard to case in the current
//    directory and on PATH (".EXE" and ".COM" may be absent on the host), with the
//    words of the parameter string as arguments in host form; ERROR_FILE_NOT_FOUND when
//    there is none.
Result<SessionPlan> PlanFor(const SessionRequest& request);

// The title of a session's console: the request's own title, else what the session runs:
// for an interpreter the line after "/C" (less a PAUSE at its end, which only keeps the
// console open), "Command prompt" when it has no line; for any other program its name and
// parameters.
std::string ConsoleTitle(const SessionRequest& request);

// Our command interpreter: $KESTRAND_CMD when set, else kestrand-cmd beside the running
// executable. std::nullopt when it is not there.
std::optional<std::string> InterpreterPath();

}  // namespace session

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/start_session.cpp: DosStartSession, a program started in a console of
// its own, independent of the caller, which never waits for it.
//
// KESTRAND_CONSOLE=none starts it without a console: standard input empty, standard
// output and error appended to the file KESTRAND_CONSOLE_LOG (or discarded).
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"
#include "platform/session/process.h"
#include "platform/session/request.h"
#include "platform/session/session.h"
#include "platform/session/session_log.h"
#include "platform/session/session_plan.h"
#include "platform/session/terminal.h"

namespace {

bool WithoutConsole() {
  const char* console = std::getenv("KESTRAND_CONSOLE");
  return console != nullptr && std::strcmp(console, "none") == 0;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home == '/' ? std::string(home) : std::string("/");
}

}  // namespace

APIRET DosStartSession(STARTDATA* psd, PULONG pidSession, PPID ppid) {
  if (psd == nullptr) return ERROR_INVALID_PARAMETER;
  std::optional<session::SessionRequest> request = session::ReadRequest(*psd);
  if (!request) return ERROR_INVALID_PARAMETER;
  session::LogRequest(*request);

  session::Result<session::SessionPlan> plan = session::PlanFor(*request);
  if (!plan) return plan.error();

  session::ProcessSpec launch;
  launch.ownSession = true;
  launch.input = "/dev/null";
  launch.environment = request->environment;
  // Inheriting from the shell rather than from this program: the session starts where a
  // new login shell would.
  launch.workingDirectory =
      request->inheritFromParent ? dos::CurrentHostDirectory() : HomeDirectory();

  if (WithoutConsole()) {
    const char* log = std::getenv("KESTRAND_CONSOLE_LOG");
    launch.appendOutput = log != nullptr && *log != '\0' ? log : "/dev/null";
    launch.argv = plan.value().argv;
  } else if (plan.value().needsConsole) {
    std::string title = dos::Cp850ToUtf8(session::ConsoleTitle(*request));
    auto command = session::InTerminal(plan.value().argv, title);
    if (!command) return ERROR_FILE_NOT_FOUND;
    launch.argv = *command;
  } else {
    launch.argv = plan.value().argv;
  }

  session::Result<pid_t> started = session::StartProcess(launch);
  if (!started) return started.error();
  session::ReapWhenDone(started.value());
  if (pidSession != nullptr) *pidSession = static_cast<ULONG>(started.value());
  if (ppid != nullptr) *ppid = static_cast<PID>(started.value());
  return NO_ERROR;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/session_plan.cpp: program names of the desktop mapped onto host programs.
#include "platform/session/session_plan.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/dos/host_paths.h"
#include "platform/session/arguments.h"
#include "platform/session/host_program.h"

namespace session {

namespace {

// Chooses the host command line for a session request and the title of its console. KindOf sorts
// the program name into one of these kinds, PlanFor hands the request to the plan builder for that
// kind, and ConsoleTitle uses the same sorting, so both agree on what counts as an interpreter.
// The builders look programs up at the time of the call and start nothing themselves. Request
// texts arrive in code page 850 and are converted where a host program or its arguments need
// UTF-8.
enum class Kind { kInterpreter, kDos, kWindows, kProgram };

// Only the part after the last separator counts, in any case: "C:\OS2\cmd.exe" gives CMD.EXE. A
// missing name, or one that ends in a separator, means the interpreter; "cmd" without its
// extension is an ordinary program.
Kind KindOf(const std::string& program) {
  size_t separator = program.find_last_of("\\/:");
  std::string base =
      AsciiUpper(separator == std::string::npos ? program : program.substr(separator + 1));
  if (base.empty() || base == "CMD.EXE") return Kind::kInterpreter;
  if (base == "COMMAND.COM") return Kind::kDos;
  if (base == "WINOS2.COM") return Kind::kWindows;
  return Kind::kProgram;
}

Result<SessionPlan> InterpreterPlan(const std::string& inputs) {
  std::optional<std::string> interpreter = InterpreterPath();
  if (!interpreter) return Result<SessionPlan>::Failure(ERROR_FILE_NOT_FOUND);
  SessionPlan plan{{*interpreter}, true};
  // The interpreter reads its command line as one text, in code page 850.
  if (!inputs.empty()) plan.argv.push_back(inputs);
  return plan;
}

// The command of a "/C COMMAND" parameter string, or the string itself.
std::string CommandOf(const std::string& inputs) {
  // "/C DIR" gives "DIR" and a bare "/C" gives an empty command, while "/CDIR" has no space after
  // the switch and comes back whole.
  if (inputs.size() >= 2 && inputs[0] == '/' && (inputs[1] == 'C' || inputs[1] == 'c') &&
      (inputs.size() == 2 || inputs[2] == ' ')) {
    return inputs.size() > 3 ? inputs.substr(3) : std::string();
  }
  return inputs;
}

// std::nullopt is no error here: PlanFor then falls back to the interpreter.
std::optional<SessionPlan> DosBoxPlan(const std::string& inputs) {
  std::optional<std::string> dosbox = FindOnPath("dosbox");
  if (!dosbox) return std::nullopt;
  std::string directory = dos::CurrentHostDirectory();
  // DOSBox reads its mount command itself; a quote in the folder's name would end it.
  if (directory.find('"') != std::string::npos) return std::nullopt;
  ULONG disk = 0;
  ULONG logical = 0;
  // Drives count from 1 for A, so the fallback 3 becomes 'A' + 2, drive C.
  if (DosQueryCurrentDisk(&disk, &logical) != NO_ERROR || disk < 1 || disk > 26) disk = 3;
  std::string drive(1, static_cast<char>('A' + disk - 1));
  SessionPlan plan{
      {*dosbox, "-c", "MOUNT " + drive + " \"" + directory + "\"", "-c", drive + ":"}, false};
  std::string command = CommandOf(inputs);
  if (!command.empty()) {
    plan.argv.insert(plan.argv.end(), {"-c", command});
    // The sizes differ only when CommandOf took off a "/C", so DOSBox exits after such a command
    // and stays open after any other.
    if (command.size() != inputs.size()) plan.argv.insert(plan.argv.end(), {"-c", "EXIT"});
  }
  return plan;
}

Result<SessionPlan> WinePlan(const std::string& inputs) {
  std::optional<std::string> wine = FindOnPath("wine");
  if (!wine) return Result<SessionPlan>::Failure(ERROR_FILE_NOT_FOUND);
  SessionPlan plan{{*wine}, false};
  std::vector<std::string> arguments = HostArguments(dos::Cp850ToUtf8(inputs));
  // With no arguments Wine gets its program manager to run.
  if (arguments.empty()) arguments.emplace_back("progman");
  plan.argv.insert(plan.argv.end(), arguments.begin(), arguments.end());
  return plan;
}

Result<SessionPlan> ProgramPlan(const std::string& program, const std::string& inputs) {
  std::optional<std::string> found =
      FindHostProgram(dos::Cp850ToUtf8(program), ProgramNameSearch());
  if (!found) return Result<SessionPlan>::Failure(ERROR_FILE_NOT_FOUND);
  SessionPlan plan{{*found}, true};
  std::vector<std::string> arguments = HostArguments(dos::Cp850ToUtf8(inputs));
  plan.argv.insert(plan.argv.end(), arguments.begin(), arguments.end());
  return plan;
}

}  // namespace

std::optional<std::string> InterpreterPath() {
  if (const char* chosen = std::getenv("KESTRAND_CMD"); chosen != nullptr && *chosen != '\0') {
    // A chosen interpreter that cannot be executed ends the search; the one beside the executable
    // is not tried instead.
    if (access(chosen, X_OK) == 0) return std::string(chosen);
    return std::nullopt;
  }
  char self[CCHMAXPATH * 4];
  // readlink adds no terminating null, so the path is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::nullopt;
  std::string path(self, static_cast<size_t>(length));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  // Keeps the slash: "/opt/app/desk" becomes "/opt/app/" before the name is added.
  path.resize(slash + 1);
  path += "kestrand-cmd";
  if (access(path.c_str(), X_OK) != 0) return std::nullopt;
  return path;
}

Result<SessionPlan> PlanFor(const SessionRequest& request) {
  const std::string program = request.program.value_or(std::string());
  const std::string inputs = request.inputs.value_or(std::string());
  switch (KindOf(program)) {
    case Kind::kInterpreter:
      return InterpreterPlan(inputs);
    case Kind::kDos:
      if (auto plan = DosBoxPlan(inputs)) return *plan;
      return InterpreterPlan(inputs);
    case Kind::kWindows:
      return WinePlan(inputs);
    case Kind::kProgram:
      break;
  }
  return ProgramPlan(program, inputs);
}

// The result stays in the request's code page. For an interpreter, "/C DIR & PAUSE" is cut to "DIR
// & PAUSE", then loses its last 7 characters and the space before them, leaving "DIR".
std::string ConsoleTitle(const SessionRequest& request) {
  if (request.title && !request.title->empty()) return *request.title;
  const std::string program = request.program.value_or(std::string());
  std::string inputs = request.inputs.value_or(std::string());
  const auto trimmed = [](const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    // Text of nothing but spaces has no first character to keep and becomes empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  };
  inputs = trimmed(inputs);
  if (KindOf(program) == Kind::kProgram) {
    return inputs.empty() ? program : program + " " + inputs;
  }
  if (AsciiUpper(inputs.substr(0, 3)) != "/C " && AsciiUpper(inputs) != "/C") {
    return inputs.empty() ? "Command prompt" : inputs;
  }
  std::string line = trimmed(inputs.substr(2));
  const std::string upper = AsciiUpper(line);
  for (const char* pause : {"& PAUSE", "&PAUSE"}) {
    const size_t length = std::string(pause).size();
    // The strict comparison keeps the subtraction from wrapping on short lines, and leaves a line
    // that is nothing but "&PAUSE" as the title.
    if (upper.size() > length && upper.compare(upper.size() - length, length, pause) == 0) {
      line = trimmed(line.substr(0, line.size() - length));
      break;
    }
  }
  return line.empty() ? "Command prompt" : line;
}

}  // namespace session

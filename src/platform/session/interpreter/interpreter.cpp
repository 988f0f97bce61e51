// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/interpreter.cpp: lines run pipeline by pipeline, and each
// command sent to its built-in or to a host program.
#include "platform/session/interpreter/interpreter.h"

#include <cstdio>

#include "platform/session/host_program.h"

namespace cmd {

namespace {

std::string_view Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// For "CD.." and "CD\": the argument of a directory command written without a blank,
// or npos when `upper` (the command word in upper case) is no such command.
size_t GluedDirectoryArgument(const std::string& upper) {
  for (std::string_view name : {std::string_view("CHDIR"), std::string_view("CD")}) {
    if (upper.size() > name.size() && upper.compare(0, name.size(), name) == 0 &&
        (upper[name.size()] == '.' || upper[name.size()] == '\\')) {
      return name.size();
    }
  }
  return std::string::npos;
}

}  // namespace

std::FILE* ErrorStream() {
  std::fflush(stdout);
  return stderr;
}

int Interpreter::RunLine(std::string_view line) {
  const ParsedLine parsed = ParseLine(line);
  if (!parsed.error.empty()) {
    std::fprintf(ErrorStream(), "%s\n", parsed.error.c_str());
    status_ = 1;
    return status_;
  }
  for (const Pipeline& pipeline : parsed.pipelines) {
    if (pipeline.condition == Condition::kIfSucceeded && status_ != 0) continue;
    if (pipeline.condition == Condition::kIfFailed && status_ == 0) continue;
    status_ = RunPipeline(pipeline);
    if (exitRequested_) break;
  }
  return status_;
}

int Interpreter::RunCommand(std::string_view command) {
  // "@" in front of a command only hides it from the echo of a batch file.
  while (!command.empty() && command[0] == '@') command = Trimmed(command.substr(1));
  if (command.empty()) return status_;

  size_t blank = command.find_first_of(" \t");
  std::string_view word = command.substr(0, blank);
  std::string_view rest = blank == std::string_view::npos ? "" : Trimmed(command.substr(blank));
  std::string upper = session::AsciiUpper(word);

  if (upper.size() == 2 && upper[1] == ':' && IsDriveLetter(upper[0])) {
    return ChangeDrive(upper[0]);
  }
  if (upper == "CD" || upper == "CHDIR") return ChangeDirectory(rest);
  if (size_t at = GluedDirectoryArgument(upper); at != std::string::npos) {
    return ChangeDirectory(Trimmed(command.substr(at)));
  }
  if (upper == "ECHO" || upper == "ECHO.") return Echo(command);
  if (upper == "PAUSE") return Pause();
  if (upper == "CLS") return ClearScreen();
  if (upper == "DIR") return ListDirectory(rest);
  if (upper == "UNDELETE") return Undelete(rest);
  if (upper == "EXIT") return Exit(rest);
  if (upper == "SET") return Set(rest);
  if (upper == "REM" || upper.compare(0, 2, "::") == 0) return status_;
  return RunProgram(command);
}

}  // namespace cmd

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/interpreter.h: the command interpreter that the session
// manager starts for "cmd.exe": built-in commands and host programs, one line at a time.
//
// Lines are UTF-8; names are given to the base services in code page 850.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/interpreter/parse.h"

namespace cmd {

// Standard error, for a message, once what standard output holds so far is written, so
// that the two appear in order where they share a console or a file.
std::FILE* ErrorStream();

// The longest value a variable may hold, in bytes; SET refuses a longer one.
inline constexpr size_t kVariableValueLimit = 32 * 1024;

class Interpreter {
 public:
  // Runs the pipelines of the line in turn (see parse.h), each after the status of the
  // one before allows it, until one is EXIT. Variables are expanded in each command when
  // it runs, after the line has been read, so that no value can add an operator or a
  // redirection. Returns the status of the last command run so far (0 before the first).
  int RunLine(std::string_view line);

  // The current directory as the prompt shows it: its drive-letter form, or the host path
  // when it lies on no drive.
  std::string CurrentDirectoryText() const;

  bool exitRequested() const { return exitRequested_; }
  int status() const { return status_; }

  // The text with each %NAME% of a variable replaced by its value; %CD% and %ERRORLEVEL%
  // give the current directory and the last status unless the environment has them.
  std::string Expanded(std::string_view text) const;

 private:
  int RunPipeline(const Pipeline& pipeline);
  // A command with its redirections, in this process.
  int RunRedirected(const Command& command);
  int RunCommand(std::string_view command);

  // Variables (environment.cpp).
  std::optional<std::string> Variable(std::string_view name) const;
  int Set(std::string_view argument);

  // Built-in commands (builtins.cpp).
  int ChangeDirectory(std::string_view argument);
  int ChangeDrive(char letter);
  int Echo(std::string_view command);
  int Pause();
  int ClearScreen();
  int ListDirectory(std::string_view argument);
  int Exit(std::string_view argument);
  // UNDELETE and UNDELETE /L (undelete.cpp).
  int Undelete(std::string_view argument);

  // Host programs and batch files (programs.cpp).
  int RunProgram(std::string_view command);
  int RunBatchFile(const std::string& hostPath);

  bool exitRequested_ = false;
  int status_ = 0;
  int batchDepth_ = 0;
};

}  // namespace cmd

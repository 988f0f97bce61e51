// platform/session/interpreter/interpreter.h: the command interpreter that the session
// manager starts for "cmd.exe": built-in commands and host programs, one line at a time.
//
// Lines are UTF-8; names are given to the base services in code page 850.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// Standard error, for a message, once what standard output holds so far is written, so
// that the two appear in order where they share a console or a file.
std::FILE* ErrorStream();

// The parts of a line between '&' separators outside double quotes, in order.
std::vector<std::string> SplitCommands(std::string_view line);

class Interpreter {
 public:
  // Runs each command of the line in turn, until one is EXIT. Returns the status of the
  // last command run so far (0 before the first).
  int RunLine(std::string_view line);

  // The current directory as the prompt shows it: its drive-letter form, or the host path
  // when it lies on no drive.
  std::string CurrentDirectoryText() const;

  bool exitRequested() const { return exitRequested_; }
  int status() const { return status_; }

 private:
  int RunCommand(std::string_view command);

  // Built-in commands (builtins.cpp).
  int ChangeDirectory(std::string_view argument);
  int ChangeDrive(char letter);
  int Echo(std::string_view command);
  int Pause();
  int ClearScreen();
  int ListDirectory(std::string_view argument);
  int Exit(std::string_view argument);

  // Host programs and batch files (programs.cpp).
  int RunProgram(std::string_view command);
  int RunBatchFile(const std::string& hostPath);

  bool exitRequested_ = false;
  int status_ = 0;
  int batchDepth_ = 0;
};

}  // namespace cmd

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/main.cpp: kestrand-cmd, the "cmd.exe" of Kestrand/2.
//
//   kestrand-cmd /C LINE   runs the line and ends with the status of its last command
//   kestrand-cmd           an interactive prompt showing the current directory
//   kestrand-cmd LINE      runs the line, then the prompt
//   kestrand-cmd --help    (or /?) prints how it is used
//
// The command line comes from the program in code page 850; typed lines and batch files
// are the host's UTF-8. The current directory starts as the host's, on the drive of the
// drive map (KESTRAND_DRIVES) that holds it.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/dos/host_paths.h"
#include "platform/session/interpreter/interpreter.h"

namespace {

constexpr char kUsage[] =
    "Usage: kestrand-cmd [/C LINE | [/K] LINE]\n"
    "The command interpreter of Kestrand/2.\n"
    "\n"
    "  /C LINE   run the line and end with the status of its last command\n"
    "  /K LINE   run the line, then show the prompt (also without /K)\n"
    "  --help, /?  show this text\n"
    "\n"
    "Without a line it shows a prompt and runs each line typed until EXIT or the end of\n"
    "the input. Lines run with & && || |, redirect with > >> < 2> 2>&1, expand %NAME%\n"
    "and know CD, X:, ECHO, SET, DIR, UNDELETE, CLS, PAUSE, REM and EXIT; anything else\n"
    "is a host program. See kestrand-cmd(1).\n";

bool IsHelpSwitch(const std::string& argument) {
  return argument == "--help" || argument == "/?";
}

int Interactive(cmd::Interpreter& interpreter) {
  std::string line;
  while (!interpreter.exitRequested()) {
    std::printf("%s>", interpreter.CurrentDirectoryText().c_str());
    std::fflush(stdout);
    if (!std::getline(std::cin, line)) {
      std::printf("\n");
      break;
    }
    interpreter.RunLine(line);
  }
  return interpreter.status();
}

// The text after a "/C" or "/K" switch, when `line` starts with `letter`'s switch.
bool TakeSwitch(std::string& line, char letter) {
  if (line.size() < 2 || line[0] != '/' || (line[1] & ~0x20) != letter) return false;
  if (line.size() > 2 && line[2] != ' ' && line[2] != '\t') return false;
  line.erase(0, line.size() > 2 ? 3 : 2);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A broken pipe on the output ends a program quietly, as it would end a host tool,
  // whatever the starting program had set up for the signal.
  signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);

  if (argc == 2 && IsHelpSwitch(argv[1])) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  line = dos::Cp850ToUtf8(line);

  cmd::Interpreter interpreter;
  if (TakeSwitch(line, 'C')) {
    interpreter.RunLine(line);
    std::fflush(stdout);
    return interpreter.status();
  }
  TakeSwitch(line, 'K');
  if (!line.empty()) interpreter.RunLine(line);
  return Interactive(interpreter);
}

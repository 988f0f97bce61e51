// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/programs.cpp: host programs started directly (execve,
// never a host shell), and batch files read line by line.
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/dos/host_paths.h"
#include "platform/session/arguments.h"
#include "platform/session/host_program.h"
#include "platform/session/interpreter/interpreter.h"
#include "platform/session/interpreter/wait.h"
#include "platform/session/process.h"

namespace cmd {

namespace {

constexpr int kNotFoundStatus = 1;
// Stops a batch file that calls itself, directly or through another, before the nested calls use
// up the stack.
constexpr int kBatchDepthLimit = 16;

// A ".CMD" or ".BAT" file that the host cannot run itself (no "#!" line, not a binary).
bool IsBatchFile(const std::string& hostPath) {
  if (!session::HasExtension(hostPath, ".cmd") && !session::HasExtension(hostPath, ".bat")) {
    return false;
  }
  std::ifstream file(hostPath, std::ios::binary);
  char head[4] = {};
  file.read(head, sizeof head);
  // Only the bytes really read are compared. An empty file therefore counts as a batch file, as
  // does one that can't be opened, which RunBatchFile then reports.
  const std::string_view start(head, static_cast<size_t>(file.gcount()));
  // The literal is split because "E" is a hexadecimal digit and would otherwise be read as part of
  // the "\x7f" escape.
  return start.substr(0, 2) != "#!" && start !=
                                           "\x7f"
                                           "ELF";
}

}  // namespace

// Keeps an interrupt typed at the console from ending the interpreter while it waits for a child.
// The earlier actions are saved, so nested scopes unwind in order.
IgnoredInterrupts::IgnoredInterrupts() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &savedInterrupt_);
  sigaction(SIGQUIT, &ignore, &savedQuit_);
}

IgnoredInterrupts::~IgnoredInterrupts() {
  sigaction(SIGINT, &savedInterrupt_, nullptr);
  sigaction(SIGQUIT, &savedQuit_, nullptr);
}

int WaitFor(pid_t child) {
  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // A child ended by a signal gives 128 plus its number, so SIGTERM (15) becomes 143, which "||"
  // takes as a failure.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 1;
}

int Interpreter::RunProgram(std::string_view command) {
  std::vector<std::string> words = session::SplitWords(command);
  if (words.empty()) return status_;
  const std::string& name = words[0];
  std::optional<std::string> program = session::FindHostProgram(name, session::CommandSearch());
  if (!program) {
    std::fprintf(ErrorStream(), "'%s' is not a program or a command here.\n", name.c_str());
    return kNotFoundStatus;
  }
  // A batch file runs in this same interpreter, so directories and variables it changes stay
  // changed afterwards.
  if (IsBatchFile(*program)) return RunBatchFile(*program);

  session::ProcessSpec launch;
  launch.argv.push_back(*program);
  for (size_t i = 1; i < words.size(); ++i)
    launch.argv.push_back(session::HostArgument(words[i]));
  launch.workingDirectory = dos::CurrentHostDirectory();

  // Text still buffered here would otherwise appear after the program's own output.
  std::fflush(stdout);
  // Set up before the start, so that no interrupt falls between starting the child and waiting for
  // it; it lasts until WaitFor has returned.
  IgnoredInterrupts ignored;
  session::Result<pid_t> started = session::StartProcess(launch);
  if (!started) {
    std::fprintf(ErrorStream(), "'%s' cannot be started (SYS%04u).\n", name.c_str(),
                 static_cast<unsigned>(started.error()));
    return 1;
  }
  return WaitFor(started.value());
}

int Interpreter::RunBatchFile(const std::string& hostPath) {
  if (batchDepth_ >= kBatchDepthLimit) {
    std::fprintf(ErrorStream(), "Batch files are nested too deeply.\n");
    return 1;
  }
  std::ifstream file(hostPath);
  if (!file) {
    std::fprintf(ErrorStream(), "'%s' cannot be read.\n", hostPath.c_str());
    return 1;
  }
  ++batchDepth_;
  int status = 0;
  std::string line;
  // The flag is tested before each read and is not reset here, so an EXIT in a nested batch file
  // also ends the files that called it.
  while (!exitRequested_ && std::getline(file, line)) {
    // getline removes only the "\n", so a file with CR LF line ends would leave a "\r" on each
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // RunLine also updates status_, so a line can test the result of the one before it. A file
    // without lines returns 0.
    status = RunLine(line);
  }
  --batchDepth_;
  return status;
}

}  // namespace cmd

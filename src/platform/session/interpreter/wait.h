// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/wait.h: waiting for the programs the interpreter starts,
// with keyboard interrupts left to them meanwhile.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace cmd {

// Keyboard interrupts belong to the program while it runs, not to the interpreter.
class IgnoredInterrupts {
 public:
  IgnoredInterrupts();
  ~IgnoredInterrupts();
  IgnoredInterrupts(const IgnoredInterrupts&) = delete;
  IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

// Waits for the child to end; its exit status, 128 + the signal that ended it, or 1.
int WaitFor(pid_t child);

}  // namespace cmd

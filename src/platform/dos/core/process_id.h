// platform/dos/core/process_id.h: this process's id, read once and again in a forked child,
// as getpid() is a system call each time and the platform's objects ask for it on every use.
#pragma once

#include <sys/types.h>

namespace dos {

pid_t OwnProcessId();

}  // namespace dos

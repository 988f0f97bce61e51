// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/process.cpp: host programs started with posix_spawn.
#include "platform/session/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/dos/core/errors.h"
#include "platform/dos/dos.h"

// Turns a ProcessSpec into one posix_spawn call and hands back the child's id. Two small owners
// hold the file actions and attributes while StartProcess fills them; the calls that fill them run
// only while rc is still 0, so the first failure is the one reported. A started child still has to
// be waited for, which ReapWhenDone does on a detached thread.
extern char** environ;

namespace session {

namespace {

// Destroys the actions only if their init succeeded. A copy would destroy the same object twice,
// so copying is off.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  bool ok_ = false;
};

// The pointers borrow the strings' own buffers, so texts must stay alive and unchanged until the
// spawn is done. The closing null is how posix_spawn finds the end of argv and envp.
std::vector<char*> PointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Result<pid_t> StartProcess(const ProcessSpec& launch) {
  if (launch.argv.empty()) return Result<pid_t>::Failure(ERROR_INVALID_PARAMETER);
  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return Result<pid_t>::Failure(ERROR_NOT_ENOUGH_MEMORY);

  int rc = 0;
  // File actions run in the child in the order added: the streams are opened before the change of
  // directory, so their relative paths count from the caller's directory.
  if (launch.input)
    rc = posix_spawn_file_actions_addopen(actions.get(), 0, launch.input->c_str(), O_RDONLY, 0);
  if (rc == 0 && launch.appendOutput) {
    rc = posix_spawn_file_actions_addopen(actions.get(), 1, launch.appendOutput->c_str(),
                                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  }
  // Files this process has open (windows' connections, logs) are not the program's.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (rc == 0 && !launch.workingDirectory.empty()) {
    rc = posix_spawn_file_actions_addchdir_np(actions.get(), launch.workingDirectory.c_str());
  }

  // The new program starts with every signal at its default and none blocked, whatever
  // the caller's threads have set up.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // The signal mask and default set take effect only when these flags name them.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (launch.ownSession) flags |= POSIX_SPAWN_SETSID;
  if (rc == 0) rc = posix_spawnattr_setsigmask(attributes.get(), &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(attributes.get(), &all);
  if (rc == 0) rc = posix_spawnattr_setflags(attributes.get(), flags);
  // The posix_spawn calls return the error number instead of setting errno.
  if (rc != 0) return Result<pid_t>::Failure(dos::ApiretFromErrno(rc));

  std::vector<char*> argv = PointersTo(launch.argv);
  std::vector<char*> envp;
  // An empty list still yields the closing null, so the program starts with no variables at all;
  // only nullopt passes on environ.
  if (launch.environment) envp = PointersTo(*launch.environment);
  pid_t pid = 0;
  rc = posix_spawn(&pid, argv[0], actions.get(), attributes.get(), argv.data(),
                   launch.environment ? envp.data() : environ);
  if (rc != 0) return Result<pid_t>::Failure(dos::ApiretFromErrno(rc));
  return pid;
}

void ReapWhenDone(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      // A signal can interrupt the wait; only then is it tried again.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the session runs all the same, and its exit is collected when
    // this process ends. Starting it must not bring the program down.
  }
}

}  // namespace session

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/session/run_process.cpp: host programs run for the tests, with a deadline.
#include "session/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/e2e.h"

// Runs a host program with its streams in files of a scratch folder, so neither side can block on
// a full pipe. RunProgram builds the environment, spawns the child, polls for its end through
// WaitUntil, then reads the output and removes the folder. The status stays -1 unless the child
// exits by itself in time.
extern char** environ;

namespace session_test {

namespace fs = std::filesystem;

void WriteExecutable(const fs::path& path, const std::string& script) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    // Asks once more after the deadline, since the condition may have come true during the last
    // sleep.
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

Run RunProgram(const std::vector<std::string>& argv, const fs::path& directory,
               const std::map<std::string, std::string>& env, const std::string& input,
               std::chrono::seconds timeout) {
  // mkdtemp writes the final name into this array, so it cannot be a constant.
  char pattern[] = "/tmp/kestrand-run-XXXXXX";
  const fs::path scratch = mkdtemp(pattern);
  const fs::path in = scratch / "in";
  const fs::path out = scratch / "out";
  std::ofstream(in, std::ios::binary) << input;

  std::map<std::string, std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    size_t equals = entry.find('=');
    if (equals != std::string::npos)
      variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  for (const auto& [name, value] : env) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> envTexts;
  for (const auto& [name, value] : variables) envTexts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken only when envTexts is complete; a later push_back could move the strings.
  for (std::string& text : envTexts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Comes after stream 1 is opened, so both streams share one file and one position.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  Run run;
  if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
    int status = 0;
    const bool ended =
        WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
    if (!ended) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that no zombie stays.
      waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  run.output = e2e::ReadFile(out);
  fs::remove_all(scratch);
  return run;
}

}  // namespace session_test

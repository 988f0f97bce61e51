// SPDX-License-Identifier: GPL-3.0-or-later
// tests/install/tool_run.cpp: host tools run with posix_spawn, their outputs through
// temporary files.
#include "install/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "support/e2e.h"

// Starts a host tool with an environment and file actions built beforehand, waits for its end and
// reads back what it wrote. Output goes to temporary files, not pipes, so a tool may fill both
// streams without blocking on a reader. FilesBelow walks a folder and gives the sorted relative
// paths that the install tests compare.
extern char** environ;

namespace install {
namespace fs = std::filesystem;

ToolResult RunTool(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env,
                   const std::string& outputFile) {
  std::map<std::string, std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos) all[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [key, value] : env) {
    if (value.empty()) {
      all.erase(key);
    } else {
      all[key] = value;
    }
  }
  std::vector<std::string> envStrings;
  for (const auto& [key, value] : all) envStrings.push_back(key + "=" + value);
  std::vector<char*> envp;
  // envp points into envStrings, which must be complete by now: a later push_back could move the
  // strings and leave these pointers dangling. args and argp follow the same rule.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& s : args) argp.push_back(s.data());
  argp.push_back(nullptr);

  char outName[] = "/tmp/kestrand-tool-out-XXXXXX";
  char errName[] = "/tmp/kestrand-tool-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  ToolResult result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFile.empty()) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  } else {
    // Opened without O_CREAT, so outputFile must exist; result.out then stays empty, since nothing
    // writes to outName.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  pid_t pid = 0;
  if (outFd >= 0 && errFd >= 0 &&
      posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) == 0) {
    int status = 0;
    pid_t waited = 0;
    // A signal to the test may interrupt the wait, and giving up then would leave the child
    // unreaped.
    do {
      waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  } else {
    result.err = "could not start " + argv[0];
  }
  posix_spawn_file_actions_destroy(&actions);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  result.out = e2e::ReadFile(outName);
  // Appended, so the message about a failed start is kept.
  result.err += e2e::ReadFile(errName);
  unlink(outName);
  unlink(errName);
  return result;
}

std::vector<std::string> FilesBelow(const std::string& root) {
  std::vector<std::string> out;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace install

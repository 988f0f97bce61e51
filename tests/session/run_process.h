// SPDX-License-Identifier: GPL-3.0-or-later
// tests/session/run_process.h: running a host program the way a console would, and
// waiting on what sessions leave behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace session_test {

struct Run {
  int status = -1;     // exit status, -1 when killed or timed out
  std::string output;  // standard output and error together
};

// Runs argv in `directory` with the environment changed by `env` (an empty value unsets),
// `input` as its standard input; kills it after `timeout`.
Run RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& directory,
               const std::map<std::string, std::string>& env, const std::string& input = "",
               std::chrono::seconds timeout = std::chrono::seconds(60));

// Waits until `done` holds, polling, for at most `deadline`. Returns its last answer.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::seconds deadline = std::chrono::seconds(30));

void WriteExecutable(const std::filesystem::path& path, const std::string& script);

}  // namespace session_test

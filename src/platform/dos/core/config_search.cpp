// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/config_search.cpp: the configuration file search in the program's folder
// and the XDG configuration folders.
#include "platform/dos/config_search.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/core/resolve.h"

namespace dos {
namespace {

// Builds an ordered list of places for a configuration file and picks the first that holds one.
// FindConfigFile reads the environment, ConfigCandidates turns it into names without touching the
// disk, and IsRegularFile tests them in turn. A folder from the environment counts only if it
// begins with '/'.
bool Usable(const char* folder) { return folder != nullptr && folder[0] == '/'; }

// Trailing slashes go, but the root keeps its one: "/cfg//" with "app" gives "/cfg/app", and "/"
// gives "/app".
std::string Joined(std::string_view folder, std::string_view relative) {
  std::string out(folder);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out != "/") out += '/';
  out += relative;
  return out;
}

bool IsRegularFile(const std::string& name) {
  std::string host = name;
  if (name.empty()) return false;
  if (name[0] != '/') {
    auto resolved = ResolveName(name, Resolve::kExisting);
    if (!resolved.ok()) return false;
    host = resolved->hostPath;
  }
  struct stat st {};
  // stat follows links, so a link to a regular file counts.
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> ConfigCandidates(const std::string& beside,
                                          const ConfigEnvironment& env,
                                          std::string_view relative) {
  std::vector<std::string> out;
  if (!beside.empty()) out.push_back(beside);
  if (env.configHome != nullptr && env.configHome[0] != '\0') {
    // A value that is set but relative adds nothing, and $HOME is not tried in its place.
    if (Usable(env.configHome)) out.push_back(Joined(env.configHome, relative));
  } else if (Usable(env.home)) {
    out.push_back(Joined(Joined(env.home, ".config"), relative));
  }
  std::string_view dirs =
      env.configDirs != nullptr && env.configDirs[0] != '\0' ? env.configDirs : "/etc/xdg";
  size_t listed = 0;
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    // The rest after the colon is taken before the test, so that continue still moves on:
    // "/a::b:/c" yields "/a" and "/c".
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (!Usable(dir.c_str())) continue;
    out.push_back(Joined(dir, relative));
    ++listed;
  }
  // A list with no usable folder in it stands for the default.
  if (listed == 0) out.push_back(Joined("/etc/xdg", relative));
  return out;
}

std::string FindConfigFile(const std::string& beside, std::string_view relative) {
  const ConfigEnvironment env{std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"),
                              std::getenv("XDG_CONFIG_DIRS")};
  const std::vector<std::string> candidates = ConfigCandidates(beside, env, relative);
  for (const std::string& name : candidates) {
    if (IsRegularFile(name)) return name;
  }
  // The list is never empty, as it ends with a listed folder or the default, so back() is valid.
  return candidates.back();
}

}  // namespace dos

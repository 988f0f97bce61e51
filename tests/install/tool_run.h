// SPDX-License-Identifier: GPL-3.0-or-later
// tests/install/tool_run.h: runs a host tool (cmake, cpack, man, dpkg-deb, the installed
// program) and hands back its status and both outputs.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace install {

struct ToolResult {
  int status = -1;  // exit status; -1 when it did not start or a signal ended it
  std::string out;
  std::string err;
};

// Runs argv[0] (looked up in PATH) with the environment of the test changed by env: a
// value sets the variable, an empty value removes it. Standard input is empty.
ToolResult RunTool(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& env = {},
                   const std::string& outputFile = "");

// Every regular file below root, as paths relative to it ("usr/bin/kestrand"), sorted.
std::vector<std::string> FilesBelow(const std::string& root);

}  // namespace install

// SPDX-License-Identifier: GPL-3.0-or-later
// tests/support/e2e.h: runs the program under a script of the window system's script
// driver, on folders that the test makes, and hands back what the user would have seen.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// A temporary folder, removed with everything in it when the object goes.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const fs::path& root() const { return root_; }
  fs::path path(const std::string& relative) const { return root_ / relative; }

  // Makes a folder (and its parents) below the root.
  fs::path dir(const std::string& relative) const;
  // Writes a file below the root (making its folder), with the given last-write time
  // (local time "YYYY-MM-DD HH:MM:SS"; empty keeps now).
  fs::path file(const std::string& relative, const std::string& content = "",
                const std::string& lastWrite = "") const;

 private:
  fs::path root_;
};

struct Options {
  std::string script;                      // the script's lines
  std::vector<std::string> args;           // program arguments after argv[0]
  std::map<std::string, std::string> env;  // added to or replacing the defaults
  fs::path workingDirectory;               // host cwd; empty: the first drive's folder
  fs::path program;                        // empty: the built kestrand
  int timeoutSeconds = 60;                 // the whole run, killed after this
};

struct Result {
  int status = -1;         // exit status; -1 when killed by a signal or the timeout
  std::string transcript;  // what the script driver wrote
  std::string errors;      // the program's standard error
  std::string consoleLog;  // what started sessions wrote (KESTRAND_CONSOLE_LOG)
};

// A run with the defaults: headless backend, screen 1024 x 768, drives C: and D: at
// tree/c and tree/d (made when missing), profile, console log and XDG folders inside the
// tree, KESTRAND_CONSOLE=none. Options.env may override any of them.
Result Run(const TempTree& tree, const Options& options);

// The directory of the built executables (kestrand, kestrand-cmd).
fs::path BinDir();

// The whole content of a file, as bytes; empty when it cannot be read.
std::string ReadFile(const fs::path& path);

// The text with every {C} replaced by the tree's host folder of drive C:.
std::string ExpandDriveC(const TempTree& tree, std::string text);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The lines of the transcript that begin with the prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix);

}  // namespace e2e

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/host_program.h: finding the host file of a program that the program (or
// a user at the interpreter's prompt) names in DOS style, without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

// How a name may differ from the host file it stands for.
struct ProgramSearch {
  // Extensions (with their dot, any case) that the name may carry while the host file has
  // none: "VIEW.EXE" finds a host "view".
  std::vector<std::string_view> droppable;
  // Extensions that may be added to a name without one: "RUN" finds "run.cmd".
  std::vector<std::string_view> addable;
  // Whether a file that is not executable, but ends in one of these extensions, counts
  // (a batch file that the interpreter reads itself).
  std::vector<std::string_view> scripts;
};

// The search that the session manager uses for program names: ".EXE" and ".COM" may be
// absent on the host.
const ProgramSearch& ProgramNameSearch();

// The search that the interpreter uses for commands: ".EXE", ".COM", ".CMD" and ".BAT"
// may be absent on the host or left out by the user; ".CMD" and ".BAT" files run as
// batch files.
const ProgramSearch& CommandSearch();

// The host path of the program `name` (UTF-8). A name with a directory part (DOS style,
// drive letter or backslash, or a host path with a slash) is looked up there only; a bare
// name in the current directory of the base services first, then in each absolute
// directory of PATH. Within a directory an exact match wins over one that differs in case.
// Only regular files that are executable (or count as scripts) are found.
std::optional<std::string> FindHostProgram(std::string_view name, const ProgramSearch& search);

// The host path of an executable called exactly `name` in a directory of PATH, or `name`
// itself when it is an absolute path to an executable. For the host's own tools (the
// terminal, DOSBox, Wine), which are not looked up in the current directory.
std::optional<std::string> FindOnPath(std::string_view name);

// Whether `name` ends, without regard to case, with `extension` (dot included).
bool HasExtension(std::string_view name, std::string_view extension);

// The ASCII upper-case form of a text.
std::string AsciiUpper(std::string_view text);

}  // namespace session

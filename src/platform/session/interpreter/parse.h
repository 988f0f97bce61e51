// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/parse.h: a command line read into its structure (the
// pipelines, their commands, redirections and the operators between them), without
// running or opening anything and without looking at the environment.
//
// Outside double quotes: "&" runs the next pipeline always, "&&" only when the one before
// succeeded, "||" only when it failed; "|" joins commands into a pipeline; "<", ">", ">>",
// "2>", "2>>" (also "1>", "0<") redirect a stream to the file named by the next word, and
// "2>&1" or "1>&2" sends one output stream where the other goes. A double quote opens or
// closes a quoted part, in which none of these is special; a quote left open ends at the
// end of the line. Everything else is command text, passed on with its quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// How a pipeline follows the one before it.
enum class Condition { kAlways, kIfSucceeded, kIfFailed };

struct Redirection {
  int stream = 1;       // 0 standard input, 1 standard output, 2 standard error
  bool append = false;  // ">>": written at the end of the file
  int duplicate = -1;   // "2>&1": the stream this one joins, instead of a file
  std::string target;   // the file as the user wrote it, quotes removed

  bool operator==(const Redirection&) const = default;
};

struct Command {
  std::string text;  // the command without its redirections, quotes kept, trimmed
  std::vector<Redirection> redirections;

  bool operator==(const Command&) const = default;
};

struct Pipeline {
  Condition condition = Condition::kAlways;
  std::vector<Command> commands;  // joined by "|", at least one

  bool operator==(const Pipeline&) const = default;
};

struct ParsedLine {
  std::vector<Pipeline> pipelines;
  std::string error;  // empty when the line reads well, else what the user is told
};

ParsedLine ParseLine(std::string_view line);

// The line written back from its structure, so that ParseLine reads it as the same
// pipelines, commands and redirections: each command's redirections come first, in their
// order, then its text; a file name with a blank or an operator in it is quoted.
std::string FormatLine(const ParsedLine& parsed);

}  // namespace cmd

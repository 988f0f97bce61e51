// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/script_line.h: one line of a script read into a command and its
// words, with nothing played; and the line written back from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

enum class ScriptCommand {
  kKey,
  kType,
  kClick,
  kDoubleClick,
  kPush,
  kMenu,
  kAnswer,
  kWait,
  kAwait,
  kGone,
  kDump,
  kWhere,
  kHover,
  kScreenshot,
  kDrop,
  kClose,
  kResize,
  kSleep,
  kUnreadable,  // an unknown command, or a known one with the wrong number of words
};

struct ScriptLine {
  ScriptCommand command = ScriptCommand::kUnreadable;
  std::string line;               // the line without its leading blanks and its CR
  std::string word;               // the command word as written
  std::vector<std::string> args;  // the words after it
  // type: the text after "type" and one blank; screenshot: the file; drop ID font: the
  // font, from its first word to the end of the line.
  std::string text;
};

// The command of one script line; nullopt for a blank line or a comment (its first
// character other than a blank or a tab is "#").
std::optional<ScriptLine> ParseScriptLine(std::string_view raw);

// A line that reads back as the same command, words and text (for a readable command).
std::string FormatScriptLine(const ScriptLine& line);

}  // namespace pm

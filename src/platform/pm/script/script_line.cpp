// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/script/script_line.cpp: reading a script line into its command and words.
#include "platform/pm/script/script_line.h"

#include <cctype>
#include <cstddef>

namespace pm {

namespace {

struct CommandForm {
  const char* word;
  ScriptCommand command;
  size_t fewest, most;  // the number of words after the command word
};

constexpr size_t kAny = static_cast<size_t>(-1);

const CommandForm kForms[] = {
    {"key", ScriptCommand::kKey, 1, 1},        {"type", ScriptCommand::kType, 0, kAny},
    {"click", ScriptCommand::kClick, 1, kAny}, {"dclick", ScriptCommand::kDoubleClick, 1, kAny},
    {"push", ScriptCommand::kPush, 1, 1},      {"menu", ScriptCommand::kMenu, 1, 1},
    {"answer", ScriptCommand::kAnswer, 1, 1},  {"wait", ScriptCommand::kWait, 0, 0},
    {"await", ScriptCommand::kAwait, 1, 1},    {"dump", ScriptCommand::kDump, 1, kAny},
    {"where", ScriptCommand::kWhere, 1, 2},    {"screenshot", ScriptCommand::kScreenshot, 1, 1},
    {"drop", ScriptCommand::kDrop, 3, kAny},   {"close", ScriptCommand::kClose, 0, 0},
    {"resize", ScriptCommand::kResize, 2, 2},  {"hover", ScriptCommand::kHover, 1, 2},
    {"sleep", ScriptCommand::kSleep, 1, 1},    {"gone", ScriptCommand::kGone, 1, 1},
};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view raw) {
  std::string_view view = raw;
  if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
  const size_t first = view.find_first_not_of(" \t");
  if (first == std::string_view::npos || view[first] == '#') return std::nullopt;
  ScriptLine out;
  out.line = std::string(view.substr(first));
  // The words, split at any white space, and where each begins.
  std::vector<size_t> starts;
  std::vector<std::string> words;
  for (size_t i = 0; i < out.line.size();) {
    if (IsSpace(out.line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < out.line.size() && !IsSpace(out.line[end])) ++end;
    starts.push_back(i);
    words.emplace_back(out.line.substr(i, end - i));
    i = end;
  }
  if (!words.empty()) {
    out.word = words.front();
    out.args.assign(words.begin() + 1, words.end());
  }
  for (const CommandForm& form : kForms) {
    if (out.word == form.word && out.args.size() >= form.fewest &&
        out.args.size() <= form.most) {
      out.command = form.command;
    }
  }
  switch (out.command) {
    case ScriptCommand::kType:
      // After the word and one blank, wherever the word begins (a form feed or a CR may
      // come before it).
      out.text = out.line.size() > starts[0] + 5 ? out.line.substr(starts[0] + 5) : "";
      break;
    case ScriptCommand::kScreenshot:
      out.text = out.args[0];
      break;
    case ScriptCommand::kDrop:
      if (out.args[1] == "font") out.text = out.line.substr(starts[3]);
      break;
    default:
      break;
  }
  return out;
}

std::string FormatScriptLine(const ScriptLine& line) {
  if (line.command == ScriptCommand::kType) return "type " + line.text;
  // A font's name keeps the blanks between its words as they were written.
  if (line.command == ScriptCommand::kDrop && line.args[1] == "font") {
    return "drop " + line.args[0] + " font " + line.text;
  }
  std::string out = line.word;
  for (const std::string& arg : line.args) out += " " + arg;
  return out;
}

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/script_line_fuzz.cpp: the script driver's line parser on any script. A readable
// line written back reads as the same command, words and text; words are never empty and
// hold no white space; what is skipped is blank or a comment.
#include <cctype>
#include <string>

#include "fuzz_check.h"
#include "platform/pm/script/script_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const std::string& raw : fuzz::Fields(fuzz::Text(data, size), '\n')) {
    const std::optional<pm::ScriptLine> line = pm::ParseScriptLine(raw);
    std::string trimmed = raw;
    if (!trimmed.empty() && trimmed.back() == '\r') trimmed.pop_back();
    const size_t first = trimmed.find_first_not_of(" \t");
    if (!line) {
      FUZZ_CHECK(first == std::string::npos || trimmed[first] == '#',
                 "the line \"%s\" was skipped", fuzz::Shown(raw).c_str());
      continue;
    }
    FUZZ_CHECK(first != std::string::npos && line->line == trimmed.substr(first),
               "the line \"%s\" was read as \"%s\"", fuzz::Shown(raw).c_str(),
               fuzz::Shown(line->line).c_str());
    for (const std::string& word : line->args) {
      bool blank = word.empty();
      for (char c : word) blank = blank || std::isspace(static_cast<unsigned char>(c));
      FUZZ_CHECK(!blank, "the line \"%s\" has the word \"%s\"", fuzz::Shown(raw).c_str(),
                 fuzz::Shown(word).c_str());
    }
    if (line->command == pm::ScriptCommand::kUnreadable) continue;
    if (line->command == pm::ScriptCommand::kScreenshot) {
      FUZZ_CHECK(line->text == line->args[0], "\"%s\" writes the screen to \"%s\"",
                 fuzz::Shown(raw).c_str(), fuzz::Shown(line->text).c_str());
    } else {
      FUZZ_CHECK(line->line.ends_with(line->text), "the text \"%s\" is not the end of \"%s\"",
                 fuzz::Shown(line->text).c_str(), fuzz::Shown(line->line).c_str());
    }
    // A CR that ends the typed text cannot be written back: the reader drops one CR.
    if (line->text.ends_with('\r')) continue;
    const std::string written = pm::FormatScriptLine(*line);
    const std::optional<pm::ScriptLine> again = pm::ParseScriptLine(written);
    FUZZ_CHECK(again && again->command == line->command && again->args == line->args &&
                   again->text == line->text,
               "the line \"%s\" written back as \"%s\" reads otherwise",
               fuzz::Shown(raw).c_str(), fuzz::Shown(written).c_str());
  }
  return 0;
}

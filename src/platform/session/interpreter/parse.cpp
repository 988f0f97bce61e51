// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/parse.cpp: command lines read into pipelines, commands and
// redirections. Nothing here runs, opens or expands anything.
#include "platform/session/interpreter/parse.h"

namespace cmd {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsOperator(char c) { return c == '&' || c == '|' || c == '<' || c == '>'; }

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Text moves up level by level: characters gather in text_, EndCommand trims them into command_
// and adds that to pipeline_, and EndPipeline adds pipeline_ to parsed_. Separator and Redirect
// advance at_ themselves. An object serves one line only, because Parse moves its result out at
// the end.
class Parser {
 public:
  explicit Parser(std::string_view line) : line_(line) {}

  ParsedLine Parse() {
    while (at_ < line_.size() && parsed_.error.empty()) {
      const char c = line_[at_];
      // Inside quotes this branch takes every character first, so operators there stay plain text.
      // The closing quote is kept too, and clears quoted_.
      if (quoted_) {
        text_ += c;
        quoted_ = c != '"';
        ++at_;
      } else if (c == '"') {
        text_ += c;
        quoted_ = true;
        ++at_;
      } else if (c == '&' || c == '|') {
        Separator(c);
      } else if (StartsRedirection()) {
        Redirect();
      } else {
        text_ += c;
        ++at_;
      }
    }
    // No operator follows the last pipeline, so it is added here. After an error it is not, since
    // the half-read command would only be judged a second time.
    if (parsed_.error.empty()) EndPipeline("");
    // A line with an error yields no pipelines, even those that read well before the fault, so it
    // can't be run in part.
    if (!parsed_.error.empty()) parsed_.pipelines.clear();
    return std::move(parsed_);
  }

 private:
  // "<" and ">", and "0<", "1>", "2>" where the digit begins a word.
  bool StartsRedirection() const {
    const char c = line_[at_];
    if (c == '<' || c == '>') return true;
    // A digit counts as a stream number only at the start of a word. In "echo 2>x" the 2 names
    // standard error; in "echo a2>x" it stays in the text, and the ">" alone redirects standard
    // output.
    if (at_ + 1 >= line_.size() || (!text_.empty() && !IsBlank(text_.back()))) return false;
    const char next = line_[at_ + 1];
    return (c == '0' && next == '<') || ((c == '1' || c == '2') && next == '>');
  }

  void Redirect() {
    Redirection redirection;
    const size_t start = at_;
    if (line_[at_] >= '0' && line_[at_] <= '2') {
      redirection.stream = line_[at_] - '0';
      ++at_;
    } else {
      redirection.stream = line_[at_] == '<' ? 0 : 1;
    }
    const bool output = line_[at_] == '>';
    ++at_;
    if (output && at_ < line_.size() && line_[at_] == '>') {
      redirection.append = true;
      ++at_;
    }
    const std::string op(line_.substr(start, at_ - start));
    // Only "&1" and "&2" straight after the operator join streams. With anything else, as in
    // ">&x", the "&" stops the name loop below before it has a character, and the redirection
    // fails as naming no file.
    if (output && at_ + 1 < line_.size() && line_[at_] == '&' &&
        (line_[at_ + 1] == '1' || line_[at_ + 1] == '2')) {
      redirection.duplicate = line_[at_ + 1] - '0';
      at_ += 2;
    } else {
      while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
      bool quoted = false;
      bool named = false;
      for (; at_ < line_.size(); ++at_) {
        const char c = line_[at_];
        // Quotes are dropped and may open in the middle of a name: a" b"c gives the file "a bc".
        // Blanks and operators end the name only outside them.
        if (c == '"') {
          quoted = !quoted;
          named = true;
        } else if (!quoted && (IsBlank(c) || IsOperator(c))) {
          break;
        } else {
          redirection.target += c;
          named = true;
        }
      }
      // An empty pair of quotes is refused like a missing name, so a redirection that is kept has
      // either a target or a stream to join.
      if (!named || redirection.target.empty()) {
        Fail("The redirection '" + op + "' names no file.");
        return;
      }
    }
    // The words on either side of a redirection stay apart, by one blank.
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    // Without this blank, "a>x 2>y" would leave "a" at the end of text_, and the 2 would be taken
    // as part of that word instead of as a stream number. EndCommand trims the blank when no word
    // follows.
    if (!text_.empty() && !IsBlank(text_.back())) text_ += ' ';
    command_.redirections.push_back(std::move(redirection));
  }

  void Separator(char c) {
    // Two equal characters are taken as one operator, so "|||" reads as "||" and then a "|" that
    // lacks a command before it.
    const bool doubled = at_ + 1 < line_.size() && line_[at_ + 1] == c;
    const std::string op = doubled ? std::string(2, c) : std::string(1, c);
    at_ += op.size();
    if (op == "|") {
      if (!EndCommand()) Fail("A pipe '|' needs a command on each side.");
      return;
    }
    EndPipeline(op);
  }

  // Adds the command read so far to the pipeline; false when there was none.
  bool EndCommand() {
    command_.text = Trimmed(text_);
    text_.clear();
    // A redirection without text counts as a command, so ">x" alone is valid.
    if (command_.text.empty() && command_.redirections.empty()) return false;
    pipeline_.commands.push_back(std::move(command_));
    command_ = Command{};
    return true;
  }

  // Ends the pipeline at the operator op ("&", "&&", "||", or "" at the end of the line).
  void EndPipeline(const std::string& op) {
    // This has to be read before EndCommand, which may add a command to the same list. Commands
    // already there with none to follow mean that the line had a "|" with nothing after it.
    const bool hadCommands = !pipeline_.commands.empty();
    if (!EndCommand()) {
      if (hadCommands) {
        Fail("A pipe '|' needs a command on each side.");
        return;
      }
      // The condition was set by the operator before this empty pipeline, so "a &&" and "a && & b"
      // both end here.
      if (pipeline_.condition != Condition::kAlways) {
        Fail("'" + std::string(pipeline_.condition == Condition::kIfSucceeded ? "&&" : "||") +
             "' needs a command after it.");
        return;
      }
      // An empty pipeline next to a plain "&" or at the end of the line is dropped without an
      // error: "a & & b" gives two pipelines, and a blank line gives none.
      if (op == "&&" || op == "||") {
        Fail("'" + op + "' needs a command before it.");
        return;
      }
    } else {
      parsed_.pipelines.push_back(std::move(pipeline_));
    }
    pipeline_ = Pipeline{};
    // The operator is stored with the pipeline after it: in "a && b" the condition belongs to b,
    // while a keeps kAlways.
    pipeline_.condition = op == "&&"   ? Condition::kIfSucceeded
                          : op == "||" ? Condition::kIfFailed
                                       : Condition::kAlways;
  }

  void Fail(std::string message) {
    if (parsed_.error.empty()) parsed_.error = std::move(message);
  }

  // A view of the caller's text, which must outlive the parser.
  std::string_view line_;
  size_t at_ = 0;
  bool quoted_ = false;
  std::string text_;
  Command command_;
  Pipeline pipeline_;
  ParsedLine parsed_;
};

std::string FormatRedirection(const Redirection& redirection) {
  std::string out;
  if (redirection.stream == 0) {
    out = "<";
  } else {
    // Only stream 2 needs its digit, since the parser gives a bare "<" stream 0 and a bare ">"
    // stream 1.
    if (redirection.stream == 2) out = "2";
    out += redirection.append ? ">>" : ">";
  }
  if (redirection.duplicate >= 0) return out + "&" + std::to_string(redirection.duplicate);
  bool plain = true;
  for (char c : redirection.target) plain = plain && !IsBlank(c) && !IsOperator(c);
  return plain ? out + redirection.target : out + '"' + redirection.target + '"';
}

}  // namespace

ParsedLine ParseLine(std::string_view line) { return Parser(line).Parse(); }

// The redirections go first: a command's text may end in a quote left open, which would
// take in whatever followed it.
std::string FormatLine(const ParsedLine& parsed) {
  std::string out;
  for (const Pipeline& pipeline : parsed.pipelines) {
    // The first pipeline has no operator in front of it, so its condition is not written.
    if (!out.empty()) {
      out += pipeline.condition == Condition::kIfSucceeded ? " && "
             : pipeline.condition == Condition::kIfFailed  ? " || "
                                                           : " & ";
    }
    for (size_t i = 0; i < pipeline.commands.size(); ++i) {
      if (i > 0) out += " | ";
      const Command& command = pipeline.commands[i];
      // For example, "echo a>x 2>&1 | sort" comes back as ">x 2>&1 echo a | sort".
      std::string words;
      for (const Redirection& redirection : command.redirections) {
        if (!words.empty()) words += ' ';
        words += FormatRedirection(redirection);
      }
      if (!words.empty() && !command.text.empty()) words += ' ';
      out += words + command.text;
    }
  }
  return out;
}

}  // namespace cmd

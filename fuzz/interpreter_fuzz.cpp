// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/interpreter_fuzz.cpp: the command interpreter's line parser on any line. What it
// reads is well formed (no operator left in a command's text outside quotes, every
// redirection to a file or a stream) and written back reads the same; a name put in
// quotes, or a plain name, stays one argument of one command; a line of words joined by
// operators reads as those words, one command each, under those operators.
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/session/arguments.h"
#include "platform/session/interpreter/parse.h"

namespace {

// CheckWellFormed looks for these blanks at the ends of a command; the builders below drop them,
// so that a made-up word cannot split in two.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Single characters are enough: "&&", "||", ">>" and "2>&1" each contain one of these.
bool IsOperator(char c) { return c == '&' || c == '|' || c == '<' || c == '>'; }

void CheckWellFormed(std::string_view line, const cmd::ParsedLine& parsed) {
  const std::string shown = fuzz::Shown(line);
  // A refused line must carry no pipelines, so a caller that runs whatever it gets runs nothing.
  // The checks after this hold only for accepted lines.
  if (!parsed.error.empty()) {
    FUZZ_CHECK(parsed.pipelines.empty(), "\"%s\" was refused (%s) but would still run",
               shown.c_str(), parsed.error.c_str());
    return;
  }
  for (size_t p = 0; p < parsed.pipelines.size(); ++p) {
    const cmd::Pipeline& pipeline = parsed.pipelines[p];
    FUZZ_CHECK(!pipeline.commands.empty(), "\"%s\" has a pipeline of no command",
               shown.c_str());
    // Nothing ran before the first pipeline, so it has no status to wait for; later ones may carry
    // any condition.
    FUZZ_CHECK(p > 0 || pipeline.condition == cmd::Condition::kAlways,
               "the first command of \"%s\" waits for a status before it", shown.c_str());
    for (const cmd::Command& command : pipeline.commands) {
      const std::string text = fuzz::Shown(command.text);
      // A command may consist of redirections alone, with an empty text; only a command with
      // neither is wrong.
      FUZZ_CHECK(!command.text.empty() || !command.redirections.empty(),
                 "\"%s\" has an empty command", shown.c_str());
      FUZZ_CHECK(command.text.empty() ||
                     (!IsBlank(command.text.front()) && !IsBlank(command.text.back())),
                 "\"%s\" runs \"%s\" with its blanks", shown.c_str(), text.c_str());
      // The quote state starts afresh in each command and flips at every quote, so an unclosed
      // quote covers the rest of the text. In a "b & c" the operator passes; a caret before an
      // operator earns no exception.
      bool quoted = false;
      for (char c : command.text) {
        if (c == '"') quoted = !quoted;
        FUZZ_CHECK(quoted || !IsOperator(c), "\"%s\" runs \"%s\" with an operator in it",
                   shown.c_str(), text.c_str());
      }
      for (const cmd::Redirection& r : command.redirections) {
        FUZZ_CHECK(r.stream >= 0 && r.stream <= 2, "\"%s\" redirects stream %d", shown.c_str(),
                   r.stream);
        // Stream 0 is the input, so appending to it or joining it to another stream makes no
        // sense.
        FUZZ_CHECK(r.stream != 0 || (!r.append && r.duplicate < 0),
                   "\"%s\" redirects the input as an output", shown.c_str());
        // A negative duplicate means the redirection goes to a file. Otherwise it names the stream
        // joined to, as 1 does for "2>&1", and no file may be given as well.
        if (r.duplicate >= 0) {
          FUZZ_CHECK((r.duplicate == 1 || r.duplicate == 2) && r.target.empty(),
                     "\"%s\" joins stream %d to stream %d and the file \"%s\"", shown.c_str(),
                     r.stream, r.duplicate, fuzz::Shown(r.target).c_str());
        } else {
          FUZZ_CHECK(!r.target.empty() && r.target.find('"') == std::string::npos,
                     "\"%s\" redirects stream %d to the file \"%s\"", shown.c_str(), r.stream,
                     fuzz::Shown(r.target).c_str());
        }
      }
    }
  }
}

// Compares the pipelines, not the texts, so FormatLine is free to space a line differently as long
// as it reads the same. A refused line has no pipelines to write.
void CheckWrittenBack(std::string_view line, const cmd::ParsedLine& parsed) {
  if (!parsed.error.empty()) return;
  const std::string written = cmd::FormatLine(parsed);
  const cmd::ParsedLine again = cmd::ParseLine(written);
  FUZZ_CHECK(again.error.empty() && again.pipelines == parsed.pipelines,
             "\"%s\" written back as \"%s\" reads otherwise (%s)", fuzz::Shown(line).c_str(),
             fuzz::Shown(written).c_str(), again.error.c_str());
}

// A name the program puts into a command, quoted or plain, and the pause it may append.
void CheckSubstitutedName(std::string_view input) {
  // Inside quotes only a quote could end the name, so that alone is dropped; the plain form also
  // loses everything that quotes would have protected. The input a b&"c gives a b&c quoted and abc
  // plain.
  std::string quoted;
  std::string plain;
  for (char c : input) {
    if (c != '"') quoted += c;
    if (c != '"' && c != '^' && c != '%' && !IsBlank(c) && !IsOperator(c)) plain += c;
  }
  struct Case {
    std::string command;
    bool pause;
    std::vector<std::string> words;  // the program and its arguments
  };
  // With no plain characters left the command is "tool " and a blank makes no argument. An empty
  // name in quotes differs: it must still arrive as an empty argument.
  const std::vector<std::string> plainWords = plain.empty()
                                                  ? std::vector<std::string>{"tool"}
                                                  : std::vector<std::string>{"tool", plain};
  const Case cases[] = {{"tool \"" + quoted + "\"", false, {"tool", quoted}},
                        {"tool \"" + quoted + "\"", true, {"tool", quoted}},
                        {"tool " + plain, true, plainWords}};
  for (const Case& c : cases) {
    const std::string line = c.command + (c.pause ? " & pause" : "");
    const cmd::ParsedLine parsed = cmd::ParseLine(line);
    // The "&" before pause opens a second pipeline instead of adding a command to the first. An
    // "&" inside the quoted name must not raise this count.
    const size_t pipelines = c.pause ? 2 : 1;
    // The sizes are tested before anything is indexed. The checks below index the pipelines freely
    // because a false result here stops the run.
    const bool one = parsed.error.empty() && parsed.pipelines.size() == pipelines &&
                     parsed.pipelines[0].commands.size() == 1 &&
                     parsed.pipelines[0].commands[0].redirections.empty();
    const std::string shown = fuzz::Shown(line);
    FUZZ_CHECK(one, "the name in \"%s\" became an operator or a redirection (%s)",
               shown.c_str(), parsed.error.c_str());
    // The parser trims the blank that an empty plain name leaves at the end, so the expected text
    // is trimmed too. It always starts with "tool", so back() never meets an empty string.
    std::string text = c.command;
    while (text.back() == ' ') text.pop_back();
    FUZZ_CHECK(parsed.pipelines[0].commands[0].text == text, "the name in \"%s\" was cut",
               shown.c_str());
    const std::vector<std::string> words = session::SplitWords(text);
    FUZZ_CHECK(words == c.words, "the name in \"%s\" reaches the program as %zu arguments",
               shown.c_str(), words.size() - 1);
    FUZZ_CHECK(!c.pause || (parsed.pipelines[1].commands.size() == 1 &&
                            parsed.pipelines[1].commands[0].text == "pause"),
               "\"%s\" does not pause after the program", shown.c_str());
  }
}

// Each line of the input gives one word (its plain characters) and, from its first byte,
// the operator before it, the blanks around that operator and a redirection of its own.
void CheckJoinedWords(std::string_view input) {
  // The order matters: the first three operators share their index with kConditions and open a new
  // pipeline, while index 3, the pipe, has no condition.
  static const char* const kOperators[] = {"&", "&&", "||", "|"};
  static const cmd::Condition kConditions[] = {
      cmd::Condition::kAlways, cmd::Condition::kIfSucceeded, cmd::Condition::kIfFailed};
  // A redirection as written, paired with what the parser must make of it. For the forms that go
  // to a file, the target is filled in later.
  struct Form {
    const char* written;
    cmd::Redirection read;
  };
  static const Form kRedirections[] = {{">", {1, false, -1, ""}},  {">>", {1, true, -1, ""}},
                                       {"<", {0, false, -1, ""}},  {"2>", {2, false, -1, ""}},
                                       {"2>>", {2, true, -1, ""}}, {"2>&1", {2, false, 1, ""}},
                                       {"1>&2", {1, false, 2, ""}}};
  std::string line;
  std::vector<cmd::Pipeline> expected;
  const std::vector<std::string> fields = fuzz::Fields(input, '\n');
  for (size_t i = 0; i < fields.size(); ++i) {
    // Bits 0-1 pick the operator, bit 2 the blanks, bit 3 whether a redirection follows, and bits
    // 4-7 which one. A second field "Zab" starts with 0x5A, so it adds ||ab 2>&1 to the line.
    // Unsigned keeps the shifted value within 0 to 15.
    const unsigned char choice = fields[i].empty() ? 0 : fields[i][0];
    std::string word;
    // An empty field has no first byte to skip, and substr(1) on it would throw.
    for (char c : fields[i].substr(fields[i].empty() ? 0 : 1)) {
      // Carets and percent signs stay in, unlike in the plain name above, so the parser must hand
      // them through unchanged.
      if (c != '"' && !IsBlank(c) && !IsOperator(c)) word += c;
    }
    // Without a word, two operators would meet or the line would end in one, and the line would no
    // longer have one command per field.
    if (word.empty()) word = "w";
    const int op = choice & 3;
    const char* blank = choice & 4 ? " " : "";
    if (i > 0) line += blank + std::string(kOperators[op]) + blank;
    // A pipe adds its command to the current pipeline; the other operators start a new one. So
    // a|b&&c expects a and b together, then c under kIfSucceeded. The first field's operator bits
    // are ignored.
    if (i == 0 || op < 3) {
      expected.emplace_back();
      expected.back().condition = i == 0 ? cmd::Condition::kAlways : kConditions[op];
    }
    cmd::Command command;
    command.text = word;
    line += word;
    if (choice & 8) {
      const Form& form = kRedirections[(choice >> 4) % std::size(kRedirections)];
      cmd::Redirection read = form.read;
      // The blank keeps a stream digit off the word: without it, a followed by "2>" would read as
      // a2 and ">".
      line += std::string(" ") + form.written;
      if (read.duplicate < 0) {
        // The field's index makes each file name unique, so a redirection that lands on the wrong
        // command shows up as a difference.
        read.target = "f" + std::to_string(i);
        line += read.target;
      }
      command.redirections.push_back(read);
    }
    expected.back().commands.push_back(command);
  }
  const cmd::ParsedLine parsed = cmd::ParseLine(line);
  FUZZ_CHECK(parsed.error.empty() && parsed.pipelines == expected,
             "\"%s\" does not read as its %zu words under their operators (%s)",
             fuzz::Shown(line).c_str(), fields.size(), parsed.error.c_str());
}

}  // namespace

// The first two checks take the input as a line, which the parser may refuse. The last two build
// lines of their own from it, and those must be accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  const cmd::ParsedLine parsed = cmd::ParseLine(input);
  CheckWellFormed(input, parsed);
  CheckWrittenBack(input, parsed);
  CheckSubstitutedName(input);
  CheckJoinedWords(input);
  return 0;
}

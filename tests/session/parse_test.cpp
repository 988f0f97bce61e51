// SPDX-License-Identifier: GPL-3.0-or-later
// tests/session/parse_test.cpp: command lines read into pipelines, commands and
// redirections, shown in a short form: [text]{redirections}, joined by their operators.
#include <gtest/gtest.h>

#include <string>

#include "platform/session/interpreter/parse.h"
#include "support/case_name.h"

namespace {

// Turns the parser's result into one line of text, so that a whole parse can be compared with a
// single string. Each case gives a line to cmd::ParseLine, and Describe walks the result from
// pipelines to commands to redirections. Commands appear in brackets and redirections in braces
// behind their command, wherever they stood in the line. No command is run and no file opened, so
// the names used need not exist.
std::string Describe(const cmd::ParsedLine& parsed) {
  // An error replaces everything else; what was parsed before it is not shown.
  if (!parsed.error.empty()) return "error: " + parsed.error;
  std::string out;
  for (const cmd::Pipeline& pipeline : parsed.pipelines) {
    // The condition is stored with the pipeline after the operator, so it is written in front of
    // that one. The first pipeline gets none. Each command adds at least "[]", so out is empty
    // only before the first.
    if (!out.empty()) {
      out += pipeline.condition == cmd::Condition::kIfSucceeded ? " && "
             : pipeline.condition == cmd::Condition::kIfFailed  ? " || "
                                                                : " & ";
    }
    for (size_t i = 0; i < pipeline.commands.size(); ++i) {
      const cmd::Command& command = pipeline.commands[i];
      if (i > 0) out += " | ";
      out += "[" + command.text + "]";
      for (const cmd::Redirection& r : command.redirections) {
        // Stream 0 is shown as input whatever append says. "2> err.txt" becomes {2>err.txt}.
        out += "{" + std::to_string(r.stream) + (r.stream == 0 ? "<" : r.append ? ">>" : ">");
        // A negative duplicate means that the target is a file. For "2>&1" the stream is 2 and
        // duplicate is 1, which gives {2>&1}.
        out += r.duplicate >= 0 ? "&" + std::to_string(r.duplicate) : r.target;
        out += "}";
      }
    }
  }
  return out;
}

struct ParseCase {
  const char* what;
  const char* line;
  // The form that Describe gives, or "error: " and the message.
  const char* parsed;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.what; }

class ParseLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLineTest, ReadsTheLineAsTheUserMeantIt) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(Describe(cmd::ParseLine(c.line)), c.parsed) << c.what << ": " << c.line;
}

// In "echo x2>y" the 2 belongs to the word x2, so stream 1 is redirected. In "2>>" it stands alone
// and names the stream.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLineTest,
    testing::Values(
        ParseCase{"commands in sequence", "ECHO a & ECHO b", "[ECHO a] & [ECHO b]"},
        ParseCase{"conditions", "a && b || c", "[a] && [b] || [c]"},
        ParseCase{"a pipeline of three", "a|b | c", "[a] | [b] | [c]"},
        ParseCase{"output to a file, case kept", "ls -l > Out.txt", "[ls -l]{1>Out.txt}"},
        ParseCase{"every stream at once", "sort < in.txt >> out.txt 2> err.txt",
                  "[sort]{0<in.txt}{1>>out.txt}{2>err.txt}"},
        ParseCase{"errors joined to the output of a pipe", "make 2>&1 | more",
                  "[make]{2>&1} | [more]"},
        ParseCase{"a redirection glued to a word", "echo a>b c", "[echo a c]{1>b}"},
        ParseCase{"a digit inside a word is text", "echo x2>y", "[echo x2]{1>y}"},
        ParseCase{"a quoted file name", "> \"my file.txt\" echo hi",
                  "[echo hi]{1>my file.txt}"},
        ParseCase{"operators inside quotes are text", "echo \"a & b | c > d\"",
                  "[echo \"a & b | c > d\"]"},
        ParseCase{"a quote left open runs to the end", "tool \"a b & pause",
                  "[tool \"a b & pause]"},
        ParseCase{"percent signs are left for the run", "echo %PATH% 100%",
                  "[echo %PATH% 100%]"},
        ParseCase{"empty commands between & are skipped", "& ECHO a & & ", "[ECHO a]"},
        ParseCase{"a redirection alone", "> empty.txt", "[]{1>empty.txt}"},
        ParseCase{"nothing", "  ", ""},
        ParseCase{"a pipe with nothing after it", "dir |",
                  "error: A pipe '|' needs a command on each side."},
        ParseCase{"a pipe with nothing before it", "| more",
                  "error: A pipe '|' needs a command on each side."},
        ParseCase{"two pipes", "a | | b", "error: A pipe '|' needs a command on each side."},
        ParseCase{"&& at the start", "&& a", "error: '&&' needs a command before it."},
        ParseCase{"|| at the end", "a ||", "error: '||' needs a command after it."},
        ParseCase{"a redirection without a file", "echo a >",
                  "error: The redirection '>' names no file."},
        ParseCase{"a redirection followed by an operator", "echo a 2>> | b",
                  "error: The redirection '2>>' names no file."}),
    case_name::ByWhat());

}  // namespace

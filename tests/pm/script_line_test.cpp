// SPDX-License-Identifier: GPL-3.0-or-later
// tests/pm/script_line_test.cpp: how a script line is read into its command, words and
// text before it is played.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/pm/script/script_line.h"

namespace {

using pm::ScriptCommand;

// Feeds single script lines to the parser and compares command, words and text with a table of
// expectations. A line that was understood is then written back by FormatScriptLine and parsed
// once more, and the second result has to equal the first. An empty command in a case stands for a
// line the parser passes over, which is different from kUnreadable, a line it reports but cannot
// play.
struct LineCase {
  const char* raw;
  std::optional<ScriptCommand> command;  // nullopt: the line is skipped
  std::vector<std::string> args;
  std::string text;
};

class ScriptLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ScriptLineTest, ReadsTheCommandAsWritten) {
  const LineCase& c = GetParam();
  const std::optional<pm::ScriptLine> line = pm::ParseScriptLine(c.raw);
  // This has to stop the test on a mismatch, because the checks below dereference both optionals.
  ASSERT_EQ(line.has_value(), c.command.has_value()) << "line \"" << c.raw << "\"";
  // Both sides are empty here: the line was skipped as expected and there is nothing more to
  // compare.
  if (!line) return;
  EXPECT_EQ(line->command, *c.command) << "line \"" << c.raw << "\"";
  EXPECT_EQ(line->args, c.args) << "line \"" << c.raw << "\"";
  EXPECT_EQ(line->text, c.text) << "line \"" << c.raw << "\"";
  // An unreadable line has no command that could be written back. For the others the parsed parts
  // are compared, not the raw text, since the tab in "resize 640\t480" need not survive
  // formatting.
  if (line->command != ScriptCommand::kUnreadable) {
    const std::optional<pm::ScriptLine> again = pm::ParseScriptLine(FormatScriptLine(*line));
    ASSERT_TRUE(again) << "line \"" << c.raw << "\" written back is skipped";
    EXPECT_EQ(again->command, line->command);
    EXPECT_EQ(again->args, line->args);
    EXPECT_EQ(again->text, line->text);
  }
}

// A known command with too few or too many words becomes kUnreadable but keeps its words, as
// "resize 640" does, and command names are case-sensitive. For type, exactly one blank after the
// command is dropped, so "type  x" yields the text " x" while args holds "x". For a font drop the
// text starts after the third word: in "drop font font 8.Courier" the first "font" is the target
// and the second the kind.
INSTANTIATE_TEST_SUITE_P(
    All, ScriptLineTest,
    testing::Values(
        LineCase{"", std::nullopt, {}, ""}, LineCase{" \t\r", std::nullopt, {}, ""},
        LineCase{"  # key F1", std::nullopt, {}, ""},
        LineCase{"\tkey Ctrl+F1\r", ScriptCommand::kKey, {"Ctrl+F1"}, ""},
        LineCase{"key", ScriptCommand::kUnreadable, {}, ""},
        LineCase{"wait now", ScriptCommand::kUnreadable, {"now"}, ""},
        LineCase{"Wait", ScriptCommand::kUnreadable, {}, ""},
        LineCase{"type", ScriptCommand::kType, {}, ""},
        LineCase{
            "type  two  blanks ", ScriptCommand::kType, {"two", "blanks"}, " two  blanks "},
        LineCase{"\r\ftype  x", ScriptCommand::kType, {"x"}, " x"},
        LineCase{"click 101 3 +ctrl", ScriptCommand::kClick, {"101", "3", "+ctrl"}, ""},
        LineCase{"dclick 101", ScriptCommand::kDoubleClick, {"101"}, ""},
        LineCase{"dump menu 217", ScriptCommand::kDump, {"menu", "217"}, ""},
        LineCase{"resize 640", ScriptCommand::kUnreadable, {"640"}, ""},
        LineCase{"resize 640\t480", ScriptCommand::kResize, {"640", "480"}, ""},
        LineCase{"sleep 250", ScriptCommand::kSleep, {"250"}, ""},
        LineCase{"gone 400", ScriptCommand::kGone, {"400"}, ""},
        LineCase{"sleep", ScriptCommand::kUnreadable, {}, ""},
        // The file is the word itself, not the line from where that text first appears.
        LineCase{"screenshot c", ScriptCommand::kScreenshot, {"c"}, "c"},
        LineCase{"screenshot en", ScriptCommand::kScreenshot, {"en"}, "en"},
        LineCase{"drop 101 font 10.System Monospaced",
                 ScriptCommand::kDrop,
                 {"101", "font", "10.System", "Monospaced"},
                 "10.System Monospaced"},
        LineCase{"drop 101 font 10.System  Monospaced",
                 ScriptCommand::kDrop,
                 {"101", "font", "10.System", "Monospaced"},
                 "10.System  Monospaced"},
        LineCase{"drop font font 8.Courier",
                 ScriptCommand::kDrop,
                 {"font", "font", "8.Courier"},
                 "8.Courier"},
        LineCase{
            "drop 101 color ff0000", ScriptCommand::kDrop, {"101", "color", "ff0000"}, ""}));

}  // namespace

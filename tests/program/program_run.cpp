// SPDX-License-Identifier: GPL-3.0-or-later
// tests/program/program_run.cpp: runs of the program and readers of its transcript.
#include "program/program_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace program {

namespace {

// Searching backwards from position 0 can match only at index 0, so the rest of the text is never
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Strips trailing spaces only; a text made up entirely of spaces becomes empty.
std::string Trim(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The words of a line outside its quoted texts.
std::vector<std::string> Words(const std::string& line) {
  // Quotes stay in the word and spaces between them do not split it, so text="a b" focus gives two
  // words: text="a b" and focus.
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // An escape is copied as a pair, so \" does not end the quoted text; the backslash stays for
      // Unescape to undo later.
      if (c == '\\' && i + 1 < line.size()) {
        word += c;
        word += line[++i];
      } else {
        word += c;
        if (c == '"') quoted = false;
      }
    } else if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
      if (c == '"') quoted = true;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

e2e::Result Run(const e2e::TempTree& tree, const e2e::Options& options) {
  e2e::Result result = e2e::Run(tree, options);
  // These checks do not stop the test, so the caller still gets the result and can look at its
  // status.
  for (const char* report : {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer",
                             "runtime error:", "ERROR: LeakSanitizer"}) {
    EXPECT_EQ(result.errors.find(report), std::string::npos)
        << "the program reported a fault:\n"
        << result.errors;
  }
  return result;
}

e2e::Result RunWithIni(const e2e::TempTree& tree, const std::string& ini,
                       const std::string& script, e2e::Options options) {
  const e2e::fs::path file = tree.file("k.ini", ini);
  options.script = script;
  // Arguments set by the caller win; k.ini is then written but not passed.
  if (options.args.empty()) options.args = {file.string()};
  return program::Run(tree, options);
}

long FieldOf(const std::string& line, const std::string& name) {
  for (const std::string& word : Words(line)) {
    // The "=" belongs to the prefix and the match starts at the word's beginning, so asking for x
    // does not find cx=12.
    if (StartsWith(word, name + "="))
      return std::strtol(word.c_str() + name.size() + 1, nullptr, 10);
  }
  return -1;
}

std::string QuotedOf(const std::string& line, const std::string& name) {
  for (const std::string& word : Words(line)) {
    // The shortest valid word is the name, =" and a closing quote: text="" has 4 + 3 = 7
    // characters. For text="ab", 9 characters long, the substring starts at 6 and takes 2.
    if (StartsWith(word, name + "=\"") && word.size() >= name.size() + 3) {
      return Unescape(word.substr(name.size() + 2, word.size() - name.size() - 3));
    }
  }
  return "";
}

std::string Dump::text() const { return QuotedOf(head, "text"); }
long Dump::field(const std::string& name) const { return FieldOf(head, name); }

// Compares whole words, so a word inside a quoted text does not count.
bool Dump::has(const std::string& word) const {
  for (const std::string& w : Words(head)) {
    if (w == word) return true;
  }
  return false;
}

std::vector<int> Dump::selected() const {
  std::vector<int> indexes;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].selected) indexes.push_back((int)i);
  }
  return indexes;
}

std::vector<std::string> Dump::names() const {
  std::vector<std::string> names;
  for (const Item& item : items) {
    // A pane line holds the name in columns 0 to 7 and the extension, dot included, in the next
    // four: "a", seven spaces and ".txt" give "a.txt". The size check is needed because substr
    // throws when its start lies beyond the end.
    const std::string name = Trim(item.text.substr(0, 8));
    const std::string ext = item.text.size() > 8 ? Trim(item.text.substr(8, 4)) : "";
    names.push_back(name + ext);
  }
  return names;
}

namespace {

// Where the quoted text that opens at line[open] ends: its closing quote, or the line's end.
size_t ClosingQuote(const std::string& line, size_t open) {
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      return i;
    }
  }
  return line.size();
}

}  // namespace

std::vector<Dump> DumpsOf(const std::string& transcript, int id) {
  std::vector<Dump> dumps;
  // The space after the number keeps id 12 from matching the lines of id 123.
  const std::string prefix = std::to_string(id) + " ";
  const std::vector<std::string> lines = e2e::Lines(transcript);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!StartsWith(lines[i], prefix)) continue;
    Dump dump;
    dump.head = lines[i];
    // Lines indented by two spaces belong to the dump above them. This loop advances the outer
    // index, so they are not visited again.
    while (i + 1 < lines.size() && StartsWith(lines[i + 1], "  ")) {
      const std::string& line = lines[++i];
      Item item;
      const size_t quote = line.find('"');
      // A line without a quoted text adds no item, so the indexes from selected() count quoted
      // lines only.
      if (quote == std::string::npos) continue;
      // The mark is looked for only before the quote, because the item's text may itself contain a
      // star.
      item.selected = line.substr(0, quote).find('*') != std::string::npos;
      const size_t end = ClosingQuote(line, quote);
      item.text = Unescape(line.substr(quote + 1, end - quote - 1));
      const std::string nameTag = " name=\"";
      if (line.compare(end + 1, nameTag.size(), nameTag) == 0) {
        // The tag ends with the name's opening quote, so this is that quote's index, as
        // ClosingQuote expects.
        const size_t from = end + nameTag.size();
        item.name = Unescape(line.substr(from + 1, ClosingQuote(line, from) - from - 1));
      }
      dump.items.push_back(item);
    }
    dumps.push_back(dump);
  }
  return dumps;
}

Dump LastDump(const std::string& transcript, int id) {
  std::vector<Dump> dumps = DumpsOf(transcript, id);
  if (dumps.empty()) {
    // The failure does not end the test: the caller goes on with an empty dump, whose text is
    // empty and whose fields read -1.
    ADD_FAILURE() << "the transcript shows no dump of control " << id << ":\n" << transcript;
    return {};
  }
  return dumps.back();
}

std::vector<std::string> MenuLines(const std::string& transcript, int id) {
  return e2e::LinesStartingWith(transcript, "menu " + std::to_string(id) + " ");
}

bool MenuChecked(const std::string& transcript, int id) {
  const std::vector<std::string> lines = MenuLines(transcript, id);
  if (lines.empty()) {
    // Without this failure, a test expecting an unchecked item would pass when the item was never
    // dumped.
    ADD_FAILURE() << "the transcript shows no dump of menu item " << id;
    return false;
  }
  for (const std::string& w : Words(lines.back())) {
    if (w == "checked") return true;
  }
  return false;
}

std::string MenuText(const std::string& transcript, int id) {
  const std::vector<std::string> lines = MenuLines(transcript, id);
  if (lines.empty()) {
    ADD_FAILURE() << "the transcript shows no dump of menu item " << id;
    return "";
  }
  return QuotedOf(lines.back(), "text");
}

std::vector<std::string> Boxes(const std::string& transcript) {
  return e2e::LinesStartingWith(transcript, "box ");
}

std::optional<Rect> FrameRect(const std::string& transcript) {
  std::optional<Rect> rect;
  for (const std::string& line : e2e::LinesStartingWith(transcript, "window ")) {
    if (QuotedOf(line, "title") != "Kestrand/2 version 1.1 - by Morvathelin") continue;
    // Each match overwrites the one before, so the last dump wins; without a match the result
    // stays empty.
    rect =
        Rect{FieldOf(line, "x"), FieldOf(line, "y"), FieldOf(line, "cx"), FieldOf(line, "cy")};
  }
  return rect;
}

// The outer spaces count, since tests compare the whole label for equality.
std::string Summary(const std::string& inner) { return " \u25BC " + inner + " \u25BC "; }

unsigned long long AllocatedBytes(const e2e::fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  // st_blocks counts units of 512 bytes, whatever the file system's own block size: 16 units make
  // 8192 bytes, even for a file of 5000.
  return (unsigned long long)st.st_blocks * 512ull;
}

}  // namespace program

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/core/text_wrap.cpp: breaking a message into lines that fit a width.
#include "platform/pm/core/text_wrap.h"

namespace pm {

// Cuts the text at newlines into paragraphs and fills lines greedily: a word joins the line with
// the blanks before it while the measured whole still fits, else the line is pushed and the word
// begins the next. All measuring goes through the width callback, so the unit of maxWidth is the
// caller's. Each paragraph pushes at least one line, so an empty text gives one empty line.
std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string line, blanks;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t j = i;
      if (paragraph[i] == ' ') {
        while (j < paragraph.size() && paragraph[j] == ' ') ++j;
        blanks.assign(paragraph.substr(i, j - i));
        i = j;
        continue;
      }
      while (j < paragraph.size() && paragraph[j] != ' ') ++j;
      std::string word(paragraph.substr(i, j - i));
      i = j;
      std::string candidate = line;
      candidate += blanks;
      candidate += word;
      if (width(candidate) <= maxWidth) {
        line = candidate;
        blanks.clear();
        continue;
      }
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
        blanks.clear();
      }
      candidate = blanks + word;
      blanks.clear();
      // Every piece takes at least one byte, so the loop ends even when a single character is
      // wider than maxWidth.
      while (candidate.size() > 1 && width(candidate) > maxWidth) {
        size_t k = candidate.size() - 1;
        while (k > 1 && width(std::string_view(candidate).substr(0, k)) > maxWidth) --k;
        lines.push_back(candidate.substr(0, k));
        candidate.erase(0, k);
      }
      line = candidate;
    }
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/wildcard.cpp: matching names against search patterns.
#include "platform/dos/core/wildcard.h"

#include "platform/dos/core/codepage.h"

namespace dos {
namespace {

// Walks both strings once without recursion, remembering only the latest "*"; an earlier one never
// needs retrying, since the latest can absorb whatever follows.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Cp850Upper(static_cast<unsigned char>(pattern[p])) ==
                                         Cp850Upper(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character: "*.txt" on "a.b.txt" fails at "b",
      // then resumes until the second dot fits.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Leftover pattern other than "*" means the name was too short.
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (Glob(pattern, name)) return true;
  if (name.find('.') == std::string_view::npos) {
    // "README.*" fails in Glob for want of a dot, so "README" is tried without the last two
    // characters.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
      return Glob(pattern.substr(0, pattern.size() - 2), name);
    }
    // Thus "*." selects "README" but not "A.TXT", whose dot keeps it out of this branch.
    if (!pattern.empty() && pattern.back() == '.') {
      return Glob(pattern.substr(0, pattern.size() - 1), name);
    }
  }
  return false;
}

}  // namespace dos

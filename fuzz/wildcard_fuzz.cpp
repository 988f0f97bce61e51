// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/wildcard_fuzz.cpp: the search-pattern matcher and the wildcard editor on any two
// texts (the input's first line is the pattern or edit string, the rest the name).
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos/core/codepage.h"
#include "platform/dos/core/edit_name.h"
#include "platform/dos/core/wildcard.h"
#include "platform/dos/dos.h"

namespace {

// A plain table-driven glob: "*" any run, "?" one character, others equal without
// regard to case. Written apart from the matcher so that the two can disagree.
bool ReferenceGlob(std::string_view pattern, std::string_view name) {
  // can[j]: the pattern so far matches the first j characters of the name.
  std::vector<bool> can(name.size() + 1, false);
  // An empty pattern matches the first 0 characters and no more, so only that entry starts true.
  can[0] = true;
  for (char p : pattern) {
    std::vector<bool> next(name.size() + 1, false);
    for (size_t j = 0; j <= name.size(); ++j) {
      // A star stands for nothing (can[j]) or takes one more character into its run (next[j - 1]),
      // so j has to rise for next[j - 1] to be settled first. With "a*" on "abc" only can[1] is
      // true after the a; the star makes next[1] to next[3] true.
      if (p == '*') {
        next[j] = can[j] || (j > 0 && next[j - 1]);
      } else if (j > 0 && can[j - 1]) {
        next[j] = p == '?' || dos::Cp850Upper((unsigned char)p) ==
                                  dos::Cp850Upper((unsigned char)name[j - 1]);
      }
    }
    // Entry 0 stays true only while the pattern has been nothing but stars.
    can.swap(next);
  }
  return can[name.size()];
}

// Adds the rules for a missing dot to the plain glob: a name without a dot also matches when the
// pattern does so without its final ".*" or ".". Thus "READ*.*" takes "README" through "READ*",
// and "README." takes it through "README".
bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*" || ReferenceGlob(pattern, name)) return true;
  if (name.find('.') != std::string_view::npos) return false;
  if (pattern.ends_with(".*"))
    return ReferenceGlob(pattern.substr(0, pattern.size() - 2), name);
  if (pattern.ends_with(".")) return ReferenceGlob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

// Drops the whole run of dots at the end: "a.b.." gives "a.b" and "..." gives an empty text.
std::string WithoutTrailingDots(std::string text) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

void CheckMatch(const std::string& pattern, const std::string& name) {
  const bool matches = dos::MatchesPattern(pattern, name);
  FUZZ_CHECK(matches == ReferenceMatch(pattern, name), "pattern \"%s\" %s \"%s\"",
             fuzz::Shown(pattern).c_str(), matches ? "matches" : "does not match",
             fuzz::Shown(name).c_str());
  // This holds for names with wildcards in them too, since a star or question mark in the pattern
  // also takes that same character in the name.
  FUZZ_CHECK(dos::MatchesPattern(name, name), "\"%s\" does not match itself",
             fuzz::Shown(name).c_str());
  FUZZ_CHECK(dos::MatchesPattern(pattern, dos::Cp850UpperText(name)) == matches,
             "pattern \"%s\" treats \"%s\" and its upper case apart",
             fuzz::Shown(pattern).c_str(), fuzz::Shown(name).c_str());
  FUZZ_CHECK(dos::MatchesPattern("*", name) && dos::MatchesPattern("*.*", name),
             "\"*\" or \"*.*\" leaves out \"%s\"", fuzz::Shown(name).c_str());
  FUZZ_CHECK(dos::HasWildcards(pattern) == (pattern.find('*') != std::string::npos ||
                                            pattern.find('?') != std::string::npos),
             "HasWildcards is wrong for \"%s\"", fuzz::Shown(pattern).c_str());
}

void CheckEdit(const std::string& edit, const std::string& source) {
  // EditName takes the source first, this function the edit string; both are strings, so a swap
  // would still compile.
  const std::string out = dos::EditName(source, edit);
  FUZZ_CHECK(out.empty() || out.back() != '.',
             "editing \"%s\" with \"%s\" keeps a trailing dot", fuzz::Shown(source).c_str(),
             fuzz::Shown(edit).c_str());
  FUZZ_CHECK(out.size() <= source.size() + edit.size(),
             "editing \"%s\" with \"%s\" gives %zu characters", fuzz::Shown(source).c_str(),
             fuzz::Shown(edit).c_str(), out.size());
  // Without wildcards the source has no say in the result: "new.txt." must give "new.txt" for any
  // source.
  if (!dos::HasWildcards(edit)) {
    FUZZ_CHECK(out == WithoutTrailingDots(edit),
               "an edit string without wildcards \"%s\" gave \"%s\"", fuzz::Shown(edit).c_str(),
               fuzz::Shown(out).c_str());
  }
  for (const char* same : {"*", "*.*"}) {
    const std::string kept = dos::EditName(source, same);
    FUZZ_CHECK(kept == WithoutTrailingDots(source), "\"%s\" renames \"%s\" to \"%s\"", same,
               fuzz::Shown(source).c_str(), fuzz::Shown(kept).c_str());
  }
  // The service form: the result and its zero when they fit, an overflow when not.
  if (source.find('\0') == std::string::npos && edit.find('\0') == std::string::npos) {
    // The service takes C strings, which a zero byte would cut short, hence the condition above.
    // The target has exactly the room needed, the zero included.
    std::vector<BYTE> target(out.size() + 1);
    FUZZ_CHECK(DosEditName(1, source.c_str(), edit.c_str(), target.data(), target.size()) ==
                       NO_ERROR &&
                   out == reinterpret_cast<const char*>(target.data()),
               "DosEditName differs from the editor for \"%s\" and \"%s\"",
               fuzz::Shown(source).c_str(), fuzz::Shown(edit).c_str());
    // The array keeps its spare byte, but the length passed leaves no room for the zero: "abc"
    // needs 4 bytes and is offered 3. An empty result is offered 0.
    std::vector<BYTE> small(out.size() + 1);
    FUZZ_CHECK(DosEditName(1, source.c_str(), edit.c_str(), small.data(), out.size()) ==
                   ERROR_BUFFER_OVERFLOW,
               "DosEditName filled a buffer too small for \"%s\"", fuzz::Shown(out).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const size_t cut = text.find('\n');
  // Without a newline cut is npos, so the whole input becomes the first text and the second is
  // empty.
  const std::string first(text.substr(0, cut));
  const std::string second(cut == std::string_view::npos ? "" : text.substr(cut + 1));
  CheckMatch(first, second);
  CheckEdit(first, second);
  return 0;
}

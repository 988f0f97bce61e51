// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz/expand_fuzz.cpp: a user program command with an entry's name put in, for any
// command, name and buffer size (input: the buffer size byte, the command, a newline, the
// name). The name goes in once at most and as it is, "%%" stays one "%", and a short
// buffer gets the start of the same text, ended.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "launch/launch.h"

namespace {

// The expansion into a buffer of exactly cb bytes, so that a write past it is caught.
std::string Expand(const std::string& command, const std::string& name, size_t cb,
                   size_t* length) {
  std::vector<char> out(cb);
  *length = ExpandUserCommand(command.c_str(), name.c_str(), out.data(), cb);
  if (cb == 0) return "";
  FUZZ_CHECK(std::memchr(out.data(), '\0', cb) != nullptr,
             "the expansion of \"%s\" is not ended in its %zu bytes",
             fuzz::Shown(command).c_str(), cb);
  return out.data();
}

std::string Full(const std::string& command, const std::string& name, size_t* length) {
  Expand(command, name, 0, length);
  return Expand(command, name, *length + 1, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t cb = data[0];
  std::string_view rest = fuzz::Text(data + 1, size - 1);
  const size_t cut = rest.find('\n');
  std::string command(rest.substr(0, cut));
  std::string name(cut == std::string_view::npos ? "" : rest.substr(cut + 1));
  command = command.substr(0, command.find('\0'));
  name = name.substr(0, name.find('\0'));

  size_t length = 0;
  const std::string full = Full(command, name, &length);
  FUZZ_CHECK(full.size() == length, "\"%s\" expands to %zu characters but says %zu",
             fuzz::Shown(command).c_str(), full.size(), length);
  size_t cutLength = 0;
  const std::string shortened = Expand(command, name, cb, &cutLength);
  FUZZ_CHECK(cutLength == length && full.compare(0, shortened.size(), shortened) == 0 &&
                 shortened.size() == (cb == 0 ? 0 : std::min(length, cb - 1)),
             "\"%s\" in %zu bytes gives \"%s\", not the start of \"%s\"",
             fuzz::Shown(command).c_str(), cb, fuzz::Shown(shortened).c_str(),
             fuzz::Shown(full).c_str());

  size_t without = 0;
  const std::string bare = Full(command, "", &without);
  FUZZ_CHECK(length == without || length == without + name.size(),
             "the name \"%s\" went into \"%s\" more than once: \"%s\"",
             fuzz::Shown(name).c_str(), fuzz::Shown(command).c_str(),
             fuzz::Shown(full).c_str());
  if (command.find('%') == std::string::npos) {
    FUZZ_CHECK(full == command, "\"%s\" without a %% became \"%s\"",
               fuzz::Shown(command).c_str(), fuzz::Shown(full).c_str());
  }
  // Every "%" doubled: the command comes back as it was, and the name stays out.
  std::string doubled;
  for (char c : command) doubled += c == '%' ? std::string("%%") : std::string(1, c);
  size_t doubledLength = 0;
  const std::string literal = Full(doubled, name, &doubledLength);
  FUZZ_CHECK(literal == command, "\"%s\" gives \"%s\", not \"%s\"",
             fuzz::Shown(doubled).c_str(), fuzz::Shown(literal).c_str(),
             fuzz::Shown(command).c_str());
  return 0;
}

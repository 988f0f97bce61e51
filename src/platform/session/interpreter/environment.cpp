// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/interpreter/environment.cpp: %VAR% expansion and SET. Names of
// variables are matched without regard to case, as users of the desktop's interpreter
// write them (%path% is PATH); a variable that exists keeps the case of its name.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/host_program.h"
#include "platform/session/interpreter/interpreter.h"

extern char** environ;

namespace cmd {

namespace {

// The name under which `name` is in the environment: itself, else the first variable
// whose name differs from it only in case.
std::optional<std::string> ExistingName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::string wanted(name);
  if (std::getenv(wanted.c_str()) != nullptr) return wanted;
  const std::string upper = session::AsciiUpper(name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const size_t equals = text.find('=');
    if (equals != std::string_view::npos &&
        session::AsciiUpper(text.substr(0, equals)) == upper) {
      return std::string(text.substr(0, equals));
    }
  }
  return std::nullopt;
}

std::vector<std::string> SortedEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return session::AsciiUpper(a) < session::AsciiUpper(b);
  });
  return entries;
}

}  // namespace

std::optional<std::string> Interpreter::Variable(std::string_view name) const {
  if (auto existing = ExistingName(name)) return std::string(std::getenv(existing->c_str()));
  const std::string upper = session::AsciiUpper(name);
  if (upper == "CD") return CurrentDirectoryText();
  if (upper == "ERRORLEVEL") return std::to_string(status_);
  return std::nullopt;
}

std::string Interpreter::Expanded(std::string_view text) const {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('%', at);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    if (auto value = Variable(text.substr(open + 1, close - open - 1))) {
      out += *value;
      at = close + 1;
    } else {
      // Not a variable: the text stays, and its closing '%' may open the next name.
      out.append(text.substr(open, close - open));
      at = close;
    }
  }
  out.append(text.substr(at));
  return out;
}

int Interpreter::Set(std::string_view argument) {
  std::string text(argument);
  // SET "NAME=value with blanks" keeps what lies after the last quote out of the value.
  if (text.size() >= 2 && text.front() == '"') {
    const size_t last = text.rfind('"');
    text = text.substr(1, last > 0 ? last - 1 : std::string::npos);
  }
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    // SET alone lists every variable; SET PREFIX those whose names begin with it.
    const std::string prefix = session::AsciiUpper(text);
    bool any = false;
    for (const std::string& entry : SortedEnvironment()) {
      if (session::AsciiUpper(entry).compare(0, prefix.size(), prefix) != 0) continue;
      std::printf("%s\n", entry.c_str());
      any = true;
    }
    if (!any) {
      std::fprintf(ErrorStream(), "Environment variable %s not defined.\n", text.c_str());
      return 1;
    }
    return 0;
  }
  const std::string name = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  if (name.empty() || name.find_first_of(" \t") != std::string::npos) {
    std::fprintf(ErrorStream(), "'%s' is no name for a variable.\n", name.c_str());
    return 1;
  }
  if (value.size() > kVariableValueLimit) {
    std::fprintf(ErrorStream(),
                 "The value for %s is %zu bytes long; a variable holds at most %zu. %s is "
                 "not changed.\n",
                 name.c_str(), value.size(), kVariableValueLimit, name.c_str());
    return 1;
  }
  const std::string existing = ExistingName(name).value_or(name);
  if (value.empty()) {
    unsetenv(existing.c_str());
  } else if (setenv(existing.c_str(), value.c_str(), 1) != 0) {
    std::fprintf(ErrorStream(), "'%s' cannot be set.\n", name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace cmd

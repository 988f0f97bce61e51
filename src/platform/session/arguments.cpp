// SPDX-License-Identifier: GPL-3.0-or-later
// platform/session/arguments.cpp: parameter strings split into host arguments.
#include "platform/session/arguments.h"

#include "platform/dos/host_paths.h"

namespace session {

namespace {

// C:NAME, C:\DIR\NAME or DIR\NAME: the forms of a path the program's users write.
bool LooksLikeDosPath(const std::string& word) {
  const bool driveLetter =
      word.size() >= 2 && word[1] == ':' &&
      ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
  return driveLetter || word.find('\\') != std::string::npos;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string HostArgument(const std::string& word) {
  if (word.empty() || word == "." || word == ".." || word.find('/') != std::string::npos) {
    return word;
  }
  const std::string name = dos::Utf8ToCp850(word);
  const bool bare = word.find_first_of("\\:") == std::string::npos;
  auto hostPath = dos::ExistingHostPath(name);
  if (!hostPath) {
    // A drive-letter name that does not exist yet, in a folder that does (the target of a
    // copy), is given as the host path it would have.
    if (!LooksLikeDosPath(word)) return word;
    auto newPath = dos::HostPathFor(name);
    return newPath ? *newPath : word;
  }
  if (bare) {
    size_t slash = hostPath->rfind('/');
    if (slash != std::string::npos && slash + 1 < hostPath->size()) {
      std::string hostName = hostPath->substr(slash + 1);
      // A file called "-rf" is a name, not a switch: the program must not read it as one.
      if (hostName[0] == '-') hostName.insert(0, "./");
      return hostName;
    }
  }
  return *hostPath;
}

std::vector<std::string> HostArguments(std::string_view parameters) {
  std::vector<std::string> arguments;
  for (const std::string& word : SplitWords(parameters))
    arguments.push_back(HostArgument(word));
  return arguments;
}

}  // namespace session

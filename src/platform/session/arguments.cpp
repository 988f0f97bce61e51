// platform/session/arguments.cpp: parameter strings split into host arguments.
#include "platform/session/arguments.h"

#include "platform/dos/host_paths.h"

namespace session {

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
  auto hostPath = dos::ExistingHostPath(dos::Utf8ToCp850(word));
  if (!hostPath) return word;
  if (word.find_first_of("\\:") == std::string::npos) {
    size_t slash = hostPath->rfind('/');
    if (slash != std::string::npos && slash + 1 < hostPath->size()) {
      return hostPath->substr(slash + 1);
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

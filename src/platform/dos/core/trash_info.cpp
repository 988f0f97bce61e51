// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/trash_info.cpp: the text forms of the trash.
#include "platform/dos/core/trash_info.h"

#include <cstdio>

namespace dos {
namespace {

// Turns paths and deletion dates into the text the trash keeps, and back. Encoding goes byte by
// byte, so a name need not be valid UTF-8 to survive the round trip. Encoded text holds no space
// or newline, which lets a path fill one line here and lets callers split their own lines at
// spaces. ParseTrashInfo is looser than TrashInfoText: it allows spaces around keys and values and
// ignores other groups and keys.
bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string PercentEncoded(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    // Unsigned, because a negative char would give a wrong index into kHex: byte 0xC3 becomes
    // "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string TrashInfoText(std::string_view path, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string text = "[Trash Info]\nPath=";
  text += PercentEncoded(path);
  text += "\nDeletionDate=";
  text += date;
  text += '\n';
  return text;
}

std::optional<TrashInfo> ParseTrashInfo(std::string_view text) {
  TrashInfo info;
  bool inGroup = false;
  bool hasPath = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a newline, end is npos and substr takes the rest, so a last line that is not ended
    // still counts.
    std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.front() == '[') {
      inGroup = line == "[Trash Info]";
      continue;
    }
    if (!inGroup) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // The first Path wins, and a malformed or empty one rejects the whole text; of several
    // DeletionDate keys the last wins.
    if (key == "Path" && !hasPath) {
      auto decoded = PercentDecoded(value);
      if (!decoded || decoded->empty()) return std::nullopt;
      info.path = *decoded;
      hasPath = true;
    } else if (key == "DeletionDate") {
      info.deletionDate = std::string(value);
    }
  }
  if (!hasPath) return std::nullopt;
  return info;
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/codepage.cpp: code page 850 against UTF-8.
#include "platform/dos/core/codepage.h"

#include "platform/charset/cp850.h"
#include "platform/charset/utf8.h"
#include "platform/dos/host_paths.h"

namespace dos {

using charset::AppendUtf8;
using charset::Cp850Byte;
using charset::Cp850CodePoint;
using charset::DecodeUtf8;

// One byte can become two or three in UTF-8, so the reserve is only a lower bound and the string
// grows as needed.
std::string Cp850ToUtf8Exact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp850CodePoint(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// ASCII text is the same in both: most names are converted by one scan and a copy.
bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> Utf8ToCp850Exact(std::string_view text) {
  // The shortcut also takes an empty text. Past it, the first malformed sequence or character
  // without a byte gives up the whole conversion.
  if (IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto cp = DecodeUtf8(text, i);
    if (!cp) return std::nullopt;
    auto byte = Cp850Byte(*cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

unsigned char Cp850Upper(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
  if (byte < 0x80) return byte;
  char32_t cp = Cp850CodePoint(byte);
  // Capitals lie 0x20 below their small letters here, apart from the division sign 0xF7. 0xFF is
  // outside the range and stays as it is, since 0xDF is no capital of it.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
    if (auto upper = Cp850Byte(cp - 0x20)) return *upper;
  }
  return byte;
}

bool IsCp850Letter(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
  if (byte < 0x80) return false;
  char32_t cp = Cp850CodePoint(byte);
  // The two exceptions are the multiplication and division signs.
  return cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
}

bool Cp850EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Each character is one byte and upper-casing keeps the length, so texts of different sizes
  // cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp850Upper(static_cast<unsigned char>(a[i])) !=
        Cp850Upper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Cp850UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII letters are handled in place and other ASCII bytes left alone; only bytes from 0x80
    // need the code page lookup in Cp850Upper. The result must stay the same as calling it for
    // each byte.
    if (byte >= 'a' && byte <= 'z') {
      c = static_cast<char>(byte - 'a' + 'A');
    } else if (byte >= 0x80) {
      c = static_cast<char>(Cp850Upper(byte));
    }
  }
  return out;
}

std::string Cp850ToUtf8(std::string_view text) { return Cp850ToUtf8Exact(text); }

std::string Utf8ToCp850(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto cp = DecodeUtf8(text, i);
    auto byte = cp ? Cp850Byte(*cp) : std::nullopt;
    // A bad byte or a character without a form costs one '?', so this conversion always returns a
    // text, though '?' cannot be turned back.
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/cp850.cpp: code page 850 to Unicode and back.
#include "platform/pm/paint/cp850.h"

#include <array>

#include "platform/charset/cp850.h"
#include "platform/charset/utf8.h"

namespace pm {

namespace {

// 0x00-0x1F and 0x7F are the symbols a PC's text mode shows for them; 0x20-0x7E are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// A broken UTF-8 sequence stands for U+FFFD and takes one byte.
char32_t NextUtf8(std::string_view text, size_t& i) {
  return charset::DecodeUtf8(text, i).value_or(0xFFFD);
}

}  // namespace

char32_t Cp850ToUnicode(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  return charset::Cp850CodePoint(byte);
}

std::optional<unsigned char> UnicodeToCp850(char32_t codePoint) {
  if (codePoint == 0x2302) return 0x7F;
  if (auto byte = charset::Cp850Byte(codePoint)) return byte;
  for (size_t i = 1; i < kLow.size(); ++i) {
    if (kLow[i] == codePoint) return static_cast<unsigned char>(i);
  }
  return std::nullopt;
}

std::string Cp850TextToUtf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size());
  for (char c : cp850) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters keep their meaning in text (a tab stays a tab).
    charset::AppendUtf8(out, byte < 0x20 ? char32_t{byte} : Cp850ToUnicode(byte));
  }
  return out;
}

std::string Utf8TextToCp850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = UnicodeToCp850(NextUtf8(utf8, i));
    out += static_cast<char>(byte ? *byte : '?');
  }
  return out;
}

}  // namespace pm

// platform/dos/codepage.cpp: code page 850 against UTF-8.
#include "platform/dos/codepage.h"

#include <array>
#include <cstdint>

#include "platform/dos/host_paths.h"

namespace dos {
namespace {

// The Unicode code points of the bytes 0x80 to 0xFF.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
    0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4,
    0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD,
    0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0,
    0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Bytes below 0x80 are their own code points. The rest index kHighHalf after 0x80 is taken off, so
// 0x80 reads entry 0 and gives 0xC7. The table's 128 entries reach 0xFF, so every byte has a code
// point.
char32_t CodePointOf(unsigned char byte) {
  return byte < 0x80 ? char32_t(byte) : kHighHalf[byte - 0x80];
}

// The reverse of CodePointOf, by a linear search whose index plus 0x80 is the byte: 0xC7 is found
// at entry 0 and gives 0x80. A code point that is not in the table gives std::nullopt, and each
// caller decides what that means.
std::optional<unsigned char> ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// The size of the code point picks a form of one to four bytes; the lead byte's high bits tell the
// length and each later byte carries six bits. 0xE9 is below 0x800, so it becomes 0xC3 (0xC0 | 3)
// and 0xA9 (0x80 | 0x29). The range is not checked here.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at text[i], advancing i; std::nullopt for a malformed one
// (i then moves past its first byte).
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& i) {
  // i must be below text.size() on entry. It passes the lead byte at once, so every failure below
  // leaves it one byte on and a caller's loop cannot stall.
  auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // i already stands behind the lead byte: a text that ends in 0xE2 0x82 has one byte left where
  // two are needed, and is refused before the loop could read past the end.
  if (i + extra > text.size()) return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The smallest value that needs each number of extra bytes; entry 0 only keeps the index equal
  // to extra. 0xC0 0xAF decodes to 0x2F, below 0x80, and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  i += extra;
  return cp;
}

}  // namespace

std::string Cp850ToUtf8Exact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

// All or nothing: one malformed sequence or one character without a byte drops the whole result,
// where Utf8ToCp850 would put a '?' and go on.
std::optional<std::string> Utf8ToCp850Exact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto cp = DecodeUtf8(text, i);
    if (!cp) return std::nullopt;
    auto byte = ByteOf(*cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

unsigned char Cp850Upper(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
  if (byte < 0x80) return byte;
  char32_t cp = CodePointOf(byte);
  // In this range a small letter stands 0x20 above its capital: 0x87 is 0xE7, whose capital 0xC7
  // is byte 0x80. 0xF7 is the division sign, and 0xFF is left out because 0xDF is not its capital.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
    if (auto upper = ByteOf(cp - 0x20)) return *upper;
  }
  return byte;
}

bool IsCp850Letter(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
  if (byte < 0x80) return false;
  char32_t cp = CodePointOf(byte);
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters.
  return cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
}

bool Cp850EqualsIgnoringCase(std::string_view a, std::string_view b) {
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
  for (char& c : out) c = static_cast<char>(Cp850Upper(static_cast<unsigned char>(c)));
  return out;
}

std::string Cp850ToUtf8(std::string_view text) { return Cp850ToUtf8Exact(text); }

// Never fails: each failed decode and each character without a byte adds one '?'. A cut-off 0xE2
// 0x82 gives two, since decoding resumes at the second byte.
std::string Utf8ToCp850(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto cp = DecodeUtf8(text, i);
    auto byte = cp ? ByteOf(*cp) : std::nullopt;
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/short_names.cpp: plain short names, aliases and named folder listings.
#include "platform/dos/core/short_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/name_table.h"

namespace dos {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kAliasBase = 8;  // prefix, "~" and hash characters
constexpr size_t kPrefixMost = 4;
constexpr unsigned kTriesPerPrefix = 8;

// The characters a plain short name may hold, as a table: every listed name is checked.
struct ShortNameCharacters {
  bool allowed[256] = {};
  ShortNameCharacters() {
    for (int c = 1; c < 256; ++c) {
      auto byte = static_cast<unsigned char>(c);
      allowed[c] = IsCp850Letter(byte) || (c >= '0' && c <= '9') ||
                   std::strchr("_-$!#@~(){}", c) != nullptr;
    }
  }
};

bool IsShortNameCharacter(unsigned char c) {
  static const ShortNameCharacters table;
  return table.allowed[c];
}

bool IsDeviceName(std::string_view base) {
  if (base.size() != 3 && base.size() != 4) return false;
  char upper[4];
  for (size_t i = 0; i < base.size(); ++i) {
    upper[i] = static_cast<char>(Cp850Upper(static_cast<unsigned char>(base[i])));
  }
  const std::string_view name(upper, base.size());
  if (name == "CON" || name == "AUX" || name == "NUL" || name == "PRN") return true;
  return name.size() == 4 && (name.substr(0, 3) == "COM" || name.substr(0, 3) == "LPT") &&
         name[3] >= '1' && name[3] <= '9';
}

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The alias character of a code point: A-Z, 0-9 and _ as they are (letters upper-cased),
// the Latin-1 letters without their accents, nothing for every other character.
char AliasCharacter(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp - 'a' + 'A');
  if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_') {
    return static_cast<char>(cp);
  }
  static constexpr char kLatin1[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUYTS";
  if (cp == 0xFF) return 'Y';
  if (cp >= 0xC0 && cp <= 0xFE) {
    char c = kLatin1[(cp - 0xC0) % 0x20];
    return c == ' ' ? '\0' : c;
  }
  return '\0';
}

// Up to `most` alias characters of a UTF-8 text; bytes that are no valid UTF-8 are skipped.
std::string AliasCharacters(std::string_view text, size_t most) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && out.size() < most) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    if (char c = AliasCharacter(cp)) out += c;
    i += length;
  }
  return out;
}

std::string Base36(uint64_t value, size_t digits) {
  std::string out(digits, '0');
  for (size_t k = digits; k-- > 0;) {
    out[k] = kDigits[value % 36];
    value /= 36;
  }
  return out;
}

}  // namespace

bool IsPlainShortName(std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base) {
    if (!IsShortNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  for (char c : ext) {
    if (!IsShortNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return !IsDeviceName(base);
}

std::string PlainFormOf(std::string_view hostName) {
  auto cp850 = Utf8ToCp850Exact(hostName);
  if (!cp850 || !IsPlainShortName(*cp850)) return {};
  return *cp850;
}

AliasMaker::AliasMaker(std::string_view hostName) : hash_(Mix(Fnv1a(hostName))) {
  size_t start = hostName.find_first_not_of('.');
  if (start == std::string_view::npos) start = hostName.size();
  size_t dot = hostName.find_last_of('.');
  bool hasExtension = dot != std::string_view::npos && dot >= start;
  std::string_view stem = hostName.substr(start, hasExtension ? dot - start : hostName.npos);
  prefix_ = AliasCharacters(stem, kPrefixMost);
  if (prefix_.empty()) prefix_ = Base36(Mix(hash_ + 1), kPrefixMost);
  if (hasExtension) {
    std::string ext = AliasCharacters(hostName.substr(dot + 1), 3);
    if (!ext.empty()) extension_ = "." + ext;
  }
}

std::string AliasMaker::For(unsigned number) const { return For(number, 0); }

std::string AliasMaker::For(unsigned number, unsigned widening) const {
  // A widened alias begins where the clash numbers of its shortening begin.
  const unsigned index = number == 0 ? 0 : number - 1;
  const auto shortest = static_cast<unsigned>(prefix_.size() - 1);
  const unsigned start = std::min(widening, shortest) * kTriesPerPrefix;
  return ForIndex(index > UINT32_MAX - start ? UINT32_MAX : index + start);
}

unsigned AliasMaker::WideningFor(size_t names) const {
  // 200 hash values per name keep all but about one name in 400 at their first choice:
  // three characters (46,656 values) serve 233 names, each more character 36 times as
  // many.
  size_t values = 46656;
  const size_t hashCharacters = kAliasBase - 1 - prefix_.size();
  for (size_t extra = hashCharacters; extra > 3; --extra) values *= 36;
  unsigned widening = 0;
  while (names * 200 > values && widening + 1 < prefix_.size()) {
    ++widening;
    values *= 36;
  }
  return widening;
}

std::string AliasMaker::ForIndex(unsigned index) const {
  // Clash numbers first try other hash characters behind the full prefix, then behind
  // ever shorter ones; behind one character they count through the hash space, so that
  // every number gives a name and a folder of any size finds a free one.
  const size_t lastShortening = prefix_.size() - 1;
  size_t shortening = index / kTriesPerPrefix;
  uint64_t value;
  if (shortening < lastShortening) {
    unsigned attempt = index % kTriesPerPrefix;
    value = index == 0 ? hash_ : Mix(hash_ ^ (shortening << 32) ^ attempt);
  } else {
    shortening = lastShortening;
    uint64_t start36 = shortening == 0 ? hash_ : Mix(hash_ ^ (shortening << 32));
    value = start36 + (index - lastShortening * kTriesPerPrefix);
  }
  const size_t kept = prefix_.size() - shortening;
  std::string alias;
  alias.reserve(kAliasBase + extension_.size());
  alias.append(prefix_, 0, kept);
  alias += '~';
  alias += Base36(value, kAliasBase - 1 - kept);
  alias += extension_;
  return alias;
}

std::string AliasFor(std::string_view hostName, unsigned number) {
  return AliasMaker(hostName).For(number);
}

Result<std::vector<NamedEntry>> ListNamedEntries(const std::string& hostDir,
                                                 std::vector<unsigned char>* types) {
  return NameTables::Instance().Entries(hostDir, types);
}

std::string ProgramNameIn(const std::string& hostDir, const std::string& hostName) {
  if (auto name = NameTables::Instance().ProgramName(hostDir, hostName)) return *name;
  std::string plain = PlainFormOf(hostName);
  return plain.empty() ? AliasFor(hostName, 1) : plain;
}

}  // namespace dos

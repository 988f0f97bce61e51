// platform/dos/short_names.cpp: plain short names, aliases and named folder listings.
#include "platform/dos/short_names.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "platform/dos/codepage.h"
#include "platform/dos/errors.h"

namespace dos {
namespace {

// The test for '\0' is needed because strchr also finds the terminator of its list and would
// accept a zero byte.
bool IsShortNameCharacter(unsigned char c) {
  if (IsCp850Letter(c) || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("_-$!#@~(){}", c) != nullptr;
}

// Takes the part before the dot, without regard to case, so "con.txt" is refused along with "CON".
// COM1 to COM9 and LPT1 to LPT9 count as devices, COM0 does not.
bool IsDeviceName(std::string_view base) {
  std::string upper = Cp850UpperText(base);
  if (upper == "CON" || upper == "AUX" || upper == "NUL" || upper == "PRN") return true;
  return upper.size() == 4 &&
         (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// 64-bit FNV-1a. The aliases are built from this value, so any change to it renames every aliased
// entry the program sees. The cast keeps bytes above 127 from being sign-extended into the upper
// bits.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The plain short name of a host name, or the empty text when it has none.
std::string PlainFormOf(const std::string& hostName) {
  auto cp850 = Utf8ToCp850Exact(hostName);
  if (!cp850 || !IsPlainShortName(*cp850)) return {};
  return *cp850;
}

}  // namespace

// Splits at the first dot, so a second dot lands in the extension and is refused there as a
// character: "A.B.C" has the extension "B.C". A trailing dot is refused too, since its extension
// is empty.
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

std::string AliasFor(std::string_view hostName, unsigned number) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t hash = Fnv1a(hostName);
  std::string base;
  // Takes six base-36 digits of the hash, the lowest first.
  for (int i = 0; i < 6; ++i) {
    base += kDigits[hash % 36];
    hash /= 36;
  }
  std::string suffix = "~" + std::to_string(number);
  // The base shrinks as the number grows, to stay within 8 characters: "~1" leaves room for all
  // six, "~10" for five. Capping the suffix length at 7 keeps the unsigned subtraction from
  // wrapping and leaves at least one character of the base.
  base.resize(std::min(base.size(), 8 - std::min<size_t>(suffix.size(), 7)));
  std::string alias = base + suffix;

  size_t dot = hostName.find_last_of('.');
  // A dot in first place starts no extension, so ".profile" gets none. Otherwise the text after
  // the last dot counts, with unusable characters skipped: "page.html" ends in ".HTM", "x.c++" in
  // ".C".
  if (dot != std::string_view::npos && dot > 0) {
    std::string ext;
    for (char c : hostName.substr(dot + 1)) {
      if (ext.size() == 3) break;
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') ext += c;
    }
    if (!ext.empty()) alias += "." + ext;
  }
  return alias;
}

Result<std::vector<NamedEntry>> ListNamedEntries(const std::string& hostDir) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(hostDir.c_str()));
  if (!dir) return Fail{ApiretFromErrno(errno, hostDir)};
  std::vector<NamedEntry> entries;
  errno = 0;
  while (dirent* entry = readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    entries.push_back({entry->d_name, {}});
  }
  // readdir promises no order. Without the sort, the numbers given to clashing aliases could
  // change from one listing to the next.
  std::sort(entries.begin(), entries.end(),
            [](const NamedEntry& a, const NamedEntry& b) { return a.host < b.host; });

  // Plain names are shown as they are, unless another entry differs from one only in
  // case: then neither could be told apart, and both get aliases.
  std::map<std::string, int> plainCount;
  // The counts must be complete before any name is judged: with "Readme" and "README" both add to
  // one key, which reaches 2, and the next loop clears both. From here on, an empty program name
  // marks an entry that still needs an alias.
  for (auto& entry : entries) {
    entry.program = PlainFormOf(entry.host);
    if (!entry.program.empty()) ++plainCount[Cp850UpperText(entry.program)];
  }
  std::set<std::string> taken;
  for (auto& entry : entries) {
    if (entry.program.empty()) continue;
    std::string folded = Cp850UpperText(entry.program);
    if (plainCount[folded] > 1) {
      entry.program.clear();
    } else {
      // Kept in upper case, the form AliasFor produces, so that a plain name such as "abc123~1"
      // blocks the same alias.
      taken.insert(folded);
    }
  }
  // A real name always wins; clashing aliases are settled in the order of the host names.
  for (auto& entry : entries) {
    if (!entry.program.empty()) continue;
    for (unsigned number = 1;; ++number) {
      std::string alias = AliasFor(entry.host, number);
      // The insert both tests and reserves the alias. When it is taken, the next number is tried,
      // so of two names sharing a first choice the later in byte order gets "~2".
      if (taken.insert(alias).second) {
        entry.program = alias;
        break;
      }
    }
  }
  return entries;
}

// Goes through the full listing because a name's alias depends on its neighbours. Host names are
// compared byte for byte. When the folder can't be listed or lacks the name, the answer is
// computed from the name alone, with no check for clashes.
std::string ProgramNameIn(const std::string& hostDir, const std::string& hostName) {
  auto entries = ListNamedEntries(hostDir);
  if (entries.ok()) {
    for (const auto& entry : *entries) {
      if (entry.host == hostName) return entry.program;
    }
  }
  std::string plain = PlainFormOf(hostName);
  return plain.empty() ? AliasFor(hostName, 1) : plain;
}

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/edit_name.cpp: DosEditName at editing level 1.
#include "platform/dos/core/edit_name.h"

#include <cstring>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

namespace dos {
namespace {

// A text of fixed room, for an edited name that is known to fit: no heap, no checks.
class FixedText {
 public:
  static constexpr size_t kRoom = 512;
  void push_back(char c) { text_[size_++] = c; }
  void append(std::string_view part) {
    std::memcpy(text_ + size_, part.data(), part.size());
    size_ += part.size();
  }
  bool empty() const { return size_ == 0; }
  char back() const { return text_[size_ - 1]; }
  void pop_back() { --size_; }
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[kRoom];  // not cleared: only what was written is read
  size_t size_ = 0;
};

// The edit itself, into a std::string or a FixedText. The result is never longer than
// the edit string and the source together: each "*" takes source characters not taken
// before.
template <typename Text>
void Edit(std::string_view source, std::string_view edit, Text& out) {
  size_t s = 0;
  // The extension starts after the source's last dot.
  size_t lastDot = source.find_last_of('.');
  for (size_t e = 0; e < edit.size(); ++e) {
    char c = edit[e];
    if (c == '?') {
      if (s < source.size() && source[s] != '.') out.push_back(source[s++]);
    } else if (c == '*') {
      if (e + 1 == edit.size()) {
        out.append(source.substr(s));
        s = source.size();
      } else {
        char next = edit[e + 1];
        size_t stop = s;
        if (next == '.') {
          stop = lastDot == std::string_view::npos || lastDot < s ? source.size() : lastDot;
        } else {
          auto wanted = Cp850Upper(static_cast<unsigned char>(next));
          while (stop < source.size() &&
                 Cp850Upper(static_cast<unsigned char>(source[stop])) != wanted) {
            ++stop;
          }
        }
        out.append(source.substr(s, stop - s));
        s = stop;
      }
    } else if (c == '.') {
      out.push_back('.');
      if (lastDot != std::string_view::npos && s <= lastDot) {
        s = lastDot + 1;
      } else {
        s = source.size();
      }
    } else {
      out.push_back(c);
      if (s < source.size() && source[s] != '.') ++s;
    }
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
}

}  // namespace

std::string EditName(std::string_view source, std::string_view edit) {
  std::string out;
  Edit(source, edit, out);
  return out;
}

}  // namespace dos

APIRET DosEditName(ULONG metalevel, PCSZ pszSource, PCSZ pszEdit, PBYTE pszTarget,
                   ULONG cbTarget) {
  dos::CheckAlive();
  if (pszSource == nullptr || pszEdit == nullptr || pszTarget == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  if (metalevel > 1) return ERROR_INVALID_PARAMETER;
  // Names are edited on the stack: a walk edits one for every entry it compares.
  const std::string_view source(pszSource);
  const std::string_view edit(pszEdit);
  auto put = [&](std::string_view result) -> APIRET {
    if (result.size() + 1 > cbTarget) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pszTarget, result.data(), result.size());
    pszTarget[result.size()] = '\0';
    return NO_ERROR;
  };
  if (source.size() + edit.size() <= dos::FixedText::kRoom) {
    dos::FixedText result;
    dos::Edit(source, edit, result);
    return put(result.view());
  }
  return put(dos::EditName(source, edit));
}

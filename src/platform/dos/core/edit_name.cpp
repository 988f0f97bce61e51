// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/edit_name.cpp: DosEditName at editing level 1.
#include "platform/dos/core/edit_name.h"

#include <cstring>

#include "platform/dos/core/codepage.h"
#include "platform/dos/core/thread_control.h"
#include "platform/dos/dos.h"

namespace dos {

std::string EditName(std::string_view source, std::string_view edit) {
  std::string out;
  size_t s = 0;
  // The extension starts after the source's last dot.
  size_t lastDot = source.find_last_of('.');
  for (size_t e = 0; e < edit.size(); ++e) {
    char c = edit[e];
    if (c == '?') {
      if (s < source.size() && source[s] != '.') out += source[s++];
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
      out += '.';
      if (lastDot != std::string_view::npos && s <= lastDot) {
        s = lastDot + 1;
      } else {
        s = source.size();
      }
    } else {
      out += c;
      if (s < source.size() && source[s] != '.') ++s;
    }
  }
  while (!out.empty() && out.back() == '.') out.pop_back();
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
  std::string result = dos::EditName(pszSource, pszEdit);
  if (result.size() + 1 > cbTarget) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pszTarget, result.c_str(), result.size() + 1);
  return NO_ERROR;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// common/ascii.h: ASCII letters in either case, for the names, keys and extensions the
// program compares and shows. Bytes outside A-Z and a-z (accented letters of code page
// 850 among them) never change.
#pragma once

#include <cstddef>

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

inline void AsciiUpperText(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiUpper(*text);
}
inline void AsciiLowerText(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiLower(*text);
}

// TRUE when the first n characters of a and b are the same without regard to the case of
// ASCII letters; both texts may end sooner, at the same place.
inline bool AsciiSameText(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

// TRUE when text begins with prefix, ASCII letters compared without regard to case.
inline bool AsciiBeginsWith(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (AsciiUpper(*text) != AsciiUpper(*prefix)) return false;
  }
  return true;
}

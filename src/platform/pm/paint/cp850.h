// SPDX-License-Identifier: GPL-3.0-or-later
// platform/pm/paint/cp850.h: the characters of code page 850 as Unicode code points, as
// the text mode of a PC shows them (so 0x10 is a right-pointing triangle and 0xB3 a
// vertical box line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pm {

// The code point a code page 850 byte stands for. 0x00 maps to U+0000.
char32_t Cp850ToUnicode(unsigned char byte);

// The code page 850 byte of a code point, or std::nullopt when the code page lacks it.
// ASCII control characters map to themselves.
std::optional<unsigned char> UnicodeToCp850(char32_t codePoint);

// Whole texts; a character that code page 850 lacks becomes '?'.
std::string Cp850TextToUtf8(std::string_view cp850);
std::string Utf8TextToCp850(std::string_view utf8);

}  // namespace pm

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/charset/cp850.h: the one table of code page 850: which character each byte
// stands for in text, and back.
#pragma once

#include <optional>

namespace charset {

// The code point of a code page 850 byte as text: bytes below 0x80 are ASCII (control
// characters included), the upper half the accented letters, symbols and box lines.
char32_t Cp850CodePoint(unsigned char byte);

// The code page 850 byte of a code point, or std::nullopt when the code page lacks it.
std::optional<unsigned char> Cp850Byte(char32_t codePoint);

}  // namespace charset

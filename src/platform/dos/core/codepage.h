// SPDX-License-Identifier: GPL-3.0-or-later
// platform/dos/core/codepage.h: code page 850, the character set in which names reach the
// program, against the host's UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The UTF-8 text of a code page 850 text, byte for byte (bytes below 0x80 are ASCII).
std::string Cp850ToUtf8Exact(std::string_view text);

// The code page 850 form of a UTF-8 text, or std::nullopt when the text is not valid
// UTF-8 or holds a character that code page 850 lacks.
std::optional<std::string> Utf8ToCp850Exact(std::string_view text);

// The upper-case form of a code page 850 byte (ASCII and the accented letters).
unsigned char Cp850Upper(unsigned char byte);

// True for the letters of code page 850: A-Z, a-z and the accented letters.
bool IsCp850Letter(unsigned char byte);

// Two code page 850 texts that are equal without regard to case.
bool Cp850EqualsIgnoringCase(std::string_view a, std::string_view b);

// The upper-case form of a whole code page 850 text.
std::string Cp850UpperText(std::string_view text);

}  // namespace dos

// SPDX-License-Identifier: GPL-3.0-or-later
// platform/charset/utf8.h: encoding and decoding one UTF-8 character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace charset {

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the UTF-8 character at text[i] (i < text.size()) and moves i past it; a
// malformed, overlong or surrogate sequence gives std::nullopt and moves i past its first
// byte only.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& i);

}  // namespace charset

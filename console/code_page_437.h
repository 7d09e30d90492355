#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parchmentwardenry {

// The Unicode character that code page 437 character `c` shows on the PC screen (0x01-0x1F and
// 0x7F as their graphic forms, 0x00 as a blank).
char32_t unicodeOf(std::uint8_t c);

// The code page 437 character a user may type for Unicode character `u`: printable characters
// only (0x20-0x7E and 0x80-0xFF), never a control character or its graphic form.
std::optional<std::uint8_t> typedCharacterOf(char32_t u);

// A UTF-8 text written with characters of code page 437, as code page 437 bytes. Used for the
// program's own constant texts; a character outside the code page is a programming error and
// becomes '?'.
std::string codePage437(std::string_view utf8);

// Appends `u` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t u);

}  // namespace parchmentwardenry

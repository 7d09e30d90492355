#pragma once

// Header only: the end-to-end tests use it too, and they link none of the program's code.

#include <string>
#include <string_view>

namespace parchmentwardenry::testing {

// The test's own encoder, independent of the program's.
inline std::string toUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// What a terminal in ISO 8859-1 takes `bytes` for, each byte one character, in UTF-8.
inline std::string latin1ToUtf8(std::string_view bytes) {
  std::u32string text;
  for (const char b : bytes) text += static_cast<char32_t>(static_cast<unsigned char>(b));
  return toUtf8(text);
}

}  // namespace parchmentwardenry::testing

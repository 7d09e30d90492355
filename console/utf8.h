#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parchmentwardenry::utf8 {

inline constexpr char32_t maxCodePoint = 0x10FFFF;

constexpr bool isSurrogate(char32_t u) {
  return u >= 0xD800 && u <= 0xDFFF;
}

constexpr bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

struct Decoded {
  std::optional<char32_t> character;  // none for an invalid sequence
  std::size_t length;
};

// Decodes the UTF-8 character at the start of `text`. An invalid sequence is as long as its valid
// beginning, so the bytes after it are decoded on their own.
constexpr Decoded decode(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || lead > 0xF4) return {std::nullopt, 1};
  char32_t u = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size() || !isContinuation(static_cast<unsigned char>(text[i]))) {
      return {std::nullopt, i};
    }
    u = (u << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  constexpr std::array<char32_t, 5> shortest = {0, 0, 0x80, 0x800, 0x10000};
  if (u < shortest[length] || u > maxCodePoint || isSurrogate(u)) return {std::nullopt, length};
  return {u, length};
}

// Appends `u` to `out` in UTF-8; a surrogate or a value past the last code point as U+FFFD.
void append(std::string& out, char32_t u);

}  // namespace parchmentwardenry::utf8

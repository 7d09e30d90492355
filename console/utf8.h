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

struct ByteRange {
  unsigned char first;
  unsigned char last;
  constexpr bool holds(unsigned char b) const { return b >= first && b <= last; }
  bool operator==(const ByteRange&) const = default;
};

inline constexpr ByteRange continuations{0x80, 0xBF};

constexpr bool isContinuation(unsigned char b) {
  return continuations.holds(b);
}

// The bytes that begin a character of more than one byte: how long the character is, and the
// range the byte after the lead must fall in, which rules out overlong forms, surrogates and
// values past U+10FFFF. Every later byte is one of the continuations.
struct Lead {
  ByteRange bytes;
  std::size_t length;
  ByteRange second;
};
inline constexpr Lead leads[] = {
    {{0xC2, 0xDF}, 2, continuations}, {{0xE0, 0xE0}, 3, {0xA0, 0xBF}},
    {{0xE1, 0xEC}, 3, continuations}, {{0xED, 0xED}, 3, {0x80, 0x9F}},
    {{0xEE, 0xEF}, 3, continuations}, {{0xF0, 0xF0}, 4, {0x90, 0xBF}},
    {{0xF1, 0xF3}, 4, continuations}, {{0xF4, 0xF4}, 4, {0x80, 0x8F}},
};

constexpr const Lead* leadOf(unsigned char b) {
  for (const Lead& lead : leads) {
    if (lead.bytes.holds(b)) return &lead;
  }
  return nullptr;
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
  const Lead* const known = leadOf(lead);
  if (!known || !known->second.holds(static_cast<unsigned char>(text[1])))
    return {std::nullopt, length};
  return {u, length};
}

// `text` with each well-formed character as `converted(code, bytes)` gives it, and each byte that
// begins none as '?'.
template <typename Convert>
std::string convertEach(std::string_view text, Convert converted) {
  std::string out;
  while (!text.empty()) {
    const auto [character, length] = decode(text);
    if (character) {
      out += converted(*character, text.substr(0, length));
      text.remove_prefix(length);
    } else {
      out += '?';
      text.remove_prefix(1);
    }
  }
  return out;
}

// How many bytes of `text`, at most `limit`, hold whole characters only.
std::size_t wholeCharacters(std::string_view text, std::size_t limit);

// Appends `u` to `out` in UTF-8; a surrogate or a value past the last code point as U+FFFD.
void append(std::string& out, char32_t u);

}  // namespace parchmentwardenry::utf8

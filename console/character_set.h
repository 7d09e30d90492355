#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parchmentwardenry {

// A byte that a terminal in any 8-bit set shows as a character: ASCII, or the set's upper half
// past the controls 0x80-0x9F.
constexpr bool printableInEightBitSets(std::uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b >= 0xA0;
}

// The character set the terminal takes text in and sends keys in, as its locale names it: what the
// screens, the typed keys and the printer's fault causes are encoded in, and what lp's words are
// decoded from, which lp writes in the same locale. Data only: the terminal reads it from the
// locale once at start, and hands it to whatever encodes and decodes.
struct CharacterSet {
  enum class Kind { Utf8, EightBit, Multibyte };
  struct Character {
    char32_t code;
    std::string bytes;
    int width;  // the columns it takes on the terminal
  };
  // A step of `steps` that ends the character, and one for a byte that is no part of it: the
  // byte stands on its own.
  static constexpr std::uint8_t ends = 0;
  static constexpr std::uint8_t notPart = 0xFF;
  static constexpr std::size_t longestCharacter = 4;
  using Steps = std::array<std::uint8_t, 256>;

  // UTF-8, which needs no locale: each character of code page 437 one column wide.
  static const CharacterSet& utf8();

  Kind kind = Kind::Utf8;
  // The set's characters past ASCII, ordered by code: all of an 8-bit set's, and a multibyte
  // set's that code page 437 has.
  std::vector<Character> characters;
  // How the set's bytes past ASCII make up characters: from state s (0 between characters), byte
  // b leads to steps[s][b], `ends`, `notPart` or the state in which more bytes follow.
  std::vector<Steps> steps;

  // The bytes that send `code` to the terminal, where the set has it as a character of its own;
  // never a byte 0x80-0x9F of an 8-bit set, which a terminal in such a set takes as a control.
  const Character* sendable(char32_t code) const;
  // A UTF-8 text in the set: each character as the set has it, '?' where it has not.
  std::string encode(std::string_view text) const;
  // `text`, written in the set by another program, in UTF-8: each of the set's characters that
  // `characters` holds as itself, and '?' for each other character or byte. A text in UTF-8 stays
  // as it is, ill-formed or not.
  std::string decode(std::string_view text) const;
};

}  // namespace parchmentwardenry

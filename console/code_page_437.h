#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/utf8.h"

namespace parchmentwardenry {

namespace code_page_437 {

// What each character looks like on the PC screen. 0x00 shows as a blank; the other control
// characters show their graphic forms.
// clang-format off
inline constexpr std::array<char32_t, 256> glyphs = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    // 0x30
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    // 0x40
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    // 0x50
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    // 0x60
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    // 0x70
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 0x90
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',
};
// clang-format on

}  // namespace code_page_437

// The Unicode character that code page 437 character `c` shows on the PC screen (0x01-0x1F and
// 0x7F as their graphic forms, 0x00 as a blank).
constexpr char32_t unicodeOf(std::uint8_t c) {
  return code_page_437::glyphs[c];
}

// The code page 437 character a user may type for Unicode character `u`: printable characters
// only (0x20-0x7E and 0x80-0xFF), never a control character or its graphic form.
constexpr std::optional<std::uint8_t> typedCharacterOf(char32_t u) {
  if (u >= 0x20 && u <= 0x7E) return static_cast<std::uint8_t>(u);
  if (u < 0x80) return std::nullopt;
  for (std::size_t c = 0x80; c < code_page_437::glyphs.size(); ++c) {
    if (code_page_437::glyphs[c] == u) return static_cast<std::uint8_t>(c);
  }
  return std::nullopt;
}

struct Converted {
  std::size_t size;  // bytes written
  bool whole;        // every character was in the code page
};

// Writes the code page 437 bytes of a UTF-8 text to `out`, which has room for `utf8.size()`
// bytes. A character outside the code page, or a broken sequence, becomes '?'. Control
// characters stay control characters (a bell in a text still rings); their graphic forms cannot
// be written as text, so they count as outside the code page.
constexpr Converted toCodePage437(std::string_view utf8, char* out) {
  Converted converted{0, true};
  while (!utf8.empty()) {
    const utf8::Decoded d = utf8::decode(utf8);
    utf8.remove_prefix(d.length);
    std::optional<std::uint8_t> c;
    if (d.character)
      c = *d.character < 0x80 ? static_cast<std::uint8_t>(*d.character)
                              : typedCharacterOf(*d.character);
    converted.whole = converted.whole && c.has_value();
    out[converted.size++] = static_cast<char>(c.value_or('?'));
  }
  return converted;
}

// One of the program's own constant texts, in code page 437.
template <std::size_t capacity>
struct CodePage437Text {
  std::array<char, capacity> bytes{};
  std::size_t size = 0;
  constexpr operator std::string_view() const { return {bytes.data(), size}; }
};

// A constant text written in UTF-8 with characters of code page 437, converted when the program
// is compiled; a character outside the code page does not compile.
template <std::size_t capacity>
consteval CodePage437Text<capacity> codePage437(const char (&utf8)[capacity]) {
  CodePage437Text<capacity> text;
  const Converted converted = toCodePage437({utf8, capacity - 1}, text.bytes.data());
  if (!converted.whole) throw "a character outside code page 437";
  text.size = converted.size;
  return text;
}

}  // namespace parchmentwardenry

#include "console/utf8.h"

namespace parchmentwardenry::utf8 {

std::size_t wholeCharacters(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]));
       ++back)
    --cut;
  return cut;
}

void append(std::string& out, char32_t u) {
  constexpr char32_t replacementCharacter = 0xFFFD;
  if (u > maxCodePoint || isSurrogate(u)) u = replacementCharacter;
  const auto byte = [&out](char32_t b) { out += static_cast<char>(b); };
  if (u < 0x80) {
    byte(u);
  } else if (u < 0x800) {
    byte(0xC0 | (u >> 6));
    byte(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    byte(0xE0 | (u >> 12));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  } else {
    byte(0xF0 | (u >> 18));
    byte(0x80 | ((u >> 12) & 0x3F));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  }
}

}  // namespace parchmentwardenry::utf8

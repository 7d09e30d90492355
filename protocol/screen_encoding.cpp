#include "protocol/screen_encoding.h"

#include <utility>

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view decSpecialGraphics = "\x1b(0";
constexpr std::string_view asciiSet = "\x1b(B";

// A character of the VT100's line-drawing set, as acsc names it, and what stands in for it in
// plain ASCII.
struct Drawn {
  char32_t shown;
  char vt100;
  char ascii;
};
// The double and mixed lines are drawn single: the VT100's set has no others.
constexpr Drawn drawnCharacters[] = {
    {U'│', 'x', '|'},
    {U'║', 'x', '|'},
    {U'─', 'q', '-'},
    {U'═', 'q', '-'},
    {U'┌', 'l', '+'},
    {U'╔', 'l', '+'},
    {U'╒', 'l', '+'},
    {U'╓', 'l', '+'},
    {U'┐', 'k', '+'},
    {U'╗', 'k', '+'},
    {U'╕', 'k', '+'},
    {U'╖', 'k', '+'},
    {U'└', 'm', '+'},
    {U'╚', 'm', '+'},
    {U'╘', 'm', '+'},
    {U'╙', 'm', '+'},
    {U'┘', 'j', '+'},
    {U'╝', 'j', '+'},
    {U'╛', 'j', '+'},
    {U'╜', 'j', '+'},
    {U'├', 't', '+'},
    {U'╠', 't', '+'},
    {U'╞', 't', '+'},
    {U'╟', 't', '+'},
    {U'┤', 'u', '+'},
    {U'╣', 'u', '+'},
    {U'╡', 'u', '+'},
    {U'╢', 'u', '+'},
    {U'┬', 'w', '+'},
    {U'╦', 'w', '+'},
    {U'╤', 'w', '+'},
    {U'╥', 'w', '+'},
    {U'┴', 'v', '+'},
    {U'╩', 'v', '+'},
    {U'╧', 'v', '+'},
    {U'╨', 'v', '+'},
    {U'┼', 'n', '+'},
    {U'╬', 'n', '+'},
    {U'╪', 'n', '+'},
    {U'╫', 'n', '+'},
    // The full block (ACS_BLOCK), the shades (ACS_BOARD, ACS_CKBOARD) and a few signs.
    {U'█', '0', '#'},
    {U'░', 'h', '#'},
    {U'▒', 'a', '#'},
    {U'▓', 'a', '#'},
    {U'≤', 'y', '<'},
    {U'≥', 'z', '>'},
    {U'π', '{', '*'},
    {U'°', 'f', '\''},
    {U'±', 'g', '#'},
    {U'·', '~', '.'},
};
constexpr char unknownStandIn = '?';

// Where the set has the character as one of its own, one column wide.
const CharacterSet::Character* ownCharacter(char32_t u, const CharacterSet& set) {
  const CharacterSet::Character* const character = set.sendable(u);
  return character != nullptr && character->width == 1 ? character : nullptr;
}

const Drawn* drawnFor(char32_t u) {
  for (const Drawn& drawn : drawnCharacters) {
    if (drawn.shown == u) return &drawn;
  }
  return nullptr;
}

// The terminal's character for VT100 line-drawing character `vt100`, when it has one.
std::optional<std::uint8_t> lineDrawingByte(char vt100, const LineDrawingSet& set) {
  if (set.enter.empty()) {
    // DEC Special Graphics draws 0x5F-0x7E; the block is not among them.
    if (vt100 >= 0x5F && vt100 <= 0x7E) return static_cast<std::uint8_t>(vt100);
    return std::nullopt;
  }
  for (std::size_t i = 0; i + 1 < set.pairs.size(); i += 2) {
    const auto shown = static_cast<std::uint8_t>(set.pairs[i + 1]);
    if (set.pairs[i] == vt100 && printableInEightBitSets(shown)) return shown;
  }
  return std::nullopt;
}

ScreenEncoding::Glyph glyphFor(char32_t u, const CharacterSet& set,
                               const LineDrawingSet& lineDrawing) {
  const auto single = [](std::uint8_t b) { return std::string(1, static_cast<char>(b)); };
  if (u >= 0x20 && u < 0x7F) return {single(static_cast<std::uint8_t>(u))};
  if (const CharacterSet::Character* const own = ownCharacter(u, set)) return {own->bytes};
  const Drawn* drawn = drawnFor(u);
  if (!drawn) return {std::string(1, unknownStandIn)};
  if (const auto b = lineDrawingByte(drawn->vt100, lineDrawing)) return {single(*b), true};
  return {std::string(1, drawn->ascii)};
}

}  // namespace

ScreenEncoding ScreenEncoding::inSet(const CharacterSet& set, const LineDrawingSet& lineDrawing) {
  ScreenEncoding encoding;
  for (int c = 0; c < 256; ++c) {
    encoding.glyphs_[c] = glyphFor(unicodeOf(static_cast<std::uint8_t>(c)), set, lineDrawing);
  }
  const bool own = !lineDrawing.enter.empty();
  encoding.enter_ = own ? lineDrawing.enter : std::string(decSpecialGraphics);
  encoding.exit_ = own ? lineDrawing.exit : std::string(asciiSet);
  encoding.enable_ = own ? lineDrawing.enable : std::string();
  return encoding;
}

}  // namespace parchmentwardenry

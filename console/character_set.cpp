#include "console/character_set.h"

#include <algorithm>

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace parchmentwardenry {

namespace {

constexpr char unknownStandIn = '?';

// UTF-8's states within a character: the continuation bytes still to come, and for the first of
// them the narrower range some lead bytes allow, which rules out overlong forms, surrogates and
// values past U+10FFFF.
enum Utf8State : std::uint8_t {
  Between = 0,
  OneMore,
  TwoMore,
  ThreeMore,
  AfterE0,  // A0-BF, then one more
  AfterED,  // 80-9F, then one more
  AfterF0,  // 90-BF, then two more
  AfterF4,  // 80-8F, then two more
  Utf8States
};

// The bytes from `first` to `last` lead from state `from` to `to`.
struct Utf8Range {
  Utf8State from;
  std::uint8_t first;
  std::uint8_t last;
  std::uint8_t to;
};
constexpr Utf8Range utf8Ranges[] = {
    {Between, 0xC2, 0xDF, OneMore},
    {Between, 0xE0, 0xE0, AfterE0},
    {Between, 0xE1, 0xEC, TwoMore},
    {Between, 0xED, 0xED, AfterED},
    {Between, 0xEE, 0xEF, TwoMore},
    {Between, 0xF0, 0xF0, AfterF0},
    {Between, 0xF1, 0xF3, ThreeMore},
    {Between, 0xF4, 0xF4, AfterF4},
    {OneMore, 0x80, 0xBF, CharacterSet::ends},
    {TwoMore, 0x80, 0xBF, OneMore},
    {ThreeMore, 0x80, 0xBF, TwoMore},
    {AfterE0, 0xA0, 0xBF, OneMore},
    {AfterED, 0x80, 0x9F, OneMore},
    {AfterF0, 0x90, 0xBF, TwoMore},
    {AfterF4, 0x80, 0x8F, TwoMore},
};

std::vector<CharacterSet::Steps> utf8Steps() {
  std::vector<CharacterSet::Steps> steps(Utf8States);
  for (std::size_t s = OneMore; s < Utf8States; ++s) steps[s].fill(CharacterSet::notPart);
  // Between characters a byte that leads none (80-C1, F5-FF) ends at once, as no character.
  steps[Between].fill(CharacterSet::ends);
  for (const Utf8Range& range : utf8Ranges) {
    std::fill(steps[range.from].begin() + range.first, steps[range.from].begin() + range.last + 1,
              range.to);
  }
  return steps;
}

CharacterSet makeUtf8() {
  CharacterSet set;
  for (const char32_t code : code_page_437::glyphs) {
    if (code < 0x80) continue;
    CharacterSet::Character character{code, {}, 1};
    utf8::append(character.bytes, code);
    set.characters.push_back(std::move(character));
  }
  std::sort(set.characters.begin(), set.characters.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  set.steps = utf8Steps();
  return set;
}

// How many bytes at the start of `text` make up one character of `set`, as its steps tell; a
// character cut short by the text's end takes the rest.
std::size_t characterLength(const CharacterSet& set, std::string_view text) {
  std::uint8_t state = 0;
  for (std::size_t length = 0; length < text.size(); ++length) {
    const auto b = static_cast<unsigned char>(text[length]);
    const std::uint8_t next = state < set.steps.size() ? set.steps[state][b] : CharacterSet::ends;
    // A byte that cannot go on with the character begins the next one.
    if (next == CharacterSet::notPart) return std::max<std::size_t>(length, 1);
    if (next == CharacterSet::ends || length + 1 == CharacterSet::longestCharacter)
      return length + 1;
    state = next;
  }
  return text.size();
}

const CharacterSet::Character* withBytes(const CharacterSet& set, std::string_view bytes) {
  const auto found = std::find_if(
      set.characters.begin(), set.characters.end(),
      [bytes](const CharacterSet::Character& character) { return character.bytes == bytes; });
  return found == set.characters.end() ? nullptr : &*found;
}

}  // namespace

const CharacterSet& CharacterSet::utf8() {
  static const CharacterSet set = makeUtf8();
  return set;
}

const CharacterSet::Character* CharacterSet::sendable(char32_t code) const {
  const auto found = std::lower_bound(
      characters.begin(), characters.end(), code,
      [](const Character& character, char32_t wanted) { return character.code < wanted; });
  if (found == characters.end() || found->code != code || found->bytes.empty()) return nullptr;
  if (kind == Kind::EightBit &&
      !printableInEightBitSets(static_cast<std::uint8_t>(found->bytes.front())))
    return nullptr;
  return &*found;
}

std::string CharacterSet::encode(std::string_view text) const {
  std::string encoded;
  while (!text.empty()) {
    const auto [code, length] = utf8::decode(text);
    if (!code) {
      // Each byte of an ill-formed sequence is one stand-in.
      encoded += unknownStandIn;
      text.remove_prefix(1);
      continue;
    }
    if (kind == Kind::Utf8 || *code < 0x80) {
      encoded += text.substr(0, length);
    } else if (const Character* const character = sendable(*code)) {
      encoded += character->bytes;
    } else {
      encoded += unknownStandIn;
    }
    text.remove_prefix(length);
  }
  return encoded;
}

std::string CharacterSet::decode(std::string_view text) const {
  if (kind == Kind::Utf8) return std::string(text);
  std::string decoded;
  while (!text.empty()) {
    const std::size_t length = characterLength(*this, text);
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      decoded += text.front();
    } else if (const Character* const character = withBytes(*this, text.substr(0, length))) {
      utf8::append(decoded, character->code);
    } else {
      decoded += unknownStandIn;
    }
    text.remove_prefix(length);
  }
  return decoded;
}

}  // namespace parchmentwardenry

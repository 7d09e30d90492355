#include "console/character_set.h"

#include <algorithm>

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view unknownStandIn = "?";

void fill(CharacterSet::Steps& steps, utf8::ByteRange bytes, std::uint8_t step) {
  std::fill(steps.begin() + bytes.first, steps.begin() + bytes.last + 1, step);
}

// UTF-8's steps, from its leads: a state for each count of continuation bytes still to come and
// the range the next of them must fall in.
std::vector<CharacterSet::Steps> utf8Steps() {
  struct Awaited {
    std::size_t more;
    utf8::ByteRange next;
    bool operator==(const Awaited&) const = default;
  };
  std::vector<Awaited> states{{0, {}}};
  std::vector<CharacterSet::Steps> steps(1);
  // Between characters a byte that leads none (80-C1, F5-FF) ends at once, as no character.
  steps.front().fill(CharacterSet::ends);
  const auto stateOf = [&states, &steps](const Awaited& awaited) {
    const auto found = std::find(states.begin(), states.end(), awaited);
    if (found != states.end()) return static_cast<std::uint8_t>(found - states.begin());
    states.push_back(awaited);
    steps.emplace_back().fill(CharacterSet::notPart);
    return static_cast<std::uint8_t>(states.size() - 1);
  };
  for (const utf8::Lead& lead : utf8::leads) {
    const std::uint8_t next = stateOf({lead.length - 1, lead.second});
    fill(steps.front(), lead.bytes, next);
  }
  for (std::size_t s = 1; s < states.size(); ++s) {
    const Awaited awaited = states[s];
    const std::uint8_t next =
        awaited.more == 1 ? CharacterSet::ends : stateOf({awaited.more - 1, utf8::continuations});
    fill(steps[s], awaited.next, next);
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
  return utf8::convertEach(text, [this](char32_t code, std::string_view bytes) {
    if (kind == Kind::Utf8 || code < 0x80) return bytes;
    if (const Character* const character = sendable(code))
      return std::string_view(character->bytes);
    return unknownStandIn;
  });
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

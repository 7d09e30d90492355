#include "terminal/locale_character_set.h"

#include <langinfo.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_437.h"

namespace parchmentwardenry {

namespace {

// The names the C and POSIX locales give their character set.
constexpr std::string_view asciiNames[] = {"ANSI_X3.4-1968", "US-ASCII", "ASCII", "646"};

bool readAsUtf8(std::string_view set) {
  return set == "UTF-8" ||
         std::find(std::begin(asciiNames), std::end(asciiNames), set) != std::end(asciiNames);
}

// What the locale makes of `bytes` as the start of a character.
enum class Reading { Character, Incomplete, Invalid };

Reading readingOf(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t read = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  if (read == static_cast<std::size_t>(-2)) return Reading::Incomplete;
  if (read == static_cast<std::size_t>(-1)) return Reading::Invalid;
  return Reading::Character;
}

// What a byte does within a character begun: ends it, stands on its own (an ASCII byte that
// cannot go on with it), or leads to more bytes. A byte past ASCII that cannot go on with it is
// taken as its end, an unknown character, so that the characters after it are read whole.
enum class Role : std::uint8_t { Ends, StandsAlone, LeadsOn };
using Signature = std::array<Role, 256>;

Role roleOf(std::string_view bytes) {
  switch (readingOf(bytes)) {
    case Reading::Incomplete:
      return Role::LeadsOn;
    case Reading::Invalid:
      return static_cast<std::uint8_t>(bytes.back()) < 0x80 ? Role::StandsAlone : Role::Ends;
    case Reading::Character:
      break;
  }
  return Role::Ends;
}

Signature signatureOf(const std::string& beginning) {
  Signature signature;
  std::string bytes = beginning + '\0';
  for (int b = 0; b < 256; ++b) {
    bytes.back() = static_cast<char>(b);
    signature[b] = roleOf(bytes);
  }
  return signature;
}

// The set's steps, found by trying each byte after the beginnings of characters. Two beginnings
// after which every byte plays the same role are taken as one state.
std::vector<CharacterSet::Steps> probedSteps() {
  std::vector<std::string> beginnings{""};
  std::vector<Signature> signatures{signatureOf("")};
  const auto stateOf = [&](const std::string& beginning) {
    const Signature signature = signatureOf(beginning);
    const auto found = std::find(signatures.begin() + 1, signatures.end(), signature);
    if (found != signatures.end()) return static_cast<std::uint8_t>(found - signatures.begin());
    beginnings.push_back(beginning);
    signatures.push_back(signature);
    return static_cast<std::uint8_t>(signatures.size() - 1);
  };
  std::vector<CharacterSet::Steps> steps;
  for (std::size_t s = 0; s < beginnings.size(); ++s) {
    CharacterSet::Steps row;
    for (int b = 0; b < 256; ++b) {
      const std::string beginning = beginnings[s] + static_cast<char>(b);
      const Role role = signatures[s][b];
      if (role == Role::LeadsOn && beginning.size() < CharacterSet::longestCharacter &&
          signatures.size() < CharacterSet::notPart) {
        row[b] = stateOf(beginning);
      } else if (role == Role::StandsAlone && s != 0) {
        row[b] = CharacterSet::notPart;
      } else {
        row[b] = CharacterSet::ends;
      }
    }
    steps.push_back(row);
  }
  return steps;
}

#ifdef __STDC_ISO_10646__
// wchar_t holds Unicode: the locale's characters are told by their Unicode values.
int widthOf(char32_t code) {
  return ::wcwidth(static_cast<wchar_t>(code));
}

std::optional<CharacterSet::Character> characterOf(char32_t code) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t size = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
  if (size == static_cast<std::size_t>(-1)) return std::nullopt;
  return CharacterSet::Character{code, std::string(bytes, size), widthOf(code)};
}

std::optional<CharacterSet::Character> characterOfByte(std::uint8_t byte) {
  const char bytes[] = {static_cast<char>(byte)};
  std::mbstate_t state{};
  wchar_t character = 0;
  if (std::mbrtowc(&character, bytes, 1, &state) != 1) return std::nullopt;
  const auto code = static_cast<char32_t>(character);
  return CharacterSet::Character{code, std::string(bytes, 1), widthOf(code)};
}

// Every character of an 8-bit set; of a multibyte set, those code page 437 has.
std::vector<CharacterSet::Character> charactersOf(CharacterSet::Kind kind) {
  std::vector<CharacterSet::Character> characters;
  const auto add = [&characters](std::optional<CharacterSet::Character> character) {
    if (character && character->code >= 0x80) characters.push_back(std::move(*character));
  };
  for (int c = 0; c < 256; ++c) {
    if (kind == CharacterSet::Kind::EightBit) {
      add(characterOfByte(static_cast<std::uint8_t>(c)));
    } else {
      add(characterOf(unicodeOf(static_cast<std::uint8_t>(c))));
    }
  }
  std::sort(characters.begin(), characters.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  return characters;
}
#else
std::vector<CharacterSet::Character> charactersOf(CharacterSet::Kind) {
  return {};
}
#endif

}  // namespace

CharacterSet readLocaleCharacterSet() {
  std::setlocale(LC_CTYPE, "");
  if (readAsUtf8(nl_langinfo(CODESET))) return CharacterSet::utf8();
  CharacterSet set;
  set.kind = MB_CUR_MAX == 1 ? CharacterSet::Kind::EightBit : CharacterSet::Kind::Multibyte;
  set.characters = charactersOf(set.kind);
  set.steps = probedSteps();
  return set;
}

}  // namespace parchmentwardenry

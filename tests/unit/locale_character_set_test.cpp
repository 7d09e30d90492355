#include "terminal/locale_character_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "protocol/key_decoder.h"
#include "protocol/screen_encoding.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_locale.h"

namespace parchmentwardenry {
namespace {

// A code page 437 character and what goes to the terminal for it.
struct Glyph {
  std::uint8_t character;
  std::string bytes;
  bool lineDrawing = false;
};

// A cause's text in UTF-8, and as it is written in the locale.
struct Cause {
  std::string utf8;
  std::string written;
};

// A locale, made with localedef where it is not built in, and what the program makes of it: the
// keys typed in its bytes (each key as code page 437 shows it, the arrow to the left as ◁), the
// screen's characters, the causes' words, and lp's words as lp writes them there.
struct LocaleCase {
  std::string name;
  std::optional<testing::TestLocale> made;  // none for the C locale, which is built in
  CharacterSet::Kind kind;
  std::string typed;
  std::u32string keys;
  std::vector<Glyph> glyphs;
  std::vector<Cause> causes;
  std::vector<Cause> lpsWords;  // `written` by lp, read by the program as `utf8`
};

void PrintTo(const LocaleCase& c, std::ostream* out) {
  *out << c.name;
}

std::string localeOf(const LocaleCase& c) {
  return c.made ? c.made->locale() : "C";
}

// The set as the locale gives it, read with LOCPATH and LC_ALL set as a session has them.
std::optional<CharacterSet> readIn(const LocaleCase& c, const testing::TempDirectory& folder) {
  if (c.made && !testing::makeLocale(*c.made, folder.path())) return std::nullopt;
  setenv("LOCPATH", folder.path().c_str(), 1);
  setenv("LC_ALL", localeOf(c).c_str(), 1);
  CharacterSet set = readLocaleCharacterSet();
  std::setlocale(LC_CTYPE, "C");
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
  return set;
}

std::u32string shownKeys(KeyDecoder& decoder,
                         std::chrono::milliseconds idle = KeyDecoder::escapeWait) {
  std::u32string shown;
  while (const auto key = decoder.next(idle)) {
    shown += key->kind == Key::Kind::Character   ? unicodeOf(key->character)
             : key->kind == Key::Kind::LeftArrow ? U'◁'
                                                 : U'¿';
  }
  return shown;
}

class LocaleCharacterSetTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleCharacterSetTest, KeysScreensAndCausesGoInTheLocalesSet) {
  const LocaleCase& c = GetParam();
  const testing::TempDirectory folder;
  const std::optional<CharacterSet> set = readIn(c, folder);
  ASSERT_TRUE(set) << "localedef could not make " << localeOf(c) << " (the package locales)";
  EXPECT_EQ(set->kind, c.kind);

  KeyDecoder whole(*set);
  whole.feed(c.typed);
  EXPECT_EQ(shownKeys(whole), c.keys);
  KeyDecoder byteByByte(*set);
  std::u32string keys;
  for (const char b : c.typed) {
    byteByByte.feed(std::string(1, b));
    keys += shownKeys(byteByByte, std::chrono::milliseconds{1});
  }
  keys += shownKeys(byteByByte);
  EXPECT_EQ(keys, c.keys) << "byte by byte";

  const ScreenEncoding encoding = ScreenEncoding::inSet(*set, LineDrawingSet{});
  for (const Glyph& glyph : c.glyphs) {
    EXPECT_EQ(encoding.of(glyph.character).bytes, glyph.bytes) << int{glyph.character};
    EXPECT_EQ(encoding.of(glyph.character).lineDrawing, glyph.lineDrawing) << int{glyph.character};
  }
  for (const Cause& cause : c.causes) EXPECT_EQ(set->encode(cause.utf8), cause.written);
  for (const Cause& words : c.lpsWords) EXPECT_EQ(set->decode(words.written), words.utf8);
}

using Kind = CharacterSet::Kind;

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleCharacterSetTest,
    ::testing::Values(
        // The C locale's ASCII goes as UTF-8.
        LocaleCase{"C",
                   std::nullopt,
                   Kind::Utf8,
                   "\xC3\xA9\xE2\x94\x8C",
                   U"é┌",
                   {{0xDA, "\xE2\x94\x8C"}, {0x82, "\xC3\xA9"}},
                   {{"\xC3\x9D", "\xC3\x9D"}},
                   // UTF-8, ill-formed or not, is read as it is.
                   {{"\xC3\x9D\xFF", "\xC3\x9D\xFF"}}},
        // é½ñ; a CSI byte, which no character has. £ is 0xA3; the lines come from the
        // line-drawing set, and α stands in as '?'.
        LocaleCase{"Latin1",
                   testing::latin1,
                   Kind::EightBit,
                   "\xE9\xBD\xF1\x9B",
                   U"é½ñ",
                   {{0x82, "\xE9"}, {0x9C, "\xA3"}, {0xDA, "l", true}, {0xE0, "?"}},
                   {{"\xC3\x9D\xC3\x9C\xC3\x9B", "\xDD\xDC\xDB"}, {"\xE4\xB8\xAD", "?"}},
                   // Aufträge, and a C1 control, which the causes leave out.
                   {{"Auftr\xC3\xA4ge\xC2\x9B", "Auftr\xE4ge\x9B"}}},
        // жд, which code page 437 has not; x; the degree sign at 0x9C and the line ─ at 0x80, which
        // are never sent: they come from the line-drawing set. ═ is 0xA0.
        LocaleCase{"Koi8R",
                   testing::koi8r,
                   Kind::EightBit,
                   "\xD6\xC4x\x9C\x80",
                   U"x°─",
                   {{0xC4, "q", true}, {0xF8, "f", true}, {0xCD, "\xA0"}, {0x82, "?"}},
                   {{"\xD0\xB6\xD0\xB4\xC2\xB0", "\xD6\xC4?"}},
                   // На─: every character of the set is read.
                   {{"\xD0\x9D\xD0\xB0\xE2\x94\x80", "\xEE\xC1\x80"}}},
        // ñ in four bytes; 中, dropped; é in two; a lead byte cut short by the arrow to the left;
        // x. ñ and ░ are one column wide, é and the lines two: they get their stand-ins.
        LocaleCase{"Gb18030",
                   testing::gb18030,
                   Kind::Multibyte,
                   "\x81\x30\x8A\x39\xD6\xD0\xA8\xA6\x81\x1B[Dx",
                   U"ñé◁x",
                   {{0xA4, "\x81\x30\x8A\x39"},
                    {0xB0, "\x81\x37\x99\x34"},
                    {0x82, "?"},
                    {0xDA, "l", true}},
                   // Of a multibyte set, the characters code page 437 has.
                   {{"\xC3\x9C\xC3\xA9", "\x81\x30\x89\x35\xA8\xA6"}, {"\xE4\xB8\xAD", "?"}},
                   // ñ, 中 as one '?', é, a lead byte cut short by !, and one cut short by the end.
                   {{"\xC3\xB1?\xC3\xA9?!?", "\x81\x30\x8A\x39\xD6\xD0\xA8\xA6\x81!\xA8"}}},
        // é in three bytes (JIS X 0212); あ and a half-width katakana, dropped; x; ┌. None of
        // code page 437's characters is one column wide here: é stands in as '?', and the set
        // has no block.
        LocaleCase{"EucJp",
                   testing::eucJp,
                   Kind::Multibyte,
                   "\x8F\xAB\xB1\xA4\xA2\x8E\xB1x\xA8\xA3",
                   U"éx┌",
                   {{0x82, "?"}, {0xDA, "l", true}, {0xDB, "#"}},
                   {{"\xC3\xA9\xE2\x94\x8C", "\x8F\xAB\xB1\xA8\xA3"}},
                   // é; あ and the katakana, each one '?'; x.
                   {{"\xC3\xA9??x", "\x8F\xAB\xB1\xA4\xA2\x8E\xB1x"}}}),
    testing::caseName);

}  // namespace
}  // namespace parchmentwardenry

#include "console/code_page_437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/utf8.h"

namespace parchmentwardenry {
namespace {

// The C library's own converter, as an independent reference. "CP437" is the name both glibc
// and the web build's C library know the code page by.
std::string convert(const char* from, std::string_view in) {
  iconv_t cd = iconv_open("UTF-8", from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from;
  std::string out(16 * in.size() + 16, '\0');
  std::string input(in);
  char* inPtr = input.data();
  char* outPtr = out.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, static_cast<std::size_t>(-1)) << from;
  out.resize(out.size() - outLeft);
  return out;
}

std::string utf8Of(char32_t u) {
  std::string out;
  utf8::append(out, u);
  return out;
}

bool isPrintable(int c) {
  return (c >= 0x20 && c <= 0x7E) || c >= 0x80;
}

TEST(CodePage437, PrintableCharactersMatchTheSystemConverter) {
  for (int c = 0x20; c <= 0xFF; ++c) {
    if (!isPrintable(c)) continue;
    const std::string byte(1, static_cast<char>(c));
    EXPECT_EQ(utf8Of(unicodeOf(static_cast<std::uint8_t>(c))), convert("CP437", byte))
        << std::hex << c;
  }
}

TEST(CodePage437, ControlCharactersShowTheirGraphicForms) {
  EXPECT_EQ(unicodeOf(0x00), U' ');
  EXPECT_EQ(utf8Of(unicodeOf(0x01)) + utf8Of(unicodeOf(0x02)) + utf8Of(unicodeOf(0x03)) +
                utf8Of(unicodeOf(0x04)) + utf8Of(unicodeOf(0x7F)),
            "☺☻♥♦⌂");
  for (int c = 0x01; c <= 0x7F; ++c) {
    if (isPrintable(c)) continue;
    EXPECT_GE(unicodeOf(static_cast<std::uint8_t>(c)), 0xA0u) << std::hex << c;
  }
}

TEST(CodePage437, TypedCharactersRoundTripAndControlFormsAreNotTyped) {
  for (int c = 0x00; c <= 0xFF; ++c) {
    const auto typed = typedCharacterOf(unicodeOf(static_cast<std::uint8_t>(c)));
    if (isPrintable(c)) {
      EXPECT_EQ(typed, c) << std::hex << c;
    } else if (c != 0x00) {  // 0x00 shows as a blank, typed as the blank 0x20
      EXPECT_EQ(typed, std::nullopt) << std::hex << c;
    }
  }
  for (const char32_t u : {U'\0', U'\t', U'\r', U'\x7F', U'\x9B', U'€', U'≠', U'😀'}) {
    EXPECT_EQ(typedCharacterOf(u), std::nullopt) << static_cast<unsigned>(u);
  }
}

// The program's constant texts are converted when it is compiled.
static_assert(std::string_view{codePage437("┌──[ x ]──┐")} == "\xDA\xC4\xC4[ x ]\xC4\xC4\xBF");
static_assert(std::string_view{codePage437("███")} == "\xDB\xDB\xDB");
static_assert(std::string_view{codePage437("5¼ inch")} == "5\xAC inch");
static_assert(std::string_view{codePage437("\a\r\n")} == "\a\r\n");
static_assert(std::string_view{codePage437("")}.empty());

// What the conversion makes of `utf8`, and whether every character was in the code page.
std::pair<std::string, bool> converted(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  const Converted result = toCodePage437(utf8, out.data());
  out.resize(result.size);
  return {out, result.whole};
}

TEST(CodePage437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a€b☺c", "a?b?c"},
      {"\xFF"
       "a",
       "?a"},
      {"\xE2\x94"
       "a",
       "?a"},  // truncated
      {"\xC0\xAF"
       "a",
       "?a"},  // overlong
      {"\xED\xA0\x80"
       "a",
       "?a"},  // surrogate
      {"\xF4\x90\x80\x80"
       "a",
       "?a"},  // past U+10FFFF
      {"\xE2\x94", "?"},
  };
  for (const auto& [utf8, expected] : cases) {
    EXPECT_EQ(converted(utf8), std::pair(std::string(expected), false)) << utf8;
  }
  EXPECT_EQ(converted("┌─5¼"), std::pair(std::string("\xDA\xC4"
                                                     "5\xAC"),
                                         true));
}

TEST(CodePage437, Utf8EncodingMatchesTheSystemConverterAtEveryLengthBoundary) {
  for (const std::uint32_t u :
       {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    const std::string utf32(reinterpret_cast<const char*>(&u), sizeof u);
    EXPECT_EQ(utf8Of(u), convert("UTF-32LE", utf32)) << std::hex << u;
  }
  EXPECT_EQ(utf8Of(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(utf8Of(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace parchmentwardenry

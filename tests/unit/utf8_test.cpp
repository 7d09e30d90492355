#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace parchmentwardenry {
namespace {

TEST(Utf8Test, WholeCharactersCutBeforeACharacterTheLimitSplitsOnly) {
  const std::string e = "\xC3\xA9";
  EXPECT_EQ(utf8::wholeCharacters("abc" + e, 5), 5u);
  EXPECT_EQ(utf8::wholeCharacters("abc" + e + "d", 5), 5u);
  EXPECT_EQ(utf8::wholeCharacters("abcd" + e, 5), 4u);
  EXPECT_EQ(utf8::wholeCharacters("ab\xF0\x9F\x90\x89", 5), 2u);
  EXPECT_EQ(utf8::wholeCharacters("abc", 10), 3u);
}

}  // namespace
}  // namespace parchmentwardenry

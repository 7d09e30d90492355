#include "protocol/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace parchmentwardenry {
namespace {

struct Wrapping {
  std::string_view text;
  std::size_t width;
  int rows;
  LongWord longWord;
  std::vector<std::string> lines;
};

TEST(WordWrapTest, WordsFillEachLineAndALongerWordIsLaidOutAsAsked) {
  const Wrapping wrappings[] = {
      {"  cpi=12 \t lpi=7\n", 79, 5, LongWord::OwnLine, {"cpi=12 lpi=7"}},
      {"", 10, 5, LongWord::OwnLine, {""}},
      // --help's options: a longer word has a line of its own, whole.
      {"a page-left=54 b", 5, 5, LongWord::OwnLine, {"a", "page-left=54", "b"}},
      // The notice: every character shows, as far as the rows go.
      {"a page-left=54 b", 5, 5, LongWord::Broken, {"a", "page-", "left=", "54 b"}},
      {"abcdefghij", 5, 5, LongWord::Broken, {"abcde", "fghij"}},
      {"a page-left=54 b", 5, 2, LongWord::Broken, {"a", "page-"}},
      {"ab cd", 1, 9, LongWord::Broken, {"a", "b", "c", "d"}},
      // No width at all is taken as one column.
      {"ab cd", 0, 9, LongWord::Broken, {"a", "b", "c", "d"}},
      {"ab cd", 0, 9, LongWord::OwnLine, {"ab", "cd"}},
  };
  for (const Wrapping& w : wrappings) {
    EXPECT_EQ(wrappedLines(w.text, w.width, w.rows, w.longWord), w.lines)
        << "[" << w.text << "] in " << w.width << " columns";
  }
}

}  // namespace
}  // namespace parchmentwardenry

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parchmentwardenry {

// What becomes of a word wider than the lines: a line of its own, as wide as the word, or pieces
// of the width, each starting a line, so that a window of that width shows every character.
enum class LongWord { OwnLine, Broken };

// The blank-separated words of `text` as lines of at most `width` characters (at least 1), but
// for a longer word as `longWord` says, the first `rows` of them; always at least one line.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, int rows,
                                      LongWord longWord = LongWord::OwnLine);

}  // namespace parchmentwardenry

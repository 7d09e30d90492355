#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parchmentwardenry {

// The blank-separated words of `text` as lines of at most `width` characters (a longer word has a
// line of its own), the first `rows` of them; always at least one line.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, int rows);

}  // namespace parchmentwardenry

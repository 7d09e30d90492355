#include "protocol/word_wrap.h"

#include <algorithm>

namespace parchmentwardenry {

// Without string streams, whose locales would double the web page's wasm.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, int rows,
                                      LongWord longWord) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  width = std::max(width, std::size_t{1});
  std::vector<std::string> lines(1);
  const auto anotherLine = [&] {
    if (static_cast<int>(lines.size()) >= rows) return false;
    lines.emplace_back();
    return true;
  };
  for (std::size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;
       start = text.find_first_not_of(blanks, start)) {
    const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
    std::string_view word = text.substr(start, end - start);
    start = end;
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width && !anotherLine())
      break;
    // Here a word wider than the line starts one.
    for (; longWord == LongWord::Broken && word.size() > width; word.remove_prefix(width)) {
      lines.back() = word.substr(0, width);
      if (!anotherLine()) return lines;
    }
    std::string& line = lines.back();
    if (!line.empty()) line += ' ';
    line += word;
  }
  return lines;
}

}  // namespace parchmentwardenry

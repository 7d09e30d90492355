#include "protocol/word_wrap.h"

#include <algorithm>

namespace parchmentwardenry {

// Without string streams, whose locales would double the web page's wasm.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, int rows) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  std::vector<std::string> lines(1);
  for (std::size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;
       start = text.find_first_not_of(blanks, start)) {
    const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
    const std::string_view word = text.substr(start, end - start);
    start = end;
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) {
      if (static_cast<int>(lines.size()) >= rows) break;
      lines.emplace_back();
    }
    std::string& line = lines.back();
    if (!line.empty()) line += ' ';
    line += word;
  }
  return lines;
}

}  // namespace parchmentwardenry

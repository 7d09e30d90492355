#include "protocol/word_wrap.h"

#include <sstream>

namespace parchmentwardenry {

std::vector<std::string> wrappedLines(std::string_view text, std::size_t width, int rows) {
  std::vector<std::string> lines(1);
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) {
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

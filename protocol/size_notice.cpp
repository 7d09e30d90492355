#include "protocol/size_notice.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace parchmentwardenry {

namespace {

// The words of `text`, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(' ', end);
  }
  return words;
}

}  // namespace

std::string sizeText(WindowSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

std::string smallWindowNotice(WindowSize size) {
  const std::string text = "The terminal must be at least " +
                           sizeText({screenColumns, screenRows}) + "; it is " + sizeText(size) +
                           " now.";
  const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 1));
  std::string lines;
  std::string line;
  int rows = 1;
  for (const std::string_view word : wordsOf(text)) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      if (++rows > size.rows) break;
      (lines += line) += "\r\n";
      line.clear();
    }
    (line += line.empty() ? "" : " ") += word;
  }
  return lines + line;
}

}  // namespace parchmentwardenry

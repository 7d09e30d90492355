#include "protocol/size_notice.h"

#include <algorithm>

#include "console/screen.h"
#include "protocol/word_wrap.h"

namespace parchmentwardenry {

std::string sizeText(WindowSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

std::string smallWindowNotice(WindowSize size) {
  const std::string text = "The terminal must be at least " +
                           sizeText({screenColumns, screenRows}) + "; it is " + sizeText(size) +
                           " now.";
  const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 1));
  std::string notice;
  for (const std::string& line : wrappedLines(text, width, size.rows, LongWord::Broken)) {
    if (!notice.empty()) notice += "\r\n";
    notice += line;
  }
  return notice;
}

}  // namespace parchmentwardenry

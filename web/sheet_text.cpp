#include "web/sheet_text.h"

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace parchmentwardenry {

std::string sheetText(std::string_view printed) {
  std::string text;
  text.reserve(printed.size());
  for (const char byte : printed) {
    const auto c = static_cast<std::uint8_t>(byte);
    if (c == '\r') continue;
    if (c == '\n') {
      text += '\n';
    } else {
      utf8::append(text, unicodeOf(c));
    }
  }
  return text;
}

}  // namespace parchmentwardenry

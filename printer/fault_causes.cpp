#include "printer/fault_causes.h"

#include <algorithm>
#include <iterator>

#include "console/utf8.h"
#include "system/message_line.h"

namespace parchmentwardenry {

namespace {

constexpr std::string_view replacement = "?";

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Unicode's format characters (general category Cf, Unicode 15): invisible, and some of them
// reorder the text around them on a terminal that lays out bidirectional text.
constexpr CodeRange formatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool isFormatCharacter(char32_t code) {
  return std::any_of(
      std::begin(formatCharacters), std::end(formatCharacters),
      [code](const CodeRange& range) { return code >= range.first && code <= range.last; });
}

// The C0 and C1 controls, DEL, and the format characters.
bool isControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || isFormatCharacter(code);
}

}  // namespace

std::string shownSafely(std::string_view text) {
  return utf8::convertEach(text, [](char32_t code, std::string_view bytes) {
    return isControl(code) ? replacement : bytes;
  });
}

void FaultCauses::add(std::string_view cause) {
  // A cause may carry another program's words: nothing in it may control the terminal.
  std::string shown = shownSafely(cause);
  if (std::find(causes_.begin(), causes_.end(), shown) == causes_.end()) {
    causes_.push_back(std::move(shown));
  }
}

bool FaultCauses::writeTo(std::FILE* out, const CharacterSet& set) const {
  bool written = true;
  for (const std::string& cause : causes_)
    written = std::fputs(messageLine(set.encode(cause)).c_str(), out) >= 0 && written;
  return std::fflush(out) == 0 && written;
}

}  // namespace parchmentwardenry

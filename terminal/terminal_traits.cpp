#include "terminal/terminal_traits.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

// Last: the header defines a macro for each capability's name.
#include <term.h>

namespace parchmentwardenry {

namespace {

// COLORTERM says the terminal shows direct colour. GNU screen passes it on from the terminal
// outside, but shows none itself unless its entry says it does (RGB); tmux shows it whatever its
// TERM. Each passes the other's variable (STY, TMUX) on, so that where both are set either may be
// the inner one: screen's rule holds.
bool directColor(bool entryHasRgb) {
  const char* const colorTerm = std::getenv("COLORTERM");
  if (colorTerm == nullptr) return false;
  const std::string_view value = colorTerm;
  if (value != "truecolor" && value != "24bit") return false;
  const bool withinGnuScreen = std::getenv("STY") != nullptr;
  return !withinGnuScreen || entryHasRgb;
}

// The length of the padding that starts `text`, as terminfo writes a delay: "$<", a number of
// milliseconds (a decimal point allowed), '*' and '/' once each in either order or not, and ">".
// 0 where none starts it.
std::size_t paddingAt(std::string_view text) {
  if (!text.starts_with("$<")) return 0;
  std::size_t at = 2;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at > from;
  };
  const bool whole = digits();
  bool fraction = false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = digits();
  }
  if (!whole && !fraction) return 0;
  bool perLine = false;
  bool mandatory = false;
  for (; at < text.size(); ++at) {
    if (text[at] == '*' && !std::exchange(perLine, true)) continue;
    if (text[at] == '/' && !std::exchange(mandatory, true)) continue;
    break;
  }
  return at < text.size() && text[at] == '>' ? at + 1 : 0;
}

std::string stringCapability(const char* name) {
  const char* const value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

// What the terminal's terminfo entry says; nothing for a terminal type it has no entry for.
struct Entry {
  bool backgroundColorErase = false;
  // Direct colour (RGB, a flag, a number or a string as entries give it).
  bool rgb = false;
  LineDrawingSet lineDrawing;
};

Entry readEntry(int output) {
  Entry entry;
  int found = 0;
  if (setupterm(nullptr, output, &found) != 0) return entry;
  entry.backgroundColorErase = tigetflag("bce") > 0;
  entry.rgb = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !stringCapability("RGB").empty();
  const std::string enter = stringCapability("smacs");
  const std::string exit = stringCapability("rmacs");
  if (!enter.empty() && !exit.empty()) {
    entry.lineDrawing = {enter, exit, stringCapability("enacs"), stringCapability("acsc")};
  }
  del_curterm(cur_term);
  return entry;
}

}  // namespace

TerminalTraits readTerminalTraits(int output, const CharacterSet& set) {
  const Entry entry = readEntry(output);
  TerminalTraits traits;
  traits.backgroundColorErase = entry.backgroundColorErase;
  traits.directColor = directColor(entry.rgb);
  traits.encoding = ScreenEncoding::inSet(set, entry.lineDrawing);
  return traits;
}

std::string withoutPadding(std::string_view capability) {
  std::string unpadded;
  for (std::string_view rest = capability; !rest.empty();) {
    if (const std::size_t padding = paddingAt(rest)) {
      rest.remove_prefix(padding);
    } else {
      unpadded += rest.front();
      rest.remove_prefix(1);
    }
  }
  return unpadded;
}

}  // namespace parchmentwardenry

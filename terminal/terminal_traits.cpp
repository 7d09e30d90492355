#include "terminal/terminal_traits.h"

#include <cstdlib>
#include <string_view>

// Last: the header defines a macro for each capability's name.
#include <term.h>

namespace parchmentwardenry {

namespace {

bool directColor() {
  const char* const colorTerm = std::getenv("COLORTERM");
  if (colorTerm == nullptr) return false;
  const std::string_view value = colorTerm;
  return value == "truecolor" || value == "24bit";
}

std::string stringCapability(const char* name) {
  const char* const value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// What the terminal's terminfo entry says; nothing for a terminal type it has no entry for.
struct Entry {
  bool backgroundColorErase = false;
  LineDrawingSet lineDrawing;
};

Entry readEntry(int output) {
  Entry entry;
  int found = 0;
  if (setupterm(nullptr, output, &found) != 0) return entry;
  entry.backgroundColorErase = tigetflag("bce") > 0;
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
  traits.directColor = directColor();
  traits.encoding = ScreenEncoding::inSet(set, entry.lineDrawing);
  return traits;
}

}  // namespace parchmentwardenry

#include "terminal/terminal_traits.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string_view>

// Last: the header defines a macro for each capability's name.
#include <term.h>

namespace parchmentwardenry {

namespace {

// The names the C and POSIX locales give their character set.
constexpr std::string_view asciiNames[] = {"ANSI_X3.4-1968", "US-ASCII", "ASCII", "646"};

// Most sessions without a locale run in a UTF-8 terminal: only a locale whose set is an 8-bit one
// other than ASCII and UTF-8 changes what is sent.
bool eightBitLocale() {
  std::setlocale(LC_CTYPE, "");
  if (MB_CUR_MAX != 1) return false;
  const std::string_view set = nl_langinfo(CODESET);
  for (const std::string_view ascii : asciiNames) {
    if (set == ascii) return false;
  }
  return true;
}

std::optional<std::uint8_t> localeByte(char32_t u) {
#ifdef __STDC_ISO_10646__
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (std::wcrtomb(bytes, static_cast<wchar_t>(u), &state) == 1)
    return static_cast<std::uint8_t>(bytes[0]);
#else
  (void)u;
#endif
  return std::nullopt;
}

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

TerminalTraits readTerminalTraits(int output) {
  const Entry entry = readEntry(output);
  TerminalTraits traits;
  traits.backgroundColorErase = entry.backgroundColorErase;
  traits.directColor = directColor();
  if (eightBitLocale()) traits.encoding = ScreenEncoding::eightBit(localeByte, entry.lineDrawing);
  return traits;
}

}  // namespace parchmentwardenry

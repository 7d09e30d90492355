// Writes what the web page is made with, at build time: `page_facts facts` as JSON the terminal's
// theme, from the PC's colours as the renderer sends them, and its colours' names in the
// terminal's order; `page_facts characters` every character the screens and sheets can show, in
// UTF-8, for the font's subset.
#include <cstdio>
#include <string>
#include <string_view>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "protocol/pc_colors.h"

using namespace parchmentwardenry;

namespace {

// xterm.js's names of the terminal's 16 colours, in the terminal's order.
constexpr const char* themeNames[16] = {
    "black",      "red",           "green",       "yellow",      "blue",        "magenta",
    "cyan",       "white",         "brightBlack", "brightRed",   "brightGreen", "brightYellow",
    "brightBlue", "brightMagenta", "brightCyan",  "brightWhite",
};

std::string rgbText(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// The screen's own black is the background, also around the screen; the cursor is the PC's grey.
void writeFacts() {
  std::string theme[16];
  for (int color = 0; color < 16; ++color) theme[terminalColorOf(color)] = rgbText(pcColors[color]);
  std::printf("{\"theme\": {\"background\": \"%s\", \"foreground\": \"%s\", \"cursor\": \"%s\"",
              rgbText(pcColors[0]).c_str(), rgbText(pcColors[7]).c_str(),
              rgbText(pcColors[7]).c_str());
  for (int number = 0; number < 16; ++number)
    std::printf(", \"%s\": \"%s\"", themeNames[number], theme[number].c_str());
  std::printf("},\n \"colorNames\": [");
  for (int number = 0; number < 16; ++number)
    std::printf("%s\"%s\"", number ? ", " : "", themeNames[number]);
  std::printf("]}\n");
}

void writeCharacters() {
  std::string text;
  for (const char32_t glyph : code_page_437::glyphs) utf8::append(text, glyph);
  std::printf("%s\n", text.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "facts") {
    writeFacts();
  } else if (what == "characters") {
    writeCharacters();
  } else {
    std::fprintf(stderr, "usage: page_facts facts|characters\n");
    return 2;
  }
  return 0;
}

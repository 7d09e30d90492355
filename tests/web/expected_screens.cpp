// Writes the screens the page must show, as JSON, for the browser tests: the same expected
// screens as the terminal's end-to-end tests, with the contact lines of the web build. Each
// screen is 25 rows of 80 cells: [character, colour, blink], the colour -1 for a blank. Beside
// them the sheets' jobs, with their titles and golden printouts, and the PC's palette.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/built_screens.h"
#include "tests/support/pc_palette.h"

using namespace parchmentwardenry;
using namespace parchmentwardenry::e2e;

namespace {

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string screenJson(const ExpectedScreen& screen) {
  std::string json = "[";
  for (int row = 1; row <= e2e::screenRows; ++row) {
    json += row == 1 ? "\n  [" : ",\n  [";
    for (int column = 1; column <= e2e::screenColumns; ++column) {
      const parchmentwardenry::testing::SeenCell cell = screen.expected(row, column);
      if (column > 1) json += ",";
      json += "[" +
              jsonString(parchmentwardenry::testing::toUtf8(std::u32string(1, cell.character))) +
              "," + std::to_string(cell.color) + "," + (cell.blink ? "1" : "0") + "]";
    }
    json += "]";
  }
  return json + "]";
}

struct Named {
  std::string name;
  ExpectedScreen screen;
};

std::vector<Named> screens() {
  std::vector<Named> all = {
      {"menu", menuScreen()},
      {"menuWithX", menuWithTyped("x")},
      {"exitQuestion", exitQuestionScreen()},
      {"recovery", recoveryScreen()},
      {"displayCheckBelowRecovery", displayCheckBelowRecovery()},
      {"noticeAfterScrolling", noticeAfterScrolling()},
  };
  for (const SheetJob& job : sheetJobs())
    all.push_back({"confirmation" + job.name, confirmationScreen(job)});
  return all;
}

std::string stringsJson(const std::vector<std::string>& strings) {
  std::string json = "[";
  for (std::size_t i = 0; i < strings.size(); ++i)
    json += (i > 0 ? "," : "") + jsonString(strings[i]);
  return json + "]";
}

// Each sheet's job as the menu starts it: its letter, its question's screen, the character
// sheet's answers, its print's title and the golden files of its printout.
std::string jobsJson(const std::vector<SheetJob>& jobs) {
  std::string json = "[";
  for (const SheetJob& job : jobs) {
    if (json.size() > 1) json += ",";
    json += "\n  {\"name\": " + jsonString(job.name) +
            ", \"letter\": " + jsonString(std::string(1, job.letter)) +
            ", \"confirmation\": " + jsonString("confirmation" + sheetJob(job.letter).name) +
            ", \"answers\": " + stringsJson(job.answers) + ", \"title\": " + jsonString(job.title) +
            ", \"golden\": " + stringsJson(job.golden) + "}";
  }
  return json + "]";
}

// The PC's 16 colours as #RRGGBB, and the terminal's number of each.
std::string paletteJson() {
  namespace pc_palette = parchmentwardenry::testing::pc_palette;
  std::vector<std::string> rgb;
  std::string terminal;
  for (int color = 0; color < 16; ++color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(pc_palette::rgb[color]));
    rgb.push_back(text);
    terminal += (color > 0 ? "," : "") + std::to_string(pc_palette::otherOrder(color));
  }
  return "{\"rgb\": " + stringsJson(rgb) + ", \"terminal\": [" + terminal + "]}";
}

}  // namespace

int main() {
  std::string json = "{\"jobs\": " + jobsJson(sheetJobs()) + ",\n\"printJobs\": " +
                     jobsJson(parchmentwardenry::testing::jobsAndAllSections()) +
                     ",\n\"palette\": " + paletteJson() + ",\n\"screens\": {";
  bool first = true;
  for (const Named& named : screens()) {
    json += first ? "\n" : ",\n";
    json += jsonString(named.name) + ": " + screenJson(named.screen);
    first = false;
  }
  json += "\n}}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}

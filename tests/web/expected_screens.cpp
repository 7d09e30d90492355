// Writes the screens the page must show, as JSON, for the browser tests: the same expected
// screens as the terminal's end-to-end tests, with the contact lines of the web build. Each
// screen is 25 rows of 80 cells: [character, colour, blink], the colour -1 for a blank.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/program_screens.h"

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

// Each sheet's job as the menu starts it: its letter, its question's screen and the character
// sheet's answers.
std::string jobsJson(const std::vector<SheetJob>& jobs) {
  std::string json = "[";
  for (const SheetJob& job : jobs) {
    if (json.size() > 1) json += ",";
    json += "\n  {\"name\": " + jsonString(job.name) +
            ", \"letter\": " + jsonString(std::string(1, job.letter)) +
            ", \"confirmation\": " + jsonString("confirmation" + sheetJob(job.letter).name) +
            ", \"answers\": [";
    for (std::size_t i = 0; i < job.answers.size(); ++i)
      json += (i > 0 ? "," : "") + jsonString(job.answers[i]);
    json += "]}";
  }
  return json + "]";
}

}  // namespace

int main() {
  std::vector<SheetJob> printed = sheetJobs();
  printed.push_back(characterWithAllSections());
  std::string json = "{\"jobs\": " + jobsJson(sheetJobs()) +
                     ",\n\"printJobs\": " + jobsJson(printed) + ",\n\"screens\": {";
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

#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "shell/contact_details.h"
#include "shell/main_menu.h"
#include "tests/support/expected_screen.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/program_screens.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/test_contact.h"

namespace parchmentwardenry::testing {

// The console's screen model, as the user would see it.
template <>
struct DisplayView<Screen> {
  static SeenCell cell(const Screen& screen, int row, int column) {
    const Cell& cell = screen.at(row, column);
    return {unicodeOf(cell.character), cell.foreground % 16, cell.foreground >= 16,
            cell.background};
  }
  static std::string dump(const Screen& screen) {
    std::string text = "screen:\n";
    for (int row = 1; row <= screenRows; ++row) {
      std::u32string line;
      for (int column = 1; column <= screenColumns; ++column)
        line += cell(screen, row, column).character;
      text += ExpectedScreen::rowNumber(row) + toUtf8(line) + "|\n";
    }
    return text;
  }
};

inline Contact shownContact(const ContactDetails& contact) {
  return {std::string(contact.personName), std::string(contact.streetLine),
          std::string(contact.cityLine), std::string(contact.postalCode),
          std::string(contact.dataPhone)};
}

// The whole program on the in-memory terminal and a scripted printer.
class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() {
    terminal.onKey = [this](const Key& key) { keysTyped_.push_back(key); };
    printer.afterSend = [this](std::string_view, const PrinterReply&) {
      if (!screenAtFirstByte) screenAtFirstByte = terminal.lastShown();
    };
  }

  // Types each line as an answer, then runs the program until it ends; returns why it ended.
  EndReason run(std::initializer_list<std::string_view> lines,
                const ContactDetails& contact = testContact) {
    for (std::string_view line : lines) terminal.typeLine(line);
    MainMenu menu(console, port, contact);
    try {
      menu.run();
    } catch (const ProgramEnd& end) {
      return end.reason;
    }
  }
  // The screen as the n-th answer (from 0) was being read.
  const Screen& atAnswer(std::size_t n) {
    std::size_t answers = 0;
    bool previousWasEnter = true;
    for (std::size_t read = 0; read < terminal.screensAtRead.size(); ++read) {
      if (previousWasEnter && answers++ == n) return terminal.screensAtRead[read];
      previousWasEnter = read < keysTyped_.size() && keysTyped_[read].kind == Key::Kind::Enter;
    }
    ADD_FAILURE() << "no answer " << n << " was read";
    return terminal.lastShown();
  }
  const Screen& finalScreen() const { return terminal.lastShown(); }

  MemoryTerminal terminal;
  Console console{terminal};
  ScriptedPrinter printer;
  PrinterPort port{printer, terminal};
  // What the screen showed when the first run of bytes reached the printer.
  std::optional<Screen> screenAtFirstByte;

 private:
  std::vector<Key> keysTyped_;
};

}  // namespace parchmentwardenry::testing

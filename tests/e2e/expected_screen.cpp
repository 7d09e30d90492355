/*
 * Builds the picture a test expects of the terminal and compares it with what a session shows.
 * Tests fill a screen through put or copy one from a session with `of`; shownBy then walks both
 * grids and turns the differences into a failure message with both screens dumped. Rows and
 * columns count from 1 for callers and from 0 in cells_.
 */
#include "tests/e2e/expected_screen.h"

#include <string>

namespace parchmentwardenry::e2e {

namespace {

// Limits the lines listed, not the count: with 40 differences the message says 40 and lists the
// first 12.
constexpr int reportedMismatches = 12;

std::string at(int row, int column) {
  return std::to_string(row) + "," + std::to_string(column);
}

std::string shown(char32_t c) {
  std::string quoted = "'";
  quoted += toUtf8(std::u32string(1, c));
  quoted += '\'';
  return quoted;
}

}  // namespace

// Backgrounds are not copied, since shownBy demands black in every cell anyway.
ExpectedScreen ExpectedScreen::of(const PtySession& session) {
  ExpectedScreen screen;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const DecodedCell cell = session.cell(row, column);
      if (cell.character != U' ')
        screen.put(row, column, std::u32string(1, cell.character), cell.foreground, cell.blink);
    }
  }
  return screen;
}

ExpectedScreen& ExpectedScreen::put(int row, int column, std::u32string_view text, int color,
                                    bool blink) {
  for (char32_t c : text) {
    // at() throws when the text runs off the screen. Row or column 0 wraps to a huge unsigned
    // index and throws too.
    Expected& cell =
        cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
    // A blank resets the cell, colour included, so writing blanks erases earlier text.
    cell = c == U' ' ? Expected{} : Expected{c, color, blink};
    ++column;
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::put(int row, int column, std::string_view ascii, int color,
                                    bool blink) {
  // Each char is widened by itself, which is right only for ASCII.
  return put(row, column, std::u32string(ascii.begin(), ascii.end()), color, blink);
}

::testing::AssertionResult ExpectedScreen::shownBy(const PtySession& session) const {
  std::string mismatches;
  int count = 0;
  const auto note = [&](const std::string& text) {
    if (++count <= reportedMismatches) mismatches += "  " + text + "\n";
  };
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      const Expected& want = cells_[row - 1][column - 1];
      const DecodedCell found = session.cell(row, column);
      if (found.character != want.character) {
        note(at(row, column) + ": expected " + shown(want.character) + ", found " +
             shown(found.character));
      } else if (want.character != U' ' &&
                 (found.foreground != want.color || found.blink != want.blink)) {
        note(at(row, column) + " " + shown(want.character) + ": expected colour " +
             std::to_string(want.color) + (want.blink ? " blinking" : "") + ", found " +
             std::to_string(found.foreground) + (found.blink ? " blinking" : ""));
      }
      // Checked for blanks too, and apart from the character, so one cell can add two to the
      // count.
      if (found.background != 0) {
        note(at(row, column) + ": background " + std::to_string(found.background) +
             " instead of black");
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " cells differ:\n"
         << mismatches << "expected " << dump() << "found " << session.dump();
}

std::string ExpectedScreen::dump() const {
  std::string text = "screen:\n";
  for (int row = 1; row <= screenRows; ++row) {
    std::u32string line;
    for (const Expected& cell : cells_[row - 1]) line += cell.character;
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", row);
    text += number + toUtf8(line) + "|\n";
  }
  return text;
}

}  // namespace parchmentwardenry::e2e

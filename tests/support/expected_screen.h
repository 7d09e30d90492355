#pragma once

// Header only: the end-to-end tests use it too, and they link none of the program's code.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/utf8.h"

namespace parchmentwardenry::testing {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// One cell as the user sees it.
struct SeenCell {
  char32_t character = U' ';
  int color = -1;  // the palette's 0-15
  bool blink = false;
  int background = 0;
};

// How a display is looked at: specialised for each kind of display a test compares, with
//   static SeenCell cell(const Display&, int row, int column);
//   static std::string dump(const Display&);
template <class Display>
struct DisplayView;

// What all 80x25 cells should show: characters everywhere, and for each visible character its
// palette colour and blink. A blank's colour cannot be seen and is not compared; every cell's
// background must be black.
class ExpectedScreen {
 public:
  // What `display` shows now.
  template <class Display>
  static ExpectedScreen of(const Display& display) {
    ExpectedScreen screen;
    for (int row = 1; row <= screenRows; ++row) {
      for (int column = 1; column <= screenColumns; ++column) {
        const SeenCell cell = DisplayView<Display>::cell(display, row, column);
        if (cell.character != U' ')
          screen.put(row, column, std::u32string(1, cell.character), cell.color, cell.blink);
      }
    }
    return screen;
  }

  ExpectedScreen& put(int row, int column, char32_t c, int color, bool blink = false) {
    Expected& cell =
        cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
    cell = c == U' ' ? Expected{} : Expected{c, color, blink};
    return *this;
  }
  ExpectedScreen& put(int row, int column, std::u32string_view text, int color,
                      bool blink = false) {
    for (char32_t c : text) put(row, column++, c, color, blink);
    return *this;
  }
  ExpectedScreen& put(int row, int column, std::string_view ascii, int color, bool blink = false) {
    return put(row, column, std::u32string(ascii.begin(), ascii.end()), color, blink);
  }

  template <class Display>
  ::testing::AssertionResult shownBy(const Display& display) const {
    std::string mismatches;
    int count = 0;
    const auto note = [&](const std::string& text) {
      if (++count <= reportedMismatches) mismatches += "  " + text + "\n";
    };
    for (int row = 1; row <= screenRows; ++row) {
      for (int column = 1; column <= screenColumns; ++column) {
        const Expected& want = cells_[row - 1][column - 1];
        const SeenCell found = DisplayView<Display>::cell(display, row, column);
        if (found.character != want.character) {
          note(at(row, column) + ": expected " + shown(want.character) + ", found " +
               shown(found.character));
        } else if (want.character != U' ' &&
                   (found.color != want.color || found.blink != want.blink)) {
          note(at(row, column) + " " + shown(want.character) + ": expected colour " +
               std::to_string(want.color) + (want.blink ? " blinking" : "") + ", found " +
               std::to_string(found.color) + (found.blink ? " blinking" : ""));
        }
        if (found.background != 0) {
          note(at(row, column) + ": background " + std::to_string(found.background) +
               " instead of black");
        }
      }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " cells differ:\n"
                                         << mismatches << "expected " << dump() << "found "
                                         << DisplayView<Display>::dump(display);
  }

  // What the cell at `row`, `column` should show: its character, and for a visible character its
  // colour and blink (a blank's colour is -1: not compared).
  SeenCell expected(int row, int column) const {
    const Expected& cell =
        cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
    return {cell.character, cell.color, cell.blink, 0};
  }

  std::string dump() const {
    std::string text = "screen:\n";
    for (int row = 1; row <= screenRows; ++row) {
      std::u32string line;
      for (const Expected& cell : cells_[row - 1]) line += cell.character;
      text += rowNumber(row) + toUtf8(line) + "|\n";
    }
    return text;
  }

  // "NN|", as the rows of a dump begin.
  static std::string rowNumber(int row) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", row);
    return number;
  }

 private:
  static constexpr int reportedMismatches = 12;

  struct Expected {
    char32_t character = U' ';
    int color = -1;
    bool blink = false;
  };

  static std::string at(int row, int column) {
    return std::to_string(row) + "," + std::to_string(column);
  }
  // Built up in steps: one concatenation of temporaries trips g++'s -Wrestrict at -O3.
  static std::string shown(char32_t c) {
    std::string quoted = "'";
    quoted += toUtf8(std::u32string(1, c));
    quoted += '\'';
    return quoted;
  }

  std::array<std::array<Expected, screenColumns>, screenRows> cells_{};
};

}  // namespace parchmentwardenry::testing

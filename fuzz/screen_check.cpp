/*
 * Reads a screen's cells and cursor during a fuzz run, and calls fail() with the place and the
 * caller's `when` as soon as a rule is broken. The cells are read as one flat array from
 * cellsOf(), by characterAt() for single cells and checkRows() for whole rows. Both screen checks
 * confirm the cursor before they look at cells. The two text searches work on a plain copy made by
 * textOf().
 */
#include "fuzz/screen_check.h"

#include <algorithm>
#include <string>

#include "fuzz/failure.h"

namespace parchmentwardenry::fuzzing {

namespace {

constexpr std::uint8_t firstPrintable = 0x20;
constexpr std::uint8_t deleteCharacter = 0x7F;
// The longest text written at once, an answer of 255 characters after its prompt, spans four rows.
constexpr int rowsOfOneText = 4;

// The flat indexing below needs the cells to lie row after row with nothing between or around
// them; a different size stops the build.
static_assert(sizeof(Screen::cells) == sizeof(Cell) * screenRows * screenColumns);

bool isControl(std::uint8_t c) {
  // Bytes from 0x80 up pass, but a cell left at zero counts as a control character.
  return c < firstPrintable || c == deleteCharacter;
}

// Read straight from the cells: the screen's inline accessors may be the copies built with the
// fuzzer's instrumentation, far too slow for loops over the cells at every screen update.
const Cell* cellsOf(const Screen& screen) {
  return reinterpret_cast<const Cell*>(&screen.cells);
}

std::uint8_t characterAt(const Screen& screen, int row, int column) {
  // Rows and columns count from 1: with 80 columns, row 2, column 3 is index 1 * 80 + 3 - 1 = 82.
  return cellsOf(screen)[(row - 1) * screenColumns + column - 1].character;
}

// `first` may lie above the screen and is raised to 1; `last` has to be a row of the screen.
void checkRows(const Screen& screen, int first, int last, std::string_view when) {
  first = std::max(first, 1);
  const Cell* cells = cellsOf(screen) + (first - 1) * screenColumns;
  for (int cell = 0; cell < (last - first + 1) * screenColumns; ++cell) {
    const std::uint8_t c = cells[cell].character;
    if (!isControl(c)) continue;
    // `cell` counts from the start of row `first`: with first at 3, cell 85 is row 4, column 6.
    const int row = first + cell / screenColumns;
    fail("control character " + std::to_string(c) + " at " + std::to_string(row) + "," +
         std::to_string(cell % screenColumns + 1) + " " + std::string(when));
  }
}

}  // namespace

ScreenText textOf(const Screen& screen) {
  ScreenText text;
  for (int row = 1; row <= screenRows; ++row) {
    for (int column = 1; column <= screenColumns; ++column) {
      text.characters[row - 1][column - 1] = characterAt(screen, row, column);
    }
  }
  return text;
}

void checkCursor(const Screen& screen, std::string_view when) {
  const CursorPosition cursor = screen.cursor;
  if (cursor.row < 1 || cursor.row > screenRows || cursor.column < 1 ||
      cursor.column > screenColumns) {
    fail("cursor at " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) + " " +
         std::string(when));
  }
}

void checkScreen(const Screen& screen, std::string_view when) {
  checkCursor(screen, when);
  checkRows(screen, 1, screenRows, when);
}

void checkNearCursor(const Screen& screen, std::string_view when) {
  checkCursor(screen, when);
  // The cursor's row bounds this read, so it has to be checked first. On row 10, rows 6 to 10 are
  // read; on row 2, the start of -2 becomes 1.
  checkRows(screen, screen.cursor.row - rowsOfOneText, screen.cursor.row, when);
}

bool showsText(const Screen& screen, std::string_view text) {
  const ScreenText shown = textOf(screen);
  for (const auto& row : shown.characters) {
    // A row has no terminating zero, so its length is given.
    const std::string_view line(reinterpret_cast<const char*>(row), screenColumns);
    if (line.find(text) != std::string_view::npos) return true;
  }
  return false;
}

bool rowStartsWith(const Screen& screen, int row, std::string_view text) {
  // A caller asking for the row above the cursor passes 0 when the cursor is on row 1.
  if (row < 1 || row > screenRows) return false;
  const ScreenText shown = textOf(screen);
  const std::string_view line(reinterpret_cast<const char*>(shown.characters[row - 1]),
                              screenColumns);
  return line.starts_with(text);
}

}  // namespace parchmentwardenry::fuzzing

#pragma once

#include <array>
#include <cstdint>

#include "console/text_color.h"

namespace parchmentwardenry {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
// Rows 1-24 scroll; the last row never does.
inline constexpr int scrollingRows = 24;

enum class DisplayMode { AtStartup, Text, Graphics };

// One character cell: a code page 437 character in a foreground and background colour.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = defaultForeground;
  std::uint8_t background = defaultBackground;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorPosition {
  int row = 1;
  int column = 1;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// What the display is to show: the cells, the cursor and the display mode.
struct Screen {
  std::array<std::array<Cell, screenColumns>, screenRows> cells{};
  CursorPosition cursor;
  bool cursorVisible = false;
  DisplayMode mode = DisplayMode::AtStartup;

  // Rows and columns are 1-based.
  Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
  const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
};

}  // namespace parchmentwardenry

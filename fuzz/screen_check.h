#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace parchmentwardenry::fuzzing {

// The characters of a screen, [row - 1][column - 1].
struct ScreenText {
  std::uint8_t characters[screenRows][screenColumns];
};
ScreenText textOf(const Screen& screen);

// Fails unless the cursor stands inside rows 1-25 and columns 1-80.
void checkCursor(const Screen& screen, std::string_view when);
// Fails unless the cursor is in place and no cell holds a control character (below 0x20, or 0x7F).
void checkScreen(const Screen& screen, std::string_view when);
// The same for the cursor's row and the rows just above it, where the last text was written.
void checkNearCursor(const Screen& screen, std::string_view when);
// Whether `text` stands anywhere on the screen, within one row.
bool showsText(const Screen& screen, std::string_view text);
// Whether row `row` (from 1) begins with `text`; false for a row off the screen.
bool rowStartsWith(const Screen& screen, int row, std::string_view text);

}  // namespace parchmentwardenry::fuzzing

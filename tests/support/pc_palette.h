#pragma once

// Header only: the unit and end-to-end tests both read terminals' colours back as the PC's. The
// tests' own record of the palette, kept apart from the program's.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace parchmentwardenry::testing::pc_palette {

// The PC's 16 colours as 0xRRGGBB, by their numbers.
inline constexpr std::uint32_t rgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The terminal numbers its colours red, green, yellow, blue, ...; the PC blue, green, cyan, red,
// ...: the same swap turns either order into the other, so this gives the terminal's index of a
// PC colour and the PC colour of a terminal's index alike.
inline constexpr int otherOrder(int index) {
  constexpr int hues[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (index & 8) | hues[index & 7];
}

// The PC colour an RGB value is, or -1 for any other value.
inline int numberOfRgb(long value) {
  const auto found = std::find(std::begin(rgb), std::end(rgb), value);
  return value < 0 || found == std::end(rgb) ? -1 : static_cast<int>(found - std::begin(rgb));
}

}  // namespace parchmentwardenry::testing::pc_palette

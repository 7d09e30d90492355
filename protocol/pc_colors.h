#pragma once

#include <array>
#include <cstdint>

namespace parchmentwardenry {

// The PC's own colours as RGB, in its palette's order (black, blue, green, cyan, red, ...): what
// a terminal that shows direct colour is sent, and the web page's terminal theme.
inline constexpr std::array<std::uint32_t, 16> pcColors{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Palette index (blue, green, cyan, red, ... in the PC's order) to the terminal's colour number;
// the bright half of the palette is the terminal's colours 8-15 in the same order.
inline constexpr std::array<int, 8> terminalHue{0, 4, 2, 6, 1, 5, 3, 7};

// The terminal's colour number (0-15) that shows palette colour `color` (0-15).
constexpr int terminalColorOf(int color) {
  return (color < 8 ? 0 : 8) + terminalHue[color & 7];
}

}  // namespace parchmentwardenry

#pragma once

#include <cstdint>

namespace parchmentwardenry {

// A colour of the PC text palette: 0-15, and 16-31 for the same colours blinking.
using TextColor = int;

inline constexpr TextColor maxForeground = 31;
inline constexpr int maxBackground = 15;

}  // namespace parchmentwardenry

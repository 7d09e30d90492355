#pragma once

#include <cstdint>

namespace parchmentwardenry {

// A colour of the PC text palette: 0-15, and 16-31 for the same colours blinking.
using TextColor = int;

inline constexpr TextColor maxForeground = 31;
inline constexpr int maxBackground = 15;
// The colours of a cleared screen: light grey on black.
inline constexpr TextColor defaultForeground = 7;
inline constexpr int defaultBackground = 0;

}  // namespace parchmentwardenry
